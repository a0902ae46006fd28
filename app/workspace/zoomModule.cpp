/*
 * Turns touches, taps, wheel notches and keys into panning and zooming of one display object, the
 * thing, measured against a reference position and scale. Touches and taps arrive through
 * listeners that exist only while the sensor is on; keys and wheel arrive through listeners
 * registered at construction. Pinch, wheel and key zooms meet in zoomAt and drags in panStep,
 * while double taps and the "0" key run a transition through animateTo. The thing must already
 * stand at its rest placement when it is handed over, because its position and scale are read then
 * as the reference.
 */
#include "app/workspace/zoomModule.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/shell/appContext.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/visualEditor.h"

namespace app {
namespace {

bool usable(float v) { return std::isfinite(v); }

// Removes the float noise a transition or repeated steps leave, so that the double tap's
// thresholds are met: 2.9999 becomes 3.
float round3(float v) { return std::round(v * 1000.0f) / 1000.0f; }

// Limits v to [lo, hi]; an empty interval gives hi, so an inverted pair can never make
// std::clamp's precondition fail.
float limit(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

zoomModule::zoomModule(appContext& ctx) : ctx_(ctx) {
  std::weak_ptr<int> alive = alive_;
  // Both listeners capture a weak pointer to alive_ and test it before touching this, so an event
  // that comes after the module's end just yields false.
  ctx.engine.input().addKeyListener(
      [this, alive](const eng::KeyEvent& event) { return !alive.expired() && onKey(event); });
  ctx.engine.input().addWheelListener(
      [this, alive](const eng::WheelEvent& event) { return !alive.expired() && onWheel(event); });
}

zoomModule::~zoomModule() = default;

void zoomModule::setZoomSensor(const std::shared_ptr<eng::DisplayObject>& sensor) {
  // Must run while sensor_ still points to the old object; otherwise its listeners would stay
  // attached. A new sensor receives nothing until toggleSensor(true).
  if (sensor_ && sensorOn_) toggleSensor(false);
  sensor_ = sensor;
}

void zoomModule::setZoomThing(const std::shared_ptr<eng::DisplayObject>& thing,
                              std::function<void(float scale)> updateAlpha) {
  thing_ = thing;
  updateAlpha_ = std::move(updateAlpha);
  if (!thing_) return;
  refXPosition = thing_->x;
  refYPosition = thing_->y;
  // The reference scale is also the smallest scale, so zooming by hand cannot go below the rest
  // placement.
  refZoomValue = minZoomValue = thing_->xScale;
  ctx_.engine.shared().set(kZoomValueKey, static_cast<double>(refZoomValue));
  if (updateAlpha_) updateAlpha_(refZoomValue);
}

void zoomModule::setContentDimensions(float width, float height, eng::Point offset) {
  (void)offset;  // the pan box is centred on the reference position, not on the content
  contentW_ = width;
  contentH_ = height;
}

// Changes only what later steps measure against; the thing itself is not moved here. The reference
// x stays as setZoomThing read it.
void zoomModule::setReferenceValues(float y, float scale) {
  refYPosition = y;
  refZoomValue = minZoomValue = scale;
}

void zoomModule::toggleSensor(bool on) {
  if (!sensor_) return;
  // Old listeners go first in either case, so switching on twice still leaves a single set.
  sensor_->removeListener(touchListener_);
  sensor_->removeListener(tapListener_);
  touchListener_ = tapListener_ = 0;
  // Touches held while the handlers change belong to no gesture any more: forgetting them
  // keeps "w" and "s" from zooming on another screen and the next pinch from jumping. Their
  // focus stays on the sensor, so the rest of such a touch reaches nothing else.
  forgetTouches();
  sensorOn_ = on;
  if (!on) {
    // A running animation would otherwise go on moving the thing after its input is switched off.
    cancelDoubleTapZoom();
    return;
  }
  std::weak_ptr<int> alive = alive_;
  if (ctx_.isChromeBuild) {
    touchListener_ = sensor_->addTouchListener(
        [this, alive](eng::TouchEvent& event) { return !alive.expired() && onTouchDrag(event); });
  } else {
    touchListener_ = sensor_->addTouchListener(
        [this, alive](eng::TouchEvent& event) { return !alive.expired() && onTouchPinch(event); });
  }
  tapListener_ = sensor_->addTapListener(
      [this, alive](eng::TapEvent& event) { return !alive.expired() && onTap(event); });
}

// --- the steps -----------------------------------------------------------------------------

void zoomModule::applyPanLimits() {
  if (!thing_) return;
  const float s = thing_->xScale;
  const float ref = refZoomValue;
  // Below the reference (while the diagram moves between its placements) the box has no
  // width; it never turns inside out.
  float grow = ref > 0 && usable(s) ? (s - ref) / ref : 0;
  if (!usable(grow) || grow < 0) grow = 0;
  // The pan box grows with the zoom above the reference: at reference 1, scale 1.5 and width 400,
  // grow is 0.5 and the thing may stray kPanShare * 200 to either side. At the reference scale the
  // box is a point, so the thing is put back exactly on its reference position.
  const float hx = kPanShare * contentW_ * grow;
  const float hy = kPanShare * contentH_ * grow;
  // A not-a-number would pass through limit unchanged and stick, so a position that is not finite
  // restarts from the reference.
  const float gx = usable(thing_->x) ? thing_->x : refXPosition;
  const float gy = usable(thing_->y) ? thing_->y : refYPosition;
  thing_->x = limit(gx, refXPosition - hx, refXPosition + hx);
  thing_->y = limit(gy, refYPosition - hy, refYPosition + hy);
}

void zoomModule::panStep(float dx, float dy) {
  if (!thing_) return;
  // An unusable step is dropped whole, but the limits below still apply.
  if (usable(dx) && usable(dy)) {
    thing_->x += dx;
    thing_->y += dy;
  }
  applyPanLimits();
}

void zoomModule::zoomStep(float factor) {
  // Zooms about the centre of the held touches, hence nothing happens without one.
  if (touches_.empty()) return;
  zoomAt(centre_, factor, false);
}

void zoomModule::zoomAbout(eng::Point p, float factor) { zoomAt(p, factor, true); }

void zoomModule::zoomAt(eng::Point p, float factor, bool limitAfter) {
  if (!thing_ || !usable(factor) || factor <= 0) return;
  const float s = thing_->xScale;
  if (!usable(s) || s <= 0) return;
  const float ref = refZoomValue;
  const float s1 = limit(s * factor, minZoomValue, maxZoomValue);
  // The factor really applied after limiting: at the largest scale it is 1, so further zooming in
  // does not shift the thing.
  const float c = s1 / s;
  thing_->xScale = thing_->yScale = s1;
  ctx_.engine.shared().set(kZoomValueKey, static_cast<double>(s1));
  // Keeps the picture's point under p in place, as far as the pan limits allow: with p.x 100,
  // thing x 200 and c 1.2, x becomes 100 + 100 * 1.2 = 220.
  if (c >= 1) {
    thing_->x = p.x + (thing_->x - p.x) * c;
    thing_->y = p.y + (thing_->y - p.y) * c;
    applyPanLimits();
  } else if (s1 != ref) {
    // The offset from the reference shrinks with the zoom, so the thing is back on its
    // reference position as the scale reaches the reference.
    const float s2 = limit(s1 * c, minZoomValue, maxZoomValue);
    // Looks one equal step ahead. With reference 1, scale 2 and factor 0.8, s1 is 1.6 and s2 is
    // 1.28, so share is 0.28 / 0.6, about 0.47, and an offset of 60 shrinks to 28. The test for s1
    // != ref keeps the divisor from being zero.
    float share = (s2 - ref) / (s1 - ref);
    if (!usable(share)) share = 0;
    share = limit(share, 0, 1);
    thing_->x = refXPosition + (thing_->x - refXPosition) * share;
    thing_->y = refYPosition + (thing_->y - refYPosition) * share;
  }
  // Wheel and key zooms have no pan step of their own, so they limit here; in a pinch, panStep
  // does so on each move.
  if (limitAfter) applyPanLimits();
  if (updateAlpha_) updateAlpha_(s1);
}

// --- touches -------------------------------------------------------------------------------

void zoomModule::recomputeCentre() {
  if (touches_.empty()) return;  // the centre stays where it was
  eng::Point sum{0, 0};
  for (const auto& [id, p] : touches_) {
    sum.x += p.x;
    sum.y += p.y;
  }
  const auto n = static_cast<float>(touches_.size());
  centre_ = {sum.x / n, sum.y / n};
}

// Measures how far the fingers are spread, from a centre that must be up to date. Two fingers 100
// apart give 50 + 50 = 100; a single finger gives 0.
float zoomModule::distanceSum() const {
  float sum = 0;
  for (const auto& [id, p] : touches_) sum += std::hypot(p.x - centre_.x, p.y - centre_.y);
  return sum;
}

void zoomModule::forgetTouches() {
  touches_.clear();
  initTouchDistanceSum = currentTouchDistanceSum = 0;
}

void zoomModule::hideCardSoon() {
  if (ctx_.onTapManager && ctx_.onTapManager->infoShown) ctx_.onTapManager->hideFaster();
}

void zoomModule::editorSave() {
  if (!ctx_.visualEditor) return;
  ctx_.visualEditor->purgeSelected();
  ctx_.visualEditor->saveImageData();
}

bool zoomModule::onTouchPinch(eng::TouchEvent& event) {
  editorSave();
  eng::Input& input = ctx_.engine.input();
  // Must be read before the switch, since storing the position adds the id to touches_.
  const bool known = touches_.count(event.id) != 0;
  switch (event.phase) {
    case eng::TouchPhase::Began:
      cancelDoubleTapZoom();
      touches_[event.id] = event.pos;
      recomputeCentre();
      // A new finger shifts the centre and the spread; taking both afresh here keeps the next move
      // from reading that as a gesture.
      initTouchDistanceSum = distanceSum();
      hideCardSoon();
      input.setFocus(sensor_.get(), event.id);
      break;
    case eng::TouchPhase::Moved: {
      touches_[event.id] = event.pos;
      const eng::Point old = centre_;
      recomputeCentre();
      if (!known) {
        // A finger this gesture never saw begin (held across a toggle) joins without a jump.
        initTouchDistanceSum = distanceSum();
        break;
      }
      // Pans by the centre's travel, then zooms about the new centre. With fingers at x 100 and
      // 200, moving the second to 220 pans by 10 and zooms by 120 / 100 = 1.2.
      panStep(centre_.x - old.x, centre_.y - old.y);
      currentTouchDistanceSum = distanceSum();
      // With one finger both sums are 0, and the factor 1 leaves a plain pan.
      const bool ratio = initTouchDistanceSum > 0 && currentTouchDistanceSum > 0;
      zoomStep(ratio ? currentTouchDistanceSum / initTouchDistanceSum : 1);
      // Each move is measured from the one before; keeping the first sum would apply the same
      // spread again and again.
      initTouchDistanceSum = distanceSum();
      break;
    }
    case eng::TouchPhase::Ended:
      touches_.erase(event.id);
      // Lifting one of two fingers moves the centre onto the other, so the centre is renewed now
      // rather than panned to on the next move.
      recomputeCentre();
      initTouchDistanceSum = currentTouchDistanceSum = distanceSum();
      input.setFocus(nullptr, event.id);
      break;
    case eng::TouchPhase::Cancelled:
      // Drops every touch, not just this one; fingers still down rejoin through the known test.
      forgetTouches();
      input.setFocus(nullptr, event.id);
      break;
  }
  return true;
}

bool zoomModule::onTouchDrag(eng::TouchEvent& event) {
  eng::Input& input = ctx_.engine.input();
  switch (event.phase) {
    case eng::TouchPhase::Began:
      cancelDoubleTapZoom();
      forgetTouches();
      input.setFocus(sensor_.get(), event.id);
      touches_[event.id] = event.pos;
      centre_ = event.pos;
      hideCardSoon();
      break;
    case eng::TouchPhase::Moved: {
      touches_[event.id] = event.pos;
      const eng::Point old = centre_;
      centre_ = event.pos;
      panStep(centre_.x - old.x, centre_.y - old.y);
      // Leaves no touch on record, so "w" and "s" zoom between a press and its first move but not
      // after it. centre_ survives and serves as the next move's start.
      forgetTouches();
      break;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      input.setFocus(nullptr, event.id);
      forgetTouches();
      break;
  }
  return true;
}

bool zoomModule::onTap(eng::TapEvent& event) {
  if (event.numTaps == 2 && ctx_.isChromeBuild) handleDoubleTapEvent(event);
  if (ctx_.onTapManager) ctx_.onTapManager->hideIfShown();
  return true;
}

bool zoomModule::onKey(const eng::KeyEvent& event) {
  if (event.phase != eng::KeyPhase::Down) return false;
  const eng::KeyModifiers& mod = event.modifiers;
  // Leaves combinations such as the browser's Ctrl and plus alone. Shift is not tested, as many
  // keyboards need it to type "+".
  if (mod.ctrl || mod.alt || mod.meta) return false;
  const std::string& k = event.name;
  const bool in = k == "=" || k == "+" || k == "keypad +";
  const bool out = k == "-" || k == "keypad -";
  const bool reference = k == "0" || k == "keypad 0";
  if (in || out || reference) {
    // Only where the diagram can be zoomed by hand, and not under a panel or the help tour.
    const eng::Point centre{ctx_.W / 2, ctx_.H / 2};
    if (!sensorOn_ || !thing_ || !overDiagram(centre)) return false;
    if (reference) {
      animateTo(refXPosition, refYPosition, refZoomValue);
    } else {
      // A running animation would overwrite this step on its next frame.
      cancelDoubleTapZoom();
      zoomAbout(centre, in ? kKeyZoomIn : kKeyZoomOut);
    }
    return true;
  }
  if (k != "w" && k != "s") return false;
  // These two act about the held touches and do nothing without one; the key is reported as not
  // handled either way.
  recomputeCentre();
  zoomStep(event.name == "w" ? kKeyZoomIn : kKeyZoomOut);
  return false;
}

bool zoomModule::overDiagram(eng::Point p) const {
  // Climbs the parents, so a picture nested at any depth counts as part of the thing.
  auto inThing = [this](const eng::DisplayObject* o) {
    for (; o != nullptr; o = o->parent()) {
      if (o == thing_.get()) return true;
    }
    return false;
  };
  // The first object there that takes input decides: a panel or button over the diagram
  // keeps the wheel from zooming what lies beneath it; the diagram's pictures do not.
  for (const auto& object : ctx_.engine.input().hitTest(p)) {
    if (object == sensor_) return true;
    if ((object->hasTouchListeners() || object->hasTapListeners()) && !inThing(object.get()))
      return false;
  }
  return false;
}

bool zoomModule::onWheel(const eng::WheelEvent& event) {
  if (!ctx_.isChromeBuild || !sensorOn_ || !thing_ || !usable(event.notches)) return false;
  if (event.notches == 0 || !overDiagram(event.pos)) return false;
  cancelDoubleTapZoom();
  const float n = std::abs(event.notches);
  // Notches compound: two give the factor squared and half a notch its square root, so a turn
  // split over several events zooms as much as one. The sign only chooses the direction.
  zoomAbout(event.pos, std::pow(event.notches > 0 ? kKeyZoomIn : kKeyZoomOut, n));
  return true;
}

// --- double tap ----------------------------------------------------------------------------

void zoomModule::cancelDoubleTapZoom() {
  if (zoomTransition_ != 0) ctx_.engine.transitions().cancel(zoomTransition_);
  zoomTransition_ = 0;
}

void zoomModule::handleDoubleTapEvent(const eng::TapEvent& event) {
  if (!thing_) return;
  const float W = contentW_ > 0 ? contentW_ : ctx_.W;
  const float H = contentH_ > 0 ? contentH_ : ctx_.H;
  // Repeated double taps step from the reference to 1.7, then to 3, then back to the reference.
  const float s = round3(thing_->xScale);
  const float r = round3(refZoomValue);
  const float x = event.pos.x;
  const float y = event.pos.y;
  float tx = refXPosition;
  float ty = refYPosition;
  float ts = r;
  if (s >= 3) {
    // back to the reference placement
  } else if (s >= 1.7f) {
    // The tapped point of the picture at rest, brought to the centre at scale 3.
    const float qx = W / 2 + (x - thing_->x) / s;
    // Undoes the present offset and scale first: with W 400, thing x 30, scale 1.7 and a tap at
    // 370, qx is 200 + 340 / 1.7 = 400.
    const float qy = H / 2 + (y - thing_->y) / s;
    ts = 3;
    tx = W / 2 + (W / 2 - qx) * 3;
    ty = H / 2 + (H / 2 - qy) * 3;
  } else {
    ts = 1.7f;
    // Takes the picture as resting at scale 1 about the centre: with W 400 and a tap at 300, tx is
    // 200 - 100 * 1.7 = 30, and the tapped point lands on 30 + 100 * 1.7 = 200, the middle.
    tx = W / 2 + (W / 2 - x) * 1.7f;
    ty = H / 2 + (H / 2 - y) * 1.7f;
  }
  if (!usable(tx) || !usable(ty) || !usable(ts) || ts <= 0) return;

  animateTo(tx, ty, ts);
}

void zoomModule::animateTo(float tx, float ty, float ts) {
  if (!thing_) return;
  // Two transitions must not drive the thing at once, and zoomTransition_ can hold the id of only
  // one.
  cancelDoubleTapZoom();
  std::weak_ptr<int> alive = alive_;
  std::weak_ptr<eng::DisplayObject> weakThing = thing_;
  // Scale runs as a custom property so that both axes stay equal and updateAlpha_ follows on each
  // step; x and y use the transition's own fields.
  eng::TweenProperty scale{[weakThing] {
                             auto t = weakThing.lock();
                             return t ? t->xScale : 1.0f;
                           },
                           [this, alive, weakThing](float v) {
                             auto t = weakThing.lock();
                             if (!t || alive.expired()) return;
                             t->xScale = t->yScale = v;
                             if (updateAlpha_) updateAlpha_(v);
                           },
                           ts};
  eng::TransitionOptions options;
  options.time = kDoubleTapZoomMs;
  options.x = tx;
  options.y = ty;
  options.extra.push_back(std::move(scale));
  options.onComplete = [this, alive] {
    // Forgets the finished id, so a later cancel does not use it.
    if (!alive.expired()) zoomTransition_ = 0;
  };
  zoomTransition_ = ctx_.engine.transitions().to(thing_, std::move(options));
}

}  // namespace app
