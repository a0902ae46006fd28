/*
 * Keeps a weak reference to one focused control and draws a ring around it. Each step rebuilds the
 * list of controls from the tree, and a pressing key is sent through Input::touch() as an ordinary
 * touch, so hit-testing and the tap rules apply as they do for a finger. The ring is placed when
 * focus is set or follow() runs, so follow() has to be called for it to keep up with a moving
 * control.
 */
#include "engine/input/KeyboardFocus.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr Color kRingColour{0.08f, 0.45f, 1.0f, 1.0f};
constexpr float kRingGapShare = 0.008f;     // of the content width, between control and ring
constexpr float kRingStrokeShare = 0.006f;  // of the content width

// An object counts as inside itself; covered() relies on that to accept a hit on the control.
bool inside(const DisplayObject* object, const DisplayObject* ancestor) {
  for (const DisplayObject* o = object; o != nullptr; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

bool isPressKey(const std::string& name) {
  return name == "return" || name == "keypad enter" || name == "space";
}

bool hasArea(const Bounds& b) {
  return std::isfinite(b.width()) && std::isfinite(b.height()) && b.width() > 0 && b.height() > 0;
}

struct Placed {
  DisplayObject* object;
  Bounds bounds;
};

// Rows top to bottom, each left to right; an object before the objects inside it.
void readingOrder(std::vector<Placed>& placed) {
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.bounds.centre().y < b.bounds.centre().y;
  });
  std::vector<Placed> ordered;
  ordered.reserve(placed.size());
  size_t rowStart = 0;
  // The loop runs one past the end to close the last row, and the size test comes first so that
  // placed[i] is not read there.
  for (size_t i = 0; i <= placed.size(); ++i) {
    const bool endsRow = i == placed.size() || [&] {
      const Placed& first = placed[rowStart];
      const Placed& next = placed[i];
      // Measured from the row's first control, so small offsets do not chain: with heights of 20
      // the tolerance is 10, and centres at 100, 108 and 116 give a row of two and then a new row.
      const float tolerance = 0.5f * std::min(first.bounds.height(), next.bounds.height());
      return next.bounds.centre().y - first.bounds.centre().y > tolerance;
    }();
    if (!endsRow) continue;
    std::stable_sort(
        placed.begin() + static_cast<std::ptrdiff_t>(rowStart),
        placed.begin() + static_cast<std::ptrdiff_t>(i),
        [](const Placed& a, const Placed& b) { return a.bounds.xMin < b.bounds.xMin; });
    for (size_t j = rowStart; j < i; ++j) ordered.push_back(placed[j]);
    rowStart = i;
  }
  // A container that takes focus itself goes just before the first control inside it.
  for (size_t i = 0; i < ordered.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (inside(ordered[j].object, ordered[i].object)) {
        // Moving ordered[i] back to j shifts only entries already visited. With slider A, button B
        // and then list L holding A, L moves to the front: L, A, B.
        const Placed container = ordered[i];
        ordered.erase(ordered.begin() + static_cast<std::ptrdiff_t>(i));
        ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(j), container);
        break;
      }
    }
  }
  placed = std::move(ordered);
}

void collect(const std::shared_ptr<DisplayObject>& object, std::vector<DisplayObject*>& out) {
  if (!object->isVisible || !(object->alpha > 0)) return;
  if (object->takesFocus()) out.push_back(object.get());
  if (const auto* group = dynamic_cast<const Group*>(object.get())) {
    // Tree order matters: the stable sorts in readingOrder() keep it for controls that tie.
    for (const auto& child : group->children()) collect(child, out);
  }
}

}  // namespace

KeyboardFocus::KeyboardFocus(Group& stage, Input& input, float contentWidth, float contentHeight)
    : stage_(stage), input_(input), contentWidth_(contentWidth), contentHeight_(contentHeight) {}

Bounds KeyboardFocus::onScreen(const DisplayObject& object) const {
  Bounds b = object.contentBounds();
  b.xMin = std::max(b.xMin, 0.0f);
  b.yMin = std::max(b.yMin, 0.0f);
  b.xMax = std::min(b.xMax, contentWidth_);
  b.yMax = std::min(b.yMax, contentHeight_);
  return b;
}

bool KeyboardFocus::covered(const DisplayObject& object) const {
  // The centre of the part on the screen: a control from x 300 to 400 on content 320 wide is
  // tested at x 310.
  const Point centre = onScreen(object).centre();
  for (const auto& hit : input_.hitTest(centre)) {
    if (!hit->hasTouchListeners() && !hit->hasTapListeners()) continue;
    if (hit->isTouchArea && !hit->effectivelyVisible()) continue;  // lets the touch through
    // The first hit with listeners decides. A control with no touch or tap listeners on itself or
    // anything inside it therefore counts as covered.
    return !inside(hit.get(), &object);
  }
  return true;  // nothing there takes touches: a click would not reach it either
}

bool KeyboardFocus::reachable(const DisplayObject& object) const {
  if (!object.effectivelyVisible() || !(object.effectiveAlpha() > 0)) return false;
  if (!inside(&object, &stage_)) return false;
  if (!hasArea(onScreen(object))) return false;
  return !covered(object);
}

std::vector<DisplayObject*> KeyboardFocus::controls() const {
  std::vector<DisplayObject*> found;
  for (const auto& child : stage_.children()) collect(child, found);
  std::vector<Placed> placed;
  for (DisplayObject* object : found) {
    if (object == ring_.get() || !reachable(*object)) continue;
    placed.push_back({object, onScreen(*object)});
  }
  readingOrder(placed);
  std::vector<DisplayObject*> out;
  out.reserve(placed.size());
  for (const Placed& p : placed) out.push_back(p.object);
  return out;
}

