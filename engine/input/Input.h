#pragma once
// Touch, tap, key and custom-event dispatch.
//
// Touches (content coordinates, virtual ms):
// - Hit-testing walks the tree topmost first (children last to first, in local coordinates).
//   An object is a candidate when it is visible with effective alpha above 0, or when it is
//   isHitTestable. A group that is invisible or at alpha 0 (and not itself isHitTestable)
//   hides its whole subtree. A group counts as hit when one of its children is; it comes after
//   all of its hit children, so a listener on a group sees touches its children did not take.
// - The touch goes to the topmost candidate with touch listeners; when no listener reports it
//   handled, to the next candidate beneath, and so on; last to the app-wide touch listeners.
// - Touch focus is one object per touch id: while set, every later phase of that touch goes to
//   that object only. "ended" and "cancelled" release it. A touch whose focus owner has left
//   the stage is dropped until it ends. A second "began" on an id that never ended first sends
//   "cancelled" for the old touch to the object that held it.
// - Taps: a press and release within kTapMaxPressMs and kTapSlopShare of the content width
//   give a tap event right after the touch's "ended". A tap that ends within kDoubleTapMs of
//   the previous tap and within kDoubleTapSlopShare of its place counts one more (2 = double
//   tap). Taps propagate like touches, through tap listeners, then to app-wide tap listeners.
// - Multitouch is off by default: then only the first finger down is delivered until it is
//   lifted; the others are ignored entirely.
// Keys go to every app-wide key listener in the order they were added; the key counts as
// handled (the platform then skips its default action) when any of them returns true. A key
// filter (the engine's keyboard focus) hears each key first; a key it takes goes no further.
// Wheel turns go to the app-wide wheel listeners in the order added until one handles them.
// App-wide listeners may belong to an owner (a scene, an object): once it is gone they are
// dropped uncalled, and removeOwner ends them at once.
// Custom events go through the app-wide event bus (EventBus.h), which the input holds still
// while any of its dispatches runs.
//
// Nothing changes a list while it is walked: a listener added during a dispatch is first called
// by the next one; one removed during a dispatch is not called again, not even later in the
// same dispatch (it stays in the list until the dispatch ends). Work handed to whenIdle() from
// inside a dispatch (scene changes, for one) runs right after it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/Group.h"
#include "engine/input/EventBus.h"
#include "engine/input/ListenerList.h"
#include "engine/timing/Clock.h"
#include "engine/timing/Owner.h"

namespace eng {

enum class KeyPhase { Down, Up };

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;  // the Windows / Command key
};

struct KeyEvent {
  std::string name;  // lower-case: "a", "7", "back" (Escape / Android back), "left", ...
  KeyPhase phase = KeyPhase::Down;
  KeyModifiers modifiers{};
  bool escape = false;  // the desktop's Escape key (named "back", as it acts as the back key)
};

using KeyListener = std::function<bool(const KeyEvent&)>;

// A turn of the mouse wheel or a pinch on a trackpad, at the pointer. notches > 0 is away from
// the user (wheel up, fingers spreading), < 0 towards; smooth devices give fractions.
struct WheelEvent {
  Point pos;  // content coordinates
  float notches = 0;
};
using WheelListener = std::function<bool(const WheelEvent&)>;

inline constexpr double kTapMaxPressMs = 500;
inline constexpr double kDoubleTapMs = 500;
inline constexpr float kTapSlopShare = 0.03f;        // of the content width
inline constexpr float kDoubleTapSlopShare = 0.06f;  // of the content width

class Input {
 public:
  Input(Group& stage, const Clock& clock, float contentWidth);

  // Touch from the platform or the harness.
  void touch(int id, TouchPhase phase, Point pos);
  bool key(const std::string& name, KeyPhase phase);
  // Goes to the app-wide wheel listeners in the order added; true when one handled it.
  bool wheel(Point pos, float notches);
  bool key(const KeyEvent& event);

  // Focus: object receives every later phase of touch id; nullptr releases.
  void setFocus(DisplayObject* object, int id);
  DisplayObject* focus(int id) const;
  // Takes over touch id for object: the previous focus owner (if another object) gets
  // "cancelled" first, and no tap follows the touch. For scrolling containers that claim a
  // child's touch once it moves past a threshold.
  void stealFocus(DisplayObject* object, int id);

  void setMultitouch(bool on);
  bool multitouchEnabled() const { return multitouch_; }
  bool touchActive(int id) const { return touches_.count(id) != 0; }

  // App-wide listeners, called after every object passed on the event.
  ListenerId addTouchListener(TouchListener listener, Owner owner = {});
  ListenerId addTapListener(TapListener listener, Owner owner = {});
  ListenerId addKeyListener(KeyListener listener, Owner owner = {});
  ListenerId addWheelListener(WheelListener listener, Owner owner = {});
  ListenerId addEventListener(const std::string& name, EventListener listener, Owner owner = {});
  bool removeListener(ListenerId id);
  // Hears every key before the listeners; when it returns true none of them hears the key.
  void setKeyFilter(KeyListener filter) { keyFilter_ = std::move(filter); }
  int removeOwner(const Owner& owner);  // returns how many were removed
  void clearListeners();                // every app-wide listener (the engine's shutdown)

  void dispatchEvent(const std::string& name, const nlohmann::json& payload);
  void dispatchEvent(const std::string& name);  // with a null payload

  // Objects under a content point, topmost first, that are candidates for touches.
  std::vector<std::shared_ptr<DisplayObject>> hitTest(Point pos) const;

  // Runs fn now, or right after the dispatch in progress.
  void whenIdle(std::function<void()> fn);
  bool dispatching() const { return depth_ > 0; }

  // Counts every dispatched event; the engine uses it to know a redraw is due.
  std::uint64_t eventCount() const { return events_; }

 private:
  struct TouchState {
    Point start;
    Point last;
    double startTime = 0;
    std::weak_ptr<DisplayObject> focus;
    std::weak_ptr<DisplayObject> lastHandler;  // took the latest phase
    bool focused = false;                      // focus was set (owner may since have gone)
    bool noTap = false;                        // cancelled or stolen: no tap at the end
  };
  struct LastTap {
    Point pos;
    double time = 0;
    int count = 0;
  };
  // One app-wide listener of any kind; each dispatch walks the list for its own kind.
  using AppListener = std::variant<TouchListener, TapListener, KeyListener, WheelListener>;

  ListenerId addListener(AppListener listener, Owner owner);
  // The first app-wide listener of its kind that handles the event.
  template <class Listener, class Event>
  bool firstToHandle(Event& event);
  void enter();
  void leave();
  bool deliverTouch(TouchEvent& event);
  bool deliverTap(TapEvent& event);
  bool appTouch(TouchEvent& event);
  bool appTap(TapEvent& event);
  void collectHits(const std::shared_ptr<DisplayObject>& object, const Affine& parentToContent,
                   Point contentPos, bool shown,
                   std::vector<std::shared_ptr<DisplayObject>>& out) const;
  bool onStage(const DisplayObject* object) const;

  Group& stage_;
  const Clock& clock_;
  float contentWidth_;
  bool multitouch_ = false;
  std::optional<int> primary_;  // the one finger delivered while multitouch is off
  std::map<int, TouchState> touches_;
  LastTap lastTap_;
  ListenerList<AppListener> listeners_;
  EventBus bus_;
  KeyListener keyFilter_;
  std::vector<std::function<void()>> idleWork_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
  std::uint64_t events_ = 0;
};

}  // namespace eng
