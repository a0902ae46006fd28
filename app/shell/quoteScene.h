#pragma once
// Scene `quoteScene`, the first screen until the terms are accepted: a quotation about what a
// bottle of cola cost in the 1950s and its source, shown for 7.5 s while the timer bar fills,
// then `splash_notAgreed`. It takes no touches and cannot be skipped.
//
// From the moment it has appeared: the bar fills in 7000 ms; the texts fade in over 700 ms
// and out over 500 ms from 7200 ms; at 7500 ms quoteShown is stored and the terms screen
// fades in over 300 ms.
#include <memory>

#include "app/shell/appContext.h"
#include "app/shell/timerBar.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/Scene.h"

namespace app {

class quoteScene : public eng::Scene {
 public:
  static constexpr const char* kName = "quoteScene";
  // Catalogue ids of the texts.
  static constexpr const char* kQuotation = "quote.quotation";
  static constexpr const char* kSource = "quote.source";
  static constexpr double kBarMs = 7000;
  static constexpr double kFadeInMs = 700;
  static constexpr double kFadeOutDelayMs = 7200;
  static constexpr double kFadeOutMs = 500;
  static constexpr double kLeaveMs = 7500;
  static constexpr double kLeaveFadeMs = 300;

  explicit quoteScene(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  appContext& ctx_;
  timerBar bar_;
  std::shared_ptr<eng::TextObject> quotation_;
  std::shared_ptr<eng::TextObject> source_;
  bool started_ = false;
};

}  // namespace app