void KeyboardFocus::focus(DisplayObject* object) {
  if (object == nullptr || !reachable(*object)) {
    clear();
    return;
  }
  focused_ = object->weak_from_this();
  placeRing();
}

void KeyboardFocus::clear() {
  focused_.reset();
  ringBounds_.reset();
  // The shape itself is kept, and placeRing() puts it back on the stage at the next focus.
  if (ring_) ring_->removeSelf();
}

void KeyboardFocus::step(int direction) {
  const std::vector<DisplayObject*> all = controls();
  if (all.empty()) {
    clear();
    return;
  }
  const DisplayObject* current = focused();
  auto at = std::find(all.begin(), all.end(), current);
  size_t next = 0;
  if (at == all.end()) {
    next = direction > 0 ? 0 : all.size() - 1;
  } else {
    const auto i = static_cast<size_t>(at - all.begin());
    // Wraps both ways. Adding the size before subtracting keeps the unsigned index from going
    // below 0: with 4 controls, back from 0 is (0 + 4 - 1) % 4 = 3.
    next = direction > 0 ? (i + 1) % all.size() : (i + all.size() - 1) % all.size();
  }
  focus(all[next]);
}

void KeyboardFocus::placeRing() {
  DisplayObject* object = focused();
  if (object == nullptr) return;
  // At a content width of 320 the gap is 2.56, so a control 100 wide gets a ring 105.12 wide; at
  // 200 the minimum of 2 applies.
  const float gap = std::max(2.0f, kRingGapShare * contentWidth_);
  const Bounds b = object->contentBounds();
  const float w = b.width() + 2 * gap;
  const float h = b.height() + 2 * gap;
  if (!ring_) {
    ring_ = RoundedRectShape::create(nullptr, 0, 0, w, h, 2 * gap);
    ring_->name = kRingName;
    ring_->setFillColor({1, 1, 1, 0});
    ring_->strokeColor = kRingColour;
    ring_->strokeWidth = std::max(2.0f, kRingStrokeShare * contentWidth_);
  }
  // Last on the stage, above whatever came to the front since.
  if (ring_->parent() != &stage_ || stage_.children().back() != ring_) {
    stage_.insertObject(ring_);
  }
  ring_->x = b.centre().x;
  ring_->y = b.centre().y;
  ring_->setSize(w, h);
  ringBounds_ = b;
}

bool KeyboardFocus::follow() {
  DisplayObject* object = focused();
  if (object == nullptr) {
    if (!ringBounds_) return false;
    clear();
    return true;
  }
  if (!reachable(*object)) {
    clear();
    return true;
  }
  const Bounds b = object->contentBounds();
  const bool onTop = ring_ && ring_->parent() == &stage_ && stage_.children().back() == ring_;
  if (onTop && ringBounds_ && ringBounds_->xMin == b.xMin && ringBounds_->yMin == b.yMin &&
      ringBounds_->xMax == b.xMax && ringBounds_->yMax == b.yMax) {
    return false;
  }
  placeRing();
  return true;
}

// A key press under way is left alone, so its key still sends the ended phase when it comes up.
void KeyboardFocus::pointerTouched() { clear(); }

bool KeyboardFocus::press(DisplayObject& object, const KeyEvent& down) {
  if (!reachable(object)) return false;
  // One touch id serves every key press, so an earlier press has to end before this one begins.
  endPress();
  pressKey_ = down.name;
  pressed_ = object.weak_from_this();
  pressPos_ = onScreen(object).centre();
  input_.touch(kKeyTouchId, TouchPhase::Began, pressPos_);
  return true;
}

void KeyboardFocus::endPress() {
  if (pressKey_.empty()) return;
  // Cleared before the touch goes out, so a listener that leads back here does not end the press
  // twice.
  pressKey_.clear();
  // The release follows a control that moved during the press; if it is gone or off the stage, the
  // last position is used.
  if (auto object = pressed_.lock(); object && inside(object.get(), &stage_)) {
    pressPos_ = onScreen(*object).centre();
  }
  pressed_.reset();
  input_.touch(kKeyTouchId, TouchPhase::Ended, pressPos_);
}

bool KeyboardFocus::onKey(const KeyEvent& event) {
  const bool down = event.phase == KeyPhase::Down;
  // Tested before modifiers and focus, so the release is recognised even if Ctrl went down or
  // focus moved meanwhile.
  if (!pressKey_.empty() && event.name == pressKey_) {
    if (!down) endPress();
    return true;  // the press's own key, also its repeats
  }
  const KeyModifiers& mod = event.modifiers;
  if (event.name == "tab" && !mod.ctrl && !mod.alt && !mod.meta) {
    // The key's up is taken too, though only its down moves the ring.
    if (down) step(mod.shift ? -1 : 1);
    return true;
  }
  DisplayObject* object = focused();
  if (object == nullptr) return false;
  if (!reachable(*object)) {
    clear();
    return false;
  }
  if (isPressKey(event.name) && !mod.ctrl && !mod.alt && !mod.meta) {
    if (down) press(*object, event);
    return true;
  }
  // Both downs and ups are offered to focusKey; the stage itself is not asked.
  for (DisplayObject* o = object; o != nullptr && o != &stage_; o = o->parent()) {
    if (o->focusKey(event)) return true;
  }
  return false;
}

}  // namespace eng
