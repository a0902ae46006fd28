/*
 * Shows the terms and waits for a choice. create builds the agreement group hidden, and show
 * reveals it in the Will phase, then loads the menu scenes once the screen is up. The arrow and
 * the button text both end in agree(), which records the consent and changes scene, while the link
 * leaves that state alone.
 */
#include "app/shell/splash_notAgreed.h"

#include "app/shell/appSettings.h"
#include "app/shell/effects.h"
#include "app/shell/splashTitle.h"
#include "engine/display/Shapes.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {
constexpr eng::Color kLinkBlue = eng::Color::rgb255(6, 69, 173);
}

void splash_notAgreed::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const float c = ctx_.ARCorrection();
  splashTitle::create(ctx_, view(), 0.3f * h);

  agreement_ = eng::Group::create(&view());
  agreement_->name = "agreement";
  // Stays hidden until show runs with the Will phase; without that step the screen would offer no
  // way to agree.
  agreement_->isVisible = false;

  link_ = eng::TextObject::create(agreement_.get(), ctx_.text(kLinkText), 0.26f * w, 0.7f * h,
                                  kRoboto, 0.05f * w * c);
  link_->anchorX = 0;
  link_->setFillColor(kLinkBlue);
  link_->name = "termsLink";
  link_->focusable = true;  // a link: the keyboard's focus ring visits it
  // The bar shares the link's x and its left anchor and takes its measured width, so it fits
  // whatever text the catalogue gives. With W = 1000 and c = 1 it lies 50 below the link's y and
  // is 7 thick.
  auto line = eng::RectShape::create(agreement_.get(), 0.26f * w, link_->y + 0.05f * w * c,
                                     link_->width(), 0.007f * w);
  line->anchorX = 0;
  line->setFillColor(kLinkBlue);
  line->name = "termsLink.line";
  eng::SystemServices* services = &ctx_.engine.services();
  link_->addTapListener([services](eng::TapEvent&) {
    services->openURL(settings::kTermsOfServiceURL);
    return true;
  });

  // The back icon turned by 180 degrees serves as the forward arrow.
  arrow_ = ctx_.frameImage(agreement_.get(), kIconsAtlas, "backIcon");
  arrow_->rotation = 180;
  arrow_->setScale(ctx_.ARScaleFactor());
  arrow_->x = 0.3f * w;
  arrow_->y = 0.82f * h;
  arrow_->name = "forwardArrow";
  arrow_->addTouchListener(onRelease([this] { agree(); }));
  arrow_->addTouchListener(ctx_.effects.clickListener());

  agreeText_ = eng::TextObject::create(agreement_.get(), ctx_.text(kAgreeText), 0.37f * w,
                                       0.82f * h, kRoboto, 0.06f * w * c);
  agreeText_->anchorX = 0;
  agreeText_->setFillColor({0, 0, 0, 1});
  agreeText_->name = "agreeButton";
  agreeText_->focusable = true;
  // The listener returns true in every phase but agrees on Ended alone.
  agreeText_->addTouchListener([this](eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Ended) agree();
    return true;
  });
}

void splash_notAgreed::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Will) {
    agreement_->isVisible = true;
    return;
  }
  view().toFront();
  ctx_.engine.scenes().loadScene("mainMenu");
  ctx_.engine.scenes().loadScene("infoMenu");
  ctx_.screenShown(kName);
}

// The flag is set and saved before the scene change is asked for, so leaving this screen follows
// the save call.
void splash_notAgreed::agree() {
  ctx_.appData.set("termsAgreed", true);
  ctx_.appData.save();
  ctx_.engine.scenes().gotoScene("mainMenu", {.effect = "fade", .time = kLeaveFadeMs});
}

}  // namespace app
