/*
 * Places objects in the display tree and delivers touches and taps to their listeners. Transforms,
 * alpha and visibility are worked out on each call by walking the parent_ links up to the top, so
 * a changed field counts at once and nothing cached can go stale. Drawing order is the order of
 * the parent's children_, which toFront and toBack rearrange. Touch and tap listeners sit in two
 * lists served by one dispatch routine and one id counter.
 */
#include "engine/display/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/Group.h"

namespace eng {

namespace {

// Translation (x, y) after rotation after per-axis scale. Rotation is clockwise on screen,
// which with y pointing down is the usual counter-clockwise matrix.
Affine makeTransform(float x, float y, float xScale, float yScale, float rotationDeg) {
  Affine m;
  if (rotationDeg == 0) {
    m.a = xScale;
    m.d = yScale;
  } else {
    const double rad = static_cast<double>(rotationDeg) * std::numbers::pi / 180.0;
    const auto cs = static_cast<float>(std::cos(rad));
    const auto sn = static_cast<float>(std::sin(rad));
    // Scale comes first, so xScale stretches along the object's own turned axis. At 90 degrees a
    // is 0 and b is xScale: local (1, 0) lands at (0, xScale), straight below the reference point.
    m.a = cs * xScale;
    m.b = sn * xScale;
    m.c = -sn * yScale;
    m.d = cs * yScale;
  }
  m.tx = x;
  m.ty = y;
  return m;
}

}  // namespace

Affine DisplayObject::localToParentUnshifted() const {
  return makeTransform(x, y, xScale, yScale, rotation);
}

Affine DisplayObject::localToParent() const {
  Affine m = localToParentUnshifted();
  if (parent_ != nullptr && parent_->anchorChildren) {
    // An anchored group shifts all its children so that its anchor point of their union
    // lies on the group's reference point.
    const Point shift = parent_->childShift();
    // Added to the translation only: the shift is in the parent's units, so the object's own scale
    // and rotation must not touch it.
    m.tx += shift.x;
    m.ty += shift.y;
  }
  return m;
}

Affine DisplayObject::localToContentTransform() const {
  Affine m = localToParent();
  // The order matters: each step applies the next ancestor's map after those gathered so far, from
  // the innermost group outwards.
  for (const Group* p = parent_; p != nullptr; p = p->parent_) m = m.then(p->localToParent());
  return m;
}

Point DisplayObject::localToContent(Point local) const {
  return localToContentTransform().apply(local);
}

Point DisplayObject::contentToLocal(Point content) const {
  const auto inv = localToContentTransform().inverse();
  return inv ? inv->apply(content) : Point{};
}

Bounds DisplayObject::contentBounds() const {
  const LocalBox box = localBox();
  return mappedRectBounds(localToContentTransform(), box.origin, box.width, box.height);
}

void DisplayObject::removeSelf() {
  if (parent_ != nullptr) parent_->remove(this);
}

void DisplayObject::toFront() {
  if (parent_ == nullptr) return;
  auto& list = parent_->children_;
  auto it =
      std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
  // Moves one child and keeps the others in order: with A B C D, bringing B to the front gives A C
  // D B.
  if (it != list.end()) std::rotate(it, it + 1, list.end());
}

void DisplayObject::toBack() {
  if (parent_ == nullptr) return;
  auto& list = parent_->children_;
  auto it =
      std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
  // With A B C D, sending C to the back gives C A B D.
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

float DisplayObject::effectiveAlpha() const {
  float a = alpha;
  for (const Group* p = parent_; p != nullptr; p = p->parent_) a *= p->alpha;
  // Clamped once, after the product: an alpha of 2 inside a group at 0.5 gives 1, where clamping
  // each factor would give 0.5.
  return std::clamp(a, 0.0f, 1.0f);
}

bool DisplayObject::effectivelyVisible() const {
  if (!isVisible) return false;
  for (const Group* p = parent_; p != nullptr; p = p->parent_) {
    if (!p->isVisible) return false;
  }
  return true;
}

namespace {

// Listeners may add, remove or clear listeners while they run: the dispatch walks the ids it
// started with and calls each that is still there, on a copy, so listeners added during it
// are not called and removed ones are not called any more.
template <typename Slots, typename Event>
bool dispatchTo(const Slots& slots, Event& event) {
  std::vector<ListenerId> ids;
  ids.reserve(slots.size());
  for (const auto& s : slots) ids.push_back(s.id);
  for (ListenerId id : ids) {
    auto it = std::find_if(slots.begin(), slots.end(), [id](const auto& s) { return s.id == id; });
    if (it == slots.end()) continue;
    // The copy keeps the function alive while it runs, even if it removes itself or an added
    // listener makes the vector reallocate.
    auto listener = it->fn;
    if (listener && listener(event)) return true;
  }
  return false;
}

}  // namespace

bool DisplayObject::hasButtonListener() const {
  return std::any_of(touchListeners_.begin(), touchListeners_.end(), [](const auto& slot) {
    // target() matches the exact stored type, so a ButtonListener wrapped in a lambda is not
    // found.
    return slot.fn.template target<ButtonListener>() != nullptr;
  });
}

ListenerId DisplayObject::addTouchListener(TouchListener listener) {
  // Both kinds of listener draw on this counter, so an id names one listener of the object and
  // removeListener can search both lists with it.
  const ListenerId id = nextListenerId_++;
  touchListeners_.push_back({id, std::move(listener)});
  return id;
}

ListenerId DisplayObject::addTapListener(TapListener listener) {
  const ListenerId id = nextListenerId_++;
  tapListeners_.push_back({id, std::move(listener)});
  return id;
}

bool DisplayObject::removeListener(ListenerId id) {
  const auto before = touchListeners_.size() + tapListeners_.size();
  std::erase_if(touchListeners_, [id](const auto& s) { return s.id == id; });
  std::erase_if(tapListeners_, [id](const auto& s) { return s.id == id; });
  return touchListeners_.size() + tapListeners_.size() != before;
}

bool DisplayObject::dispatchTouch(TouchEvent& event) {
  event.target = this;
  return dispatchTo(touchListeners_, event);
}

bool DisplayObject::dispatchTap(TapEvent& event) {
  event.target = this;
  return dispatchTo(tapListeners_, event);
}

bool DisplayObject::hitsLocal(Point local) const {
  const Point o = rectOrigin();
  // All four edges count as inside.
  return local.x >= o.x && local.x <= o.x + width() && local.y >= o.y && local.y <= o.y + height();
}

bool shownWithin(const DisplayObject& obj, const DisplayObject& root) {
  for (const DisplayObject* at = &obj; at != nullptr; at = at->parent()) {
    // Tested before the comparison with root, so a hidden root gives false too. Written as !(alpha
    // > 0), it also treats a NaN alpha as hidden.
    if (!at->isVisible || !(at->alpha > 0)) return false;
    if (at == &root) return true;
  }
  return false;
}

}  // namespace eng
