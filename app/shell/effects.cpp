/*
 * Gives buttons their press feedback and larger touch areas. The module keeps no state of its own
 * for a button: click stores the resting scales in the shared field store at the press and reads
 * them back at the release, and addBuffer leaves its area in the same record.
 */
#include "app/shell/effects.h"

#include <cmath>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"

namespace app {

effectsModule::effectsModule(appFieldStore& fields, eng::Input& input)
    : fields_(fields), input_(input) {}

bool effectsModule::click(eng::TouchEvent& event) {
  eng::DisplayObject* target = event.target;
  if (target == nullptr) return true;
  switch (event.phase) {
    case eng::TouchPhase::Began: {
      input_.setFocus(target, event.id);
      appFields& f = fields_.of(*target);
      // Stored once only: a second press arriving while the button is still shrunk would otherwise
      // take 0.9 as the resting scale and shrink it to 0.81. A scale given to the button after its
      // first press is therefore replaced by the stored one at the next press.
      if (!f.refXScale) f.refXScale = target->xScale;
      if (!f.refYScale) f.refYScale = target->yScale;
      target->xScale = 0.9f * *f.refXScale;
      target->yScale = 0.9f * *f.refYScale;
      break;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled: {
      input_.setFocus(nullptr, event.id);
      // A touch that began on the buffer may reach the button without its "began", so the record
      // can exist with no scales in it; the button's scale is then left alone.
      if (const appFields* f = fields_.find(*target)) {
        if (f->refXScale) target->xScale = *f->refXScale;
        if (f->refYScale) target->yScale = *f->refYScale;
      }
      break;
    }
    case eng::TouchPhase::Moved:
      break;
  }
  return true;
}

eng::TouchListener effectsModule::clickListener() {
  // A button: the keyboard's focus ring visits it and presses it as a click would.
  return eng::ButtonListener{[this](eng::TouchEvent& event) { return click(event); }};
}

std::shared_ptr<eng::DisplayObject> effectsModule::addBuffer(eng::DisplayObject& button,
                                                             float factor) {
  // Drawn fully transparent, but hit over its whole area also while transparent or hidden.
  // A button mirrored by a negative scale gets an area of the same size, not none.
  auto area = eng::RectShape::create(nullptr, button.x, button.y,
                                     button.width() * std::fabs(button.xScale) * factor,
                                     button.height() * std::fabs(button.yScale) * factor);
  area->setFillColor({1, 1, 1, 0});
  area->isHitTestable = true;
  area->isTouchArea = true;
  area->name = button.name.empty() ? "buffer" : button.name + ".buffer";
  // Weak, because the store's record owns the area: a strong pointer from the area's listener
  // would keep the button alive and its record from ever expiring. The area's own pointer is plain
  // for a like reason, as the area owns this listener.
  std::weak_ptr<eng::DisplayObject> weakButton = button.weak_from_this();
  eng::DisplayObject* areaPtr = area.get();
  area->addTouchListener([this, weakButton, areaPtr](eng::TouchEvent& event) {
    if (!areaPtr->isVisible) return false;
    if (event.phase == eng::TouchPhase::Began) {
      if (auto target = weakButton.lock()) input_.setFocus(target.get(), event.id);
    }
    return true;
  });
  area->addTapListener([](eng::TapEvent&) { return true; });
  fields_.of(button).buffer = area;
  if (eng::Group* parent = button.parent()) {
    // Inserting puts the area in front, so the button is raised again to stay above it. That also
    // lifts the button over its other siblings. A button without a parent only has the area
    // recorded.
    parent->insertObject(area);
    button.toFront();
  }
  return area;
}

eng::TouchListener onRelease(std::function<void()> action) {
  return [action = std::move(action)](eng::TouchEvent& event) {
    if (event.phase == eng::TouchPhase::Ended && action) action();
    return false;
  };
}

}  // namespace app
