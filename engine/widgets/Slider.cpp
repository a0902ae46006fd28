/*
 * Turns touches and keys into a value from 0 to kSliderMax and reports each interaction to one
 * listener as a sequence of phases. The touch handler offers its touch to an enclosing list in
 * each phase and starts the interaction with begin() only once the touch is known to be the
 * slider's; follow() then maps finger positions to whole values. value_ is the single source for
 * the drawing, so layout() has to run after every change to it.
 */
#include "engine/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/widgets/ScrollArea.h"
#include "engine/widgets/Theme.h"

namespace eng {

namespace {

// A handle of radius 16 is grabbed up to 20 units from its centre.
constexpr float kGrabShare = 1.25f;  // a touch this many handle radii from its centre grabs it

}  // namespace

const char* sliderPhaseName(SliderPhase phase) {
  switch (phase) {
    case SliderPhase::Began:
      return "began";
    case SliderPhase::Moved:
      return "moved";
    case SliderPhase::Ended:
      return "ended";
    case SliderPhase::Cancelled:
      return "cancelled";
  }
  return "";
}

std::shared_ptr<Slider> Slider::create(Engine& engine, Group* parent,
                                       const SliderOptions& options) {
  std::shared_ptr<Slider> s(new Slider());
  s->name = "slider";
  s->engine_ = &engine;
  s->x = options.x;
  s->y = options.y;
  s->length_ = std::max(0.0f, options.length);
  s->onChange_ = options.onChange;
  if (parent != nullptr) parent->insertObject(s);

  const SliderLook& look = currentTheme(engine).slider;
  const float L = s->length_;
  const float r = std::max(1.0f, look.handleRadius * L);
  const float t = std::max(1.0f, look.trackThickness * L);
  s->handleRadius_ = r;

  // One radius wider than the track at each side, so the handle stays covered at both ends. Its
  // alpha is 0, hence the explicit hit-testable flag.
  s->touchArea_ = RectShape::create(s.get(), 0, 0, L + 2 * r, look.touchHeight * r);
  s->touchArea_->alpha = 0;
  s->touchArea_->isHitTestable = true;
  s->touchArea_->name = "sliderTouchArea";

  s->track_ = RoundedRectShape::create(s.get(), 0, 0, L, t, t / 2);
  s->track_->setFillColor(look.track);
  s->track_->name = "sliderTrack";

  s->fill_ = RoundedRectShape::create(s.get(), -L / 2, 0, 0, t, t / 2);
  // Anchored at its left edge on the track's start, so layout() only has to change the width.
  s->fill_->anchorX = 0;
  s->fill_->setFillColor(look.fill);
  s->fill_->name = "sliderFill";

  s->handle_ = CircleShape::create(s.get(), 0, 0, r);
  s->handle_->setFillColor(look.handle);
  s->handle_->setStrokeColor(look.handleBorder);
  s->handle_->strokeWidth = look.handleBorderWidth * r;
  s->handle_->name = "sliderHandle";

  // Comes after the shapes exist, because layout() moves the handle and the fill.
  s->setValue(options.value);
  s->focusable = true;
  // The raw pointer avoids a cycle: a shared one would let the slider keep itself alive through
  // its own listener.
  s->addTouchListener([raw = s.get()](TouchEvent& e) { return raw->onTouch(e); });
  return s;
}

// Sets the value without calling the listener. NaN is refused because it would pass through the
// clamp; the old value stays.
void Slider::setValue(double position) {
  if (std::isnan(position)) return;
  value_ = std::clamp(position, 0.0, kSliderMax);
  layout();
}

// Local x 0 is the middle of the track: with a length of 200, value 0 lies at -100 and half of
// kSliderMax at 0.
float Slider::xForValue(double position) const {
  return -length_ / 2 + static_cast<float>(position / kSliderMax) * length_;
}

// The inverse of xForValue, rounded to a whole value; fingers beyond the ends are clamped. A track
// without length returns 0 instead of dividing by zero.
double Slider::snappedAt(float localX) const {
  if (length_ <= 0) return 0;
  const double p = std::round((localX + length_ / 2) / length_ * kSliderMax);
  return std::clamp(p, 0.0, kSliderMax);
}

void Slider::layout() {
  const float hx = xForValue(value_);
  handle_->x = hx;
  fill_->setWidth(hx + length_ / 2);
}

bool Slider::focusKey(const KeyEvent& key) {
  const std::string& k = key.name;
  double target = value_;
  if (k == "left" || k == "down") {
    // Rounding brings a fractional value back to whole ones: from 3.4, left gives 2 and right
    // gives 4.
    target = std::round(value_ - 1);
  } else if (k == "right" || k == "up") {
    target = std::round(value_ + 1);
  } else if (k == "pagedown") {
    target = std::round(value_ - 10);
  } else if (k == "pageup") {
    target = std::round(value_ + 10);
  } else if (k == "home") {
    target = 0;
  } else if (k == "end") {
    target = kSliderMax;
  } else {
    return false;
  }
  // Other phases, and keys pressed during a touch, are consumed without effect, so a key cannot
  // disturb the touch's sequence of reports.
  if (key.phase != KeyPhase::Down || touching_) return true;
  const std::shared_ptr<DisplayObject> keep = shared_from_this();  // callbacks may drop it
  target = std::clamp(target, 0.0, kSliderMax);
  // A key press is reported as a complete interaction: began and ended come even when the value is
  // already at its limit, moved only on a change.
  report(SliderPhase::Began);
  if (target != value_) {
    value_ = target;
    layout();
    report(SliderPhase::Moved);
  }
  report(SliderPhase::Ended);
  return true;
}

void Slider::report(SliderPhase phase) {
  // Set even without a listener; a later cancel reads it to decide whether to report.
  if (phase == SliderPhase::Began) reported_ = true;
  if (!onChange_) return;
  const SliderListener fn = onChange_;  // the callback may replace it
  fn(SliderEvent{value_, phase, this});
}

// The start of the touch, once it is known to be the slider's: a touch off the handle makes
// the handle jump under the finger.
void Slider::begin() {
  // The jump happens before the report, so the began event already carries the new value.
  if (!grabbed_) {
    value_ = snappedAt(startX_);
    layout();
  }
  report(SliderPhase::Began);
}

void Slider::follow(const TouchEvent& event) {
  const float lx = contentToLocal(event.pos).x;
  if (lx == lastX_) return;  // not moved: a handle at a fractional position stays there
  lastX_ = lx;
  // Subtracting the offset keeps a handle grabbed 5 units right of its centre 5 units behind the
  // finger instead of snapping to it.
  const double p = snappedAt(lx - grabOffset_);
  if (p == value_) return;
  value_ = p;
  layout();
  report(SliderPhase::Moved);
}

bool Slider::onTouch(TouchEvent& event) {
  // The callback may remove the slider from the tree; keep it alive until this returns.
  const std::shared_ptr<DisplayObject> keep = shared_from_this();
  if (event.phase != TouchPhase::Began && (!touching_ || event.id != touchId_)) return true;
  switch (event.phase) {
    case TouchPhase::Began: {
      if (touching_) return true;  // one finger at a time
      const Point local = contentToLocal(event.pos);
      touching_ = true;
      touchId_ = event.id;
      reported_ = false;
      // Kept so that a cancelled touch can put the value back.
      startValue_ = value_;
      startX_ = local.x;
      lastX_ = local.x;
      const float hx = xForValue(value_);
      grabbed_ = std::hypot(local.x - hx, local.y) <= kGrabShare * handleRadius_;
      grabOffset_ = grabbed_ ? local.x - hx : 0.0f;
      engine_->input().setFocus(this, event.id);
      // Without a list around it the slider gets the touch at once. Inside one the answer is
      // undecided at first, and the value and the listener are left alone so that scrolling across
      // the slider changes nothing.
      decided_ = ScrollArea::offerTouch(*this, event) == TouchClaim::Control;
      if (decided_) begin();
      return true;
    }
    case TouchPhase::Moved: {
      if (!decided_) {
        const TouchClaim claim = ScrollArea::offerTouch(*this, event);
        if (claim != TouchClaim::Control) return true;  // held back, or taken (and cancelled)
        decided_ = true;
        begin();
      }
      // Also runs for the move that settled the claim, so the distance held back until then is
      // caught up.
      follow(event);
      return true;
    }
    case TouchPhase::Ended: {
      // The answer is not needed, but the list must hear of the end to drop its entry for this
      // touch.
      ScrollArea::offerTouch(*this, event);
      if (!decided_) begin();  // a short touch inside a list: a tap on the slider
      follow(event);
      // Cleared before the report, so the callback already finds the slider free for a new touch
      // or key.
      touching_ = false;
      report(SliderPhase::Ended);
      return true;
    }
    case TouchPhase::Cancelled: {
      ScrollArea::offerTouch(*this, event);
      touching_ = false;
      value_ = startValue_;
      layout();
      // A touch that the list took before begin() ran has reported nothing, so its cancel stays
      // silent too.
      if (reported_) report(SliderPhase::Cancelled);
      return true;
    }
  }
  return true;
}

}  // namespace eng
