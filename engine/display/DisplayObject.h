#pragma once
// Base of every object in the display tree.
//
// Ownership: a parent group owns its children through shared pointers; callers keep
// shared_ptr (or weak_ptr) handles, so an object removed with removeSelf() stays valid for
// whoever still holds it, it just is no longer drawn or hit.
//
// Properties are plain public fields. The engine draws a new frame after every input event,
// timer, transition step or per-frame callback, so any change made from app code shows on the
// next frame without dirty flags; nothing is drawn while nothing happens.
//
// Geometry: (x, y) is the object's reference point in its parent's coordinates. The object's
// own rectangle is width x height, placed so that the point (anchorX * width,
// anchorY * height) of it lies on (x, y) (anchors 0.5 = centred, the default). Groups have
// anchors that do not apply by default (their children are placed relative to the group's
// origin). Scale is per axis (negative flips), rotation in degrees clockwise about (x, y).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"

namespace eng {

class Group;
class DisplayObject;
struct KeyEvent;  // engine/input/Input.h

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What the renderer draws for an object. Objects of kind Other (for example a plain touch
// area made by a widget) draw nothing themselves.
enum class ObjectKind { Other, Group, Rect, RoundedRect, Circle, Line, Text, Image, SheetImage };

struct TouchEvent {
  int id = 0;  // 0 for the mouse
  TouchPhase phase = TouchPhase::Began;
  Point pos;                        // content coordinates
  Point startPos;                   // where this touch began, content coordinates
  double time = 0;                  // virtual clock, ms
  DisplayObject* target = nullptr;  // the object whose listener is called
};

struct TapEvent {
  int numTaps = 1;
  Point pos;  // content coordinates
  DisplayObject* target = nullptr;
};

// A listener returns true when it handled the event; then it goes no further.
using TouchListener = std::function<bool(TouchEvent&)>;
using TapListener = std::function<bool(TapEvent&)>;
// A touch listener that makes its object a button: added like any other
// (obj->addTouchListener(ButtonListener{fn})), it also tells the keyboard's focus ring
// (engine/input/KeyboardFocus.h) that the object is one it visits and presses.
struct ButtonListener {
  TouchListener fn;
  bool operator()(TouchEvent& event) const { return fn && fn(event); }
};
// The handle an add...Listener call returns, for removing that one listener; 0 is never one.
using ListenerId = std::uint64_t;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  float x = 0;
  float y = 0;
  float xScale = 1;
  float yScale = 1;
  float rotation = 0;  // degrees, clockwise
  float alpha = 1;
  bool isVisible = true;
  bool isHitTestable = false;  // hit even while invisible or at alpha 0
  float anchorX = 0.5f;
  float anchorY = 0.5f;
  std::string name;  // free label: tests and tools find objects by it
  // The keyboard's focus ring visits it (buttons, which carry a ButtonListener, need not say).
  bool focusable = false;
  // An enlarged, invisible touch area of a button, which lets touches through while hidden
  // (isVisible false) though it stays hit-testable; the focus ring looks past such an area.
  bool isTouchArea = false;

  virtual ObjectKind kind() const { return ObjectKind::Other; }

  // Own size before scaling, in local units (texts and images measure themselves).
  virtual float width() const { return 0; }
  virtual float height() const { return 0; }

  void setScale(float s) { xScale = yScale = s; }

  Group* parent() const { return parent_; }
  void removeSelf();  // detaches from the parent; a no-op when detached
  void toFront();     // last among siblings (drawn on top)
  void toBack();      // first among siblings

  // Transform from this object's local space (origin at its reference point, before the
  // anchor offset) to its parent's space, and from local space to content space.
  // Inside a group with anchorChildren set, localToParent() includes the group's shift of its
  // children; localToParentUnshifted() is the object's own placement without it.
  Affine localToParent() const;
  Affine localToParentUnshifted() const;
  Affine localToContentTransform() const;
  Point localToContent(Point local) const;
  // The local origin when the object is squashed flat (a scale of 0) and no point maps back.
  Point contentToLocal(Point content) const;
  // Axis-aligned bounds of the object's rectangle in content space.
  Bounds contentBounds() const;
  // Top-left corner of the object's own rectangle in local space (applies the anchors).
  virtual Point rectOrigin() const { return {-anchorX * width(), -anchorY * height()}; }
  // The three at once: rectOrigin(), width() and height(). A group finds them in one walk of
  // its children where the three calls would walk them three times over at every level, so a
  // class that overrides any of the three overrides this too.
  struct LocalBox {
    Point origin;
    float width = 0;
    float height = 0;
  };
  virtual LocalBox localBox() const { return {rectOrigin(), width(), height()}; }

  // Alpha multiplied down the tree; visible when it and every ancestor is visible.
  float effectiveAlpha() const;
  bool effectivelyVisible() const;

  // Listeners run in the order added; the first that returns true stops the rest. One removed
  // while a dispatch runs is not called again by it.
  ListenerId addTouchListener(TouchListener listener);
  ListenerId addTapListener(TapListener listener);
  bool removeListener(ListenerId id);  // false when it is not a listener of this object
  void clearTouchListeners() { touchListeners_.clear(); }
  void clearTapListeners() { tapListeners_.clear(); }
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  bool hasTapListeners() const { return !tapListeners_.empty(); }
  bool hasButtonListener() const;
  bool dispatchTouch(TouchEvent& event);  // calls the listeners; true when one handled it
  bool dispatchTap(TapEvent& event);

  // Keyboard focus: whether the focus ring may visit the object (focusable, or a button), and
  // a key pressed while it or an object inside it holds the focus (true: the key was used).
  virtual bool takesFocus() const { return focusable || hasButtonListener(); }
  virtual bool focusKey(const KeyEvent& key) {
    (void)key;
    return false;
  }

  // Whether a point in local space lies on this object's own shape (not its children's).
  virtual bool hitsLocal(Point local) const;

  std::shared_ptr<DisplayObject> handle() { return shared_from_this(); }

 protected:
  DisplayObject() = default;

 private:
  friend class Group;
  template <typename Fn>
  struct Slot {
    ListenerId id;
    Fn fn;
  };
  Group* parent_ = nullptr;
  std::vector<Slot<TouchListener>> touchListeners_;
  std::vector<Slot<TapListener>> tapListeners_;
  ListenerId nextListenerId_ = 1;
};

// Whether the object is drawn as part of root: root is among its ancestors (or is the object),
// and neither it nor any group between is hidden or fully transparent. An object of a scene
// that is kept hidden, or taken off the stage, is not.
bool shownWithin(const DisplayObject& obj, const DisplayObject& root);

}  // namespace eng
