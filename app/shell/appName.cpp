/*
 * Builds the title badge as a group, a rounded rectangle with the title text over it, and turns
 * that picture into a button on request. makeButton gets its badge from makeBadge with a raised
 * title and adds the touch listener; the about overlay calls makeBadge directly for a copy without
 * an action.
 */
#include "app/shell/appName.h"

#include "app/shell/appFonts.h"
#include "app/shell/appNameOverlay.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/SceneManager.h"

namespace app {

std::shared_ptr<eng::Group> appNameModule::makeBadge(float titleY) {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  auto badge = eng::Group::create();
  badge->name = "appNameBadge";
  // Created first and without a parent, because the frame takes its width from the text. It joins
  // the badge after the frame, so it is drawn on top.
  auto title = eng::TextObject::create(nullptr, nameString, 0, titleY, kHandlee, 0.05f * w * c);
  auto frame = eng::RoundedRectShape::create(badge.get(), 0, 0, 1.2f * title->width(), 0.2f * w * c,
                                             0.03f * w * c);
  frame->setFillColor(frameColor);
  frame->name = "appNameBadge.frame";
  badge->insertObject(title);
  title->setFillColor({1, 1, 1, 1});
  title->name = "appNameBadge.title";
  return badge;
}

std::shared_ptr<eng::Group> appNameModule::makeButton() {
  // The caller shows only the upper half of the rectangle: the title sits in it.
  auto badge = makeBadge(-0.05f * ctx_.W * ctx_.ARCorrection());
  // The listener captures the scene manager and not this module, so the button does not depend on
  // how long the module lives.
  eng::SceneManager* scenes = &ctx_.engine.scenes();
  badge->focusable = true;
  badge->addTouchListener([scenes](eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Ended) {
      scenes->showOverlay(appNameOverlay::kName,
                          {.isModal = true, .effect = "fromBottom", .time = kSlideMs});
    }
    return true;
  });
  return badge;
}

}  // namespace app
