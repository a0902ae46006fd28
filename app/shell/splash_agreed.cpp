/*
 * Builds the waiting screen in create and, on its first completed showing, loads the two menu
 * scenes, starts the bar's fill and sets the timer that leads to the main menu.
 */
#include "app/shell/splash_agreed.h"

#include "app/shell/splashLogos.h"
#include "app/shell/splashTitle.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/SceneManager.h"

namespace app {

void splash_agreed::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const float c = ctx_.ARCorrection();
  bar_ = timerBar::create(view(), w, h, c);
  splashTitle::create(ctx_, view(), 0.4f * h);
  auto credit = eng::TextObject::create(&view(), ctx_.text(kCredit), 0.5f * w, 0.97f * h, kRoboto,
                                        0.03f * w * c);
  credit->setFillColor({0, 0, 0, 0.7f});
  credit->name = "credit";
  view().insert(splashLogosModule(ctx_).create());
}

void splash_agreed::show(eng::SceneEvent& event) {
  // A showing arrives in phases, and started_ lets the first Did through alone, so the timer below
  // is set once even if the scene is shown again.
  if (event.phase != eng::ScenePhase::Did || started_) return;
  started_ = true;
  view().toFront();
  eng::SceneManager& scenes = ctx_.engine.scenes();
  scenes.loadScene("mainMenu");
  scenes.loadScene("infoMenu");
  bar_.fillIn(ctx_.engine.transitions(), kBarMs);
  appContext* ctx = &ctx_;
  // The bar is full at 2500 ms and this fires at 3500, so a full bar stands for 1000 ms. The
  // callback holds the context and not this scene.
  ctx_.engine.timers().after(kLeaveMs, [ctx] {
    ctx->engine.scenes().gotoScene("mainMenu", {.effect = "fade", .time = kLeaveFadeMs});
  });
  ctx_.screenShown(kName);
}

}  // namespace app
