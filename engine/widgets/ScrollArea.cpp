/*
 * Builds a clipped viewport whose content group is moved vertically by touch, wheel, keys or its
 * own momentum. Touches arrive either through the list's own listener or through offerTouch from a
 * control inside; both paths meet in startDrag, after which dragTo follows the finger and release
 * hands its speed to step, run once per frame. Position changes go through setOffset, which keeps
 * offset_, the content's y, the scroll bar and the onScrolled hook in agreement. The offset is 0
 * at the top and negative further down, and frameId_ is nonzero exactly while the per-frame
 * callback is registered.
 */
#include "engine/widgets/ScrollArea.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/widgets/Theme.h"

namespace eng {

namespace {

constexpr double kOverscrollTauMs = 40;  // how fast a speed past an end dies away
constexpr double kSpringBackTauMs = 90;  // how fast the content springs back to its end
constexpr float kRubberResistance = 0.55f;
constexpr float kSettledPx = 0.5f;        // this close to an end counts as there
constexpr float kMaxSpeedShare = 0.008f;  // fastest flick: share of the content width per ms

}  // namespace

// Needs a shared_ptr to the list to exist already, because the wheel listener is tied to
// weak_from_this(); so it cannot run from a constructor. The background, content group and bar are
// created before setContentGroup at the end, so that they become fixed children of the viewport
// instead of scrolling with the content.
void ScrollArea::build(Engine& engine, const ScrollAreaOptions& options) {
  engine_ = &engine;
  x = options.left;
  y = options.top;
  viewWidth_ = std::max(0.0f, options.width);
  viewHeight_ = std::max(0.0f, options.height);
  bounce_ = options.isBounceEnabled;
  showScrollBar_ = !options.hideScrollBar;
  clip = Bounds{0, 0, viewWidth_, viewHeight_};

  const ListLook& look = currentTheme(*engine_).list;
  background_ = RectShape::create(this, 0, 0, viewWidth_, viewHeight_);
  background_->anchorX = 0;
  background_->anchorY = 0;
  background_->setFillColor(options.backgroundColor.value_or(look.background));
  // Hidden or not, the background catches the touches that land between the controls.
  background_->isVisible = !options.hideBackground;
  background_->isHitTestable = true;
  background_->name = "scrollBackground";

  content_ = Group::create(this);
  content_->name = "scrollContent";

  const float barWidth = std::max(2.0f, look.scrollBarWidth * viewWidth_);
  scrollBar_ = RoundedRectShape::create(this, 0, 0, barWidth, barWidth, barWidth / 2);
  scrollBar_->anchorX = 0;
  scrollBar_->anchorY = 0;
  scrollBar_->setFillColor(look.scrollBar);
  scrollBar_->isVisible = false;
  scrollBar_->name = "scrollBar";

  addTouchListener([this](TouchEvent& e) { return onTouch(e); });
  // The listener ends with the list.
  engine.input().addWheelListener([this](const WheelEvent& e) { return onWheel(e); },
                                  weak_from_this());
  // Whatever callers insert from here on scrolls with the content.
  setContentGroup(content_.get());
}

// The search starts at the control's parent and stops at the first list found, so with nested
// lists only the innermost one judges the touch.
TouchClaim ScrollArea::offerTouch(DisplayObject& control, const TouchEvent& event) {
  for (Group* g = control.parent(); g != nullptr; g = g->parent()) {
    if (auto* area = dynamic_cast<ScrollArea*>(g)) return area->claim(event);
  }
  return TouchClaim::Control;
}

// With a view of 400 and content of 1000 this is -600. Content shorter than the view gives 0, so
// the range from here to 0 is never inverted and can be passed to clamp.
float ScrollArea::minScrollY() const { return std::min(0.0f, viewHeight_ - contentExtent()); }

// With bounce even content that fits can be pulled and springs back. The wheel asks minScrollY()
// instead and ignores such a list.
bool ScrollArea::canScroll() const { return bounce_ || minScrollY() < 0; }

float ScrollArea::slop() const {
  return kScrollSlopShare * static_cast<float>(engine_->contentWidth());
}

// Limits the motion in step() only; a drag is limited by rubber(), which approaches the full view
// height.
float ScrollArea::maxOverscroll() const { return viewHeight_ / 2; }

// Grows ever more slowly and stays below the view height: in a view of 400, a finger 400 past the
// end shows 400 * (1 - 1 / 1.55), about 142.
float ScrollArea::rubber(float over) const {
  const float d = std::max(1.0f, viewHeight_);
  return (1.0f - 1.0f / (over * kRubberResistance / d + 1.0f)) * d;
}

// Turns those 142 back into about 400. The cap at 0.99 of the height keeps the divisor above zero.
float ScrollArea::unrubber(float shown) const {
  const float d = std::max(1.0f, viewHeight_);
  const float f = std::min(shown, 0.99f * d);
  return f * d / ((d - f) * kRubberResistance);
}

bool ScrollArea::onWheel(const WheelEvent& event) {
  if (!std::isfinite(event.notches) || event.notches == 0 || minScrollY() >= 0) return false;
  if (!effectivelyVisible() || !(effectiveAlpha() > 0)) return false;
  // The first object under the pointer that takes touches decides, as for a drag: this list
  // or something inside it.
  bool mine = false;
  // Only the first hit that takes touches is examined, then the loop ends. Walking up its parents
  // tells whether it is this list or lies inside it; a touch-taking object in front that belongs
  // elsewhere leaves mine false.
  for (const auto& hit : engine_->input().hitTest(event.pos)) {
    if (!hit->hasTouchListeners() && !hit->hasTapListeners()) continue;
    if (hit->isTouchArea && !hit->effectivelyVisible()) continue;  // lets the touch through
    for (const DisplayObject* o = hit.get(); o != nullptr && !mine; o = o->parent()) {
      mine = o == this;
    }
    break;
  }
  // During a drag the wheel is consumed but moves nothing, since scrollTo would end the drag.
  if (!mine || dragging_) return mine;
  // Positive notches raise the offset, towards the top. Without a set step, a view of 400 moves 60
  // units a notch.
  const float step = wheelStep_ > 0 ? wheelStep_ : kWheelStepShare * viewHeight_;
  scrollTo(offset_ + event.notches * step);
  return true;
}

bool ScrollArea::focusKey(const KeyEvent& key) {
  const std::string& k = key.name;
  float to = offset_;
  // Up adds because offsets further down are more negative. Targets may overshoot here; scrollTo
  // clamps them.
  if (k == "up") {
    to += kKeyStepShare * viewHeight_;
  } else if (k == "down") {
    to -= kKeyStepShare * viewHeight_;
  } else if (k == "pageup") {
    to += kPageStepShare * viewHeight_;
  } else if (k == "pagedown") {
    to -= kPageStepShare * viewHeight_;
  } else if (k == "home") {
    to = 0;
  } else if (k == "end") {
    to = minScrollY();
  } else {
    return false;
  }
  // Other key phases, and keys pressed during a drag, are still reported as handled but do not
  // scroll.
  if (key.phase == KeyPhase::Down && !dragging_) scrollTo(to);
  return true;
}

void ScrollArea::scrollTo(float y) {
  // Drops a touch in progress as well: with both flags cleared, further moves of that finger no
  // longer scroll, so they cannot overwrite the position set here.
  dragging_ = false;
  pressed_ = false;
  stopMotion();
  setOffset(std::clamp(y, minScrollY(), 0.0f));
}

void ScrollArea::setOffset(float y) {
  offset_ = y;
  content_->y = y;
  layoutScrollBar();
  onScrolled();
}

TouchClaim ScrollArea::claim(const TouchEvent& event) {
  auto entry = std::find_if(offered_.begin(), offered_.end(),
                            [&](const Offered& o) { return o.id == event.id; });
  switch (event.phase) {
    case TouchPhase::Began: {
      // An entry left over under the same id is replaced, so each id occurs once and starts
      // undecided.
      if (entry != offered_.end()) offered_.erase(entry);
      offered_.push_back({event.id, false});
      // A touch stops a gliding list; one springing back from an end goes on doing so.
      if (frameId_ != 0 && offset_ <= 0 && offset_ >= minScrollY()) stopMotion();
      return TouchClaim::Undecided;
    }
    case TouchPhase::Moved: {
      if (entry == offered_.end() || entry->control) return TouchClaim::Control;
      const float dx = std::fabs(event.pos.x - event.startPos.x);
      const float dy = std::fabs(event.pos.y - event.startPos.y);
      // With a content width of 320 the slop is 6.4 units; until either direction exceeds it the
      // control is told to wait.
      if (std::max(dx, dy) <= slop()) return TouchClaim::Undecided;
      if (dy > dx && canScroll()) {
        // The entry goes before startDrag, because the control's "cancelled" can come back into
        // claim() through offerTouch and alter offered_, leaving this iterator invalid.
        offered_.erase(entry);
        stopMotion();
        startDrag(event);  // sends the control "cancelled"
        return TouchClaim::Taken;
      }
      // Remembered for the rest of the touch, so a later vertical move cannot give it to the list.
      // An equal dx and dy also ends up here.
      entry->control = true;
      return TouchClaim::Control;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (entry != offered_.end()) offered_.erase(entry);
      return TouchClaim::Control;
  }
  return TouchClaim::Control;
}

bool ScrollArea::onTouch(TouchEvent& event) {
  switch (event.phase) {
    case TouchPhase::Began:
      // This also freezes content that is springing back; if no drag follows, the end of the press
      // starts the motion again.
      stopMotion();
      pressed_ = true;
      pressId_ = event.id;
      engine_->input().setFocus(this, event.id);
      return true;
    case TouchPhase::Moved:
      if (dragging_ && event.id == dragId_) {
        dragTo(event);
      } else if (pressed_ && event.id == pressId_ &&
                 std::fabs(event.pos.y - event.startPos.y) > slop() && canScroll()) {
        pressed_ = false;
        startDrag(event);
      }
      return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
      if (pressed_ && event.id == pressId_) {
        pressed_ = false;
        // A press without a scroll: let a list that was stopped past an end spring back.
        if (offset_ > 0 || offset_ < minScrollY()) startMotion();
      }
      if (dragging_ && event.id == dragId_) {
        // The final position is taken before the release so that it counts in the speed. A
        // cancelled touch gets no speed, but release still lets the content spring back.
        if (event.phase == TouchPhase::Ended) dragTo(event);
        release(event, event.phase == TouchPhase::Ended);
      }
      return true;
  }
  return true;
}

void ScrollArea::startDrag(const TouchEvent& event) {
  dragging_ = true;
  dragId_ = event.id;
  anchorY_ = contentToLocal(event.pos).y;
  const float minY = minScrollY();
  // Content caught past an end is shown with resistance applied, while dragTo works on the raw
  // finger distance. Converting back keeps the content from jumping: an offset of 142 in a view of
  // 400 gives an anchor of about 400.
  if (offset_ > 0) {
    anchorRaw_ = unrubber(offset_);
  } else if (offset_ < minY) {
    anchorRaw_ = minY - unrubber(minY - offset_);
  } else {
    anchorRaw_ = offset_;
  }
  samples_.clear();
  samples_.push_back({event.time, anchorY_});
  // Claims the touch: whoever held it is told it was cancelled, and no tap follows.
  engine_->input().stealFocus(this, event.id);
  layoutScrollBar();
}

void ScrollArea::dragTo(const TouchEvent& event) {
  // In the list's own units, so a scaled list still moves with the finger.
  const float fingerY = contentToLocal(event.pos).y;
  const float raw = anchorRaw_ + (fingerY - anchorY_);
  const float minY = minScrollY();
  float shown = raw;
  if (!bounce_) {
    shown = std::clamp(raw, minY, 0.0f);
  } else if (raw > 0) {
    shown = rubber(raw);
  } else if (raw < minY) {
    shown = minY - rubber(minY - raw);
  }
  samples_.push_back({event.time, fingerY});
  const double oldest = event.time - kVelocityWindowMs;
  // Drops samples older than the window. A finger that rested longer than that before lifting
  // leaves only its last sample, so releaseSpeed returns 0 and nothing glides.
  std::erase_if(samples_, [oldest](const Sample& s) { return s.time < oldest; });
  if (shown != offset_) setOffset(shown);
}

float ScrollArea::releaseSpeed() const {
  if (samples_.size() < 2) return 0;
  const Sample& first = samples_.front();
  const Sample& last = samples_.back();
  const double span = last.time - first.time;
  if (span <= 0) return 0;
  const float maxSpeed = kMaxSpeedShare * static_cast<float>(engine_->contentWidth());
  // Average over the kept samples: 60 units in 100 ms give 0.6 per ms. The clamp then limits it to
  // 2.56 per ms at a content width of 320.
  const auto speed = static_cast<float>((last.y - first.y) / span);
  return std::clamp(speed, -maxSpeed, maxSpeed);
}

void ScrollArea::release(const TouchEvent& event, bool withSpeed) {
  (void)event;
  speed_ = withSpeed ? releaseSpeed() : 0;
  dragging_ = false;
  samples_.clear();
  const bool inside = offset_ <= 0 && offset_ >= minScrollY();
  // Past an end the motion has to start even at speed 0, since step() is what brings the content
  // back.
  if (inside && std::fabs(speed_) < kRestSpeed) {
    speed_ = 0;
    layoutScrollBar();
    return;
  }
  startMotion();
}

void ScrollArea::startMotion() {
  // Keeps a single callback registered at a time.
  if (frameId_ != 0) return;
  lastStep_ = engine_->now();
  // The callback needs its own id to remove itself, but the id is known only once add returns; the
  // shared cell is filled in then. The weak pointer keeps the motion from holding the list alive.
  auto id = std::make_shared<FrameId>(0);
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  FrameCallbacks* frames = &engine_->frames();
  *id = frames->add([weak, frames, id](double now) {
    auto self = weak.lock();
    if (!self) {
      frames->remove(*id);  // the list is gone: so is its motion
      return;
    }
    static_cast<ScrollArea&>(*self).step(now);
  });
  frameId_ = *id;
  layoutScrollBar();
}

void ScrollArea::stopMotion() {
  if (frameId_ != 0) {
    engine_->frames().remove(frameId_);
    frameId_ = 0;
  }
  speed_ = 0;
  layoutScrollBar();
}

// One frame of motion. The slowing down is integrated exactly over the frame's time, so the
// path does not depend on the frame rate.
void ScrollArea::step(double now) {
  const double dt = now - lastStep_;
  lastStep_ = now;
  if (dt <= 0) return;
  const float minY = minScrollY();
  float y = offset_;
  // The nearest offset within the bounds; y equals it exactly when the content is inside.
  const float bound = y > 0 ? 0.0f : (y < minY ? minY : y);
  if (y == bound) {
    // Inside: free glide.
    const double k = std::exp(-dt / kMomentumTauMs);
    // A speed of 1 per ms moves about 15.6 units in 16 ms and drops to about 0.95; left alone it
    // would cover 325 units in total.
    y += static_cast<float>(speed_ * kMomentumTauMs * (1 - k));
    speed_ = static_cast<float>(speed_ * k);
    if (y > 0 || y < minY) {
      const float end = y > 0 ? 0.0f : minY;
      if (!bounce_) {
        y = end;
        speed_ = 0;
      } else {
        // The speed is kept, so the next frame enters the branch below and brakes the content
        // there.
        y = std::clamp(y, end - maxOverscroll(), end + maxOverscroll());
      }
    }
  } else {
    // Past an end (bounce only): an outward speed dies fast, then the content springs back.
    const bool outward = (y > bound) == (speed_ > 0);
    if (outward && std::fabs(speed_) >= kRestSpeed) {
      const double k = std::exp(-dt / kOverscrollTauMs);
      y += static_cast<float>(speed_ * kOverscrollTauMs * (1 - k));
      speed_ = static_cast<float>(speed_ * k);
    } else {
      speed_ = 0;
      // From 100 units past the end, a 16 ms frame leaves about 84. The decay alone would never
      // arrive, so the last half unit snaps to the end, which lets the check below stop the
      // motion.
      y = bound + static_cast<float>((y - bound) * std::exp(-dt / kSpringBackTauMs));
      if (std::fabs(y - bound) < kSettledPx) y = bound;
    }
    y = std::clamp(y, bound - maxOverscroll(), bound + maxOverscroll());
  }
  if (y != offset_) setOffset(y);
  const bool inside = offset_ <= 0 && offset_ >= minY;
  if (inside && std::fabs(speed_) < kRestSpeed) stopMotion();
}

void ScrollArea::layoutScrollBar() {
  if (!scrollBar_) return;
  const float extent = contentExtent();
  const bool moving = dragging_ || frameId_ != 0;
  scrollBar_->isVisible = showScrollBar_ && moving && extent > viewHeight_ && viewHeight_ > 0;
  if (!scrollBar_->isVisible) return;
  const ListLook& look = currentTheme(*engine_).list;
  const float minY = minScrollY();
  // Shorter by the overscroll, never below the minimum.
  const float over = offset_ > 0 ? offset_ : (offset_ < minY ? minY - offset_ : 0.0f);
  // A view of 400 over content of 1000 gives a bar of 160; at offset -300, half of the way, its
  // top is at 0.5 * (400 - 160) = 120.
  const float full = viewHeight_ * viewHeight_ / extent;
  const float h = std::max(look.scrollBarMinimum * viewHeight_, full - over);
  const float share = minY < 0 ? std::clamp(offset_ / minY, 0.0f, 1.0f) : 0.0f;
  scrollBar_->setHeight(h);
  // Leaves a gap of half the bar's width at the right edge.
  scrollBar_->x = viewWidth_ - 1.5f * scrollBar_->width();
  scrollBar_->y = share * (viewHeight_ - h);
  scrollBar_->toFront();
}

}  // namespace eng
