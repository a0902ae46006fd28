#pragma once
// Scene `logosScene`, the contact page: the logos of the maker (Korvel) and of the two
// partners (Tavrin, Meskaro) stacked down the middle, and the back button to the info menu.
// The first two open their web sites 10 ms after a touch ends on them. Meskaro takes mail
// only: the desktop build shows its address in an alert ("Get in Touch!"), any other build
// opens a mail link to it.
#include <memory>

#include "app/shell/appContext.h"
#include "engine/scenes/Scene.h"

namespace app {

class logosScene : public eng::Scene {
 public:
  static constexpr const char* kName = "logosScene";
  static constexpr double kOpenDelayMs = 10;

  explicit logosScene(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  void contactMeskaro();

  appContext& ctx_;
};

}  // namespace app
