#pragma once
// Keyboard focus: a ring that Tab and Shift+Tab move through the controls a user can click,
// and the keys that press them as a click would.
//
// - The controls are found in the tree on every move: objects that take focus (a
//   ButtonListener, or `focusable`, or a widget that says so), shown (visible with alpha above
//   0 all the way up, on the stage, with an area on the screen) and not covered (a touch at
//   the centre of their part on the screen would reach them or an object inside them first;
//   a hidden touch area lets it through). Covered or hidden ones are skipped.
// - Reading order: rows from top to bottom (controls whose centres lie within half the lower
//   one's height of each other share a row), each row left to right; an object that takes
//   focus comes before the ones inside it (a list before its sliders).
// - Nothing is focused until the first Tab; a touch that is not the keyboard's clears the ring,
//   and a focused control that hides or is covered drops it.
// - Enter, keypad Enter or Space on the focused control press it: "began" at its centre on the
//   key's down, "ended" (and the tap a click gives) on its up, so its press feedback shows for
//   as long as the key is held. Other keys go to the focused object's focusKey, then to its
//   ancestors', until one uses them (a slider's arrows, a list's Page Down).
// - The ring is a rounded outline named `focusRing`, the last child of the stage, its bounds
//   around the focused control; it follows the control as it moves.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/input/Input.h"

namespace eng {

class KeyboardFocus {
 public:
  // The touch id of presses made by keys; no finger or mouse uses it.
  static constexpr int kKeyTouchId = 1000;
  static constexpr const char* kRingName = "focusRing";

  KeyboardFocus(Group& stage, Input& input, float contentWidth, float contentHeight);

  // The key filter (see Input::setKeyFilter): true when the key was the focus's.
  bool onKey(const KeyEvent& event);

  // The controls Tab visits now, in order.
  std::vector<DisplayObject*> controls() const;
  // Shown, not covered and on the stage: a click could reach it.
  bool reachable(const DisplayObject& object) const;

  DisplayObject* focused() const { return focused_.lock().get(); }
  // Moves the ring to the object (nullptr or an unreachable one clears it).
  void focus(DisplayObject* object);
  void clear();
  // Presses the object as a click would, while the key named in `down` is held: "began" now,
  // "ended" when that key comes up. False when it is not reachable.
  bool press(DisplayObject& object, const KeyEvent& down);

  // Called once a frame and after input: the ring follows the focused control, and goes when
  // the control is no longer reachable. True when the ring changed.
  bool follow();
  // A touch from the mouse or a finger began.
  void pointerTouched();

  const std::shared_ptr<RoundedRectShape>& ring() const { return ring_; }

 private:
  void step(int direction);
  void endPress();
  void placeRing();
  bool covered(const DisplayObject& object) const;
  // The part of the object's bounds on the screen (empty when it lies wholly off it).
  Bounds onScreen(const DisplayObject& object) const;

  Group& stage_;
  Input& input_;
  float contentWidth_;
  float contentHeight_;
  std::weak_ptr<DisplayObject> focused_;
  std::shared_ptr<RoundedRectShape> ring_;
  std::optional<Bounds> ringBounds_;
  // The press in progress: the key that holds it and the object pressed.
  std::string pressKey_;
  std::weak_ptr<DisplayObject> pressed_;
  Point pressPos_;
};

}  // namespace eng
