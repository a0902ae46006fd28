#pragma once
// Scene `splash_agreed`, the first screen once the terms are accepted: the picture, the
// title, the maker's credit line and the logo row, for 3.5 s while the timer bar fills (full
// after 2.5 s), then `mainMenu` with a fade of 150 ms. It takes no touches.
#include <memory>

#include "app/shell/appContext.h"
#include "app/shell/timerBar.h"
#include "engine/scenes/Scene.h"

namespace app {

class splash_agreed : public eng::Scene {
 public:
  static constexpr const char* kName = "splash_agreed";
  static constexpr const char* kCredit = "splash.credit";  // catalogue id
  static constexpr double kBarMs = 2500;
  static constexpr double kLeaveMs = 3500;
  static constexpr double kLeaveFadeMs = 150;

  explicit splash_agreed(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  appContext& ctx_;
  timerBar bar_;
  bool started_ = false;
};

}  // namespace app
