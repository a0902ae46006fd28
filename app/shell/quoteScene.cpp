/*
 * Shows two texts and a filling bar for a fixed time, then moves on by itself. create() makes the
 * views with both texts invisible; show() starts the bar, the fades and the timer that leaves, all
 * from the same moment. It needs create() to have run, since it animates the objects kept there.
 */
#include "app/shell/quoteScene.h"

#include "app/shell/appFonts.h"
#include "app/shell/splash_notAgreed.h"
#include "engine/scenes/SceneManager.h"

namespace app {

void quoteScene::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const float c = ctx_.ARCorrection();
  bar_ = timerBar::create(view(), w, h, c);

  eng::TextOptions quote;
  quote.text = ctx_.text(kQuotation);
  quote.x = 0.5f * w;
  quote.y = 0.35f * h;
  quote.font = kHandlee;
  quote.fontSize = 0.06f * w * c;
  quote.wrapWidth = 0.85f * w;
  quote.align = eng::TextAlign::Left;
  quotation_ = eng::TextObject::create(&view(), quote);
  quotation_->setFillColor({0, 0, 0, 1});
  quotation_->alpha = 0;
  quotation_->name = "quotation";

  eng::TextOptions source;
  source.text = ctx_.text(kSource);
  source.x = 0.5f * w;
  source.y = 0.6f * h;
  source.font = kRoboto;
  source.fontSize = 0.055f * w * c;
  source.wrapWidth = 0.75f * w;
  source.align = eng::TextAlign::Right;
  source_ = eng::TextObject::create(&view(), source);
  // The fades in show() change the object's alpha and leave the 0.5 of this colour alone.
  source_->setFillColor({0, 0, 0, 0.5f});
  source_->alpha = 0;
  source_->name = "quoteSource";
}

void quoteScene::show(eng::SceneEvent& event) {
  if (event.phase != eng::ScenePhase::Did || started_) return;
  // The sequence runs once; the screen is not entered again in a run of the app.
  started_ = true;
  eng::Transitions& transitions = ctx_.engine.transitions();
  bar_.fillIn(transitions, kBarMs);
  // Both fades are started at once, the second held back by its delay. It would end at 7200 + 500
  // = 7700 ms, so the scene change at 7500 ms begins while the texts are still fading.
  for (const auto& text : {quotation_, source_}) {
    eng::TransitionOptions in;
    in.time = kFadeInMs;
    in.alpha = 1;
    transitions.to(text, in);
    eng::TransitionOptions out;
    out.time = kFadeOutMs;
    out.delay = kFadeOutDelayMs;
    out.alpha = 0;
    transitions.to(text, out);
  }
  appContext* ctx = &ctx_;
  ctx_.engine.timers().after(kLeaveMs, [ctx] {
    ctx->appData.set("quoteShown", true);
    ctx->appData.save();
    ctx->engine.scenes().gotoScene(splash_notAgreed::kName,
                                   {.effect = "fade", .time = kLeaveFadeMs});
  });
  ctx_.screenShown(kName);
}

}  // namespace app
