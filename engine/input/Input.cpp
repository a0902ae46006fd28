/*
 * Turns touches, keys, wheel turns and named events into listener calls. Each dispatch runs
 * between enter() and leave(), which keep the listener lists still and make queued work wait for
 * the outermost dispatch to finish. A touch lives in touches_ from its began to its end; its
 * phases go to the focus owner if one is set, otherwise down the hit-test list and then to the
 * app-wide listeners. The release may add a tap, judged from the stored start and the previous
 * tap.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace eng {

namespace {

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

Input::Input(Group& stage, const Clock& clock, float contentWidth)
    : stage_(stage), clock_(clock), contentWidth_(contentWidth) {}

void Input::enter() {
  ++depth_;
  listeners_.hold();
  bus_.hold();
}

void Input::leave() {
  listeners_.release();
  bus_.release();
  // depth_ reaches 0 before the queue runs, so whenIdle() called directly from queued work runs at
  // once instead of being queued.
  if (--depth_ > 0) return;
  while (!idleWork_.empty()) {
    std::vector<std::function<void()>> work;
    // Swapping empties the member, so queuing more cannot disturb the vector being looped over.
    // With A and C queued, if A starts a dispatch whose listener queues B, that dispatch's own
    // leave() runs B before C.
    work.swap(idleWork_);
    for (auto& fn : work) fn();
  }
}

void Input::whenIdle(std::function<void()> fn) {
  if (depth_ > 0) {
    idleWork_.push_back(std::move(fn));
  } else {
    fn();
  }
}

ListenerId Input::addListener(AppListener listener, Owner owner) {
  // listeners_ and bus_ both draw ids from nextId_, so an id names one listener across the two and
  // removeListener() can try one, then the other.
  const ListenerId id = nextId_++;
  listeners_.add(id, std::move(listener), std::move(owner));
  return id;
}

ListenerId Input::addTouchListener(TouchListener listener, Owner owner) {
  return addListener(std::move(listener), std::move(owner));
}

ListenerId Input::addTapListener(TapListener listener, Owner owner) {
  return addListener(std::move(listener), std::move(owner));
}

ListenerId Input::addKeyListener(KeyListener listener, Owner owner) {
  return addListener(std::move(listener), std::move(owner));
}

ListenerId Input::addWheelListener(WheelListener listener, Owner owner) {
  return addListener(std::move(listener), std::move(owner));
}

ListenerId Input::addEventListener(const std::string& name, EventListener listener, Owner owner) {
  const ListenerId id = nextId_++;
  bus_.add(id, name, std::move(listener), std::move(owner));
  return id;
}

bool Input::removeListener(ListenerId id) { return listeners_.remove(id) || bus_.remove(id); }

int Input::removeOwner(const Owner& owner) {
  return listeners_.removeOwner(owner) + bus_.removeOwner(owner);
}

void Input::clearListeners() {
  listeners_.clear();
  bus_.clear();
}

template <class Listener, class Event>
bool Input::firstToHandle(Event& event) {
  bool handled = false;
  listeners_.walk([&](const AppListener& l) {
    const auto* fn = std::get_if<Listener>(&l);
    if (fn == nullptr) return false;
    if constexpr (std::is_same_v<Event, TouchEvent> || std::is_same_v<Event, TapEvent>) {
      event.target = nullptr;
    }
    // An empty std::function would throw when called, so it counts as not handling the event.
    handled = *fn && (*fn)(event);
    return handled;
  });
  return handled;
}

void Input::setMultitouch(bool on) { multitouch_ = on; }

void Input::setFocus(DisplayObject* object, int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;  // no such touch in progress
  it->second.focus = object != nullptr ? object->weak_from_this() : std::weak_ptr<DisplayObject>();
  // The flag is kept apart from the weak pointer so that an owner that has died still counts as
  // focus: touch() then drops the phase rather than hit-testing it.
  it->second.focused = object != nullptr;
}

DisplayObject* Input::focus(int id) const {
  auto it = touches_.find(id);
  if (it == touches_.end() || !it->second.focused) return nullptr;
  return it->second.focus.lock().get();
}

void Input::stealFocus(DisplayObject* object, int id) {
  auto it = touches_.find(id);
  if (it == touches_.end()) return;
  TouchState& st = it->second;
  // Without focus, the object that last handled a phase is the one with a press to cancel. The new
  // focus is stored before its listener runs, so the listener already sees the takeover.
  std::shared_ptr<DisplayObject> previous = st.focused ? st.focus.lock() : st.lastHandler.lock();
  st.focus = object != nullptr ? object->weak_from_this() : std::weak_ptr<DisplayObject>();
  st.focused = object != nullptr;
  st.noTap = true;
  if (previous && previous.get() != object) {
    TouchEvent cancel{id, TouchPhase::Cancelled, st.last, st.start, clock_.now(), nullptr};
    enter();
    ++events_;
    previous->dispatchTouch(cancel);
    leave();
  }
}

bool Input::onStage(const DisplayObject* object) const {
  for (const DisplayObject* o = object; o != nullptr; o = o->parent()) {
    if (o == &stage_) return true;
  }
  return false;
}

// Appends hits depth first, children before their group, which gives the topmost-first order that
// delivery relies on.
void Input::collectHits(const std::shared_ptr<DisplayObject>& object, const Affine& parentToContent,
                        Point contentPos, bool shown,
                        std::vector<std::shared_ptr<DisplayObject>>& out) const {
  const bool ownShown = object->isVisible && object->alpha > 0;
  const Affine toContent = object->localToParent().then(parentToContent);
  // An object squashed flat (a scale of 0) covers no area: neither it nor anything inside it
  // can be hit.
  const std::optional<Affine> toLocal = toContent.inverse();
  if (!toLocal) return;
  const Point local = toLocal->apply(contentPos);
  // isHitTestable overrides hiding only for the object that has it: under a hit-testable group at
  // alpha 0, a plain child gets shown as false and is no candidate.
  const bool candidate = (shown && ownShown) || object->isHitTestable;
  const auto* group = dynamic_cast<const Group*>(object.get());
  if (group != nullptr) {
    // A hidden or transparent group hides its subtree unless it is itself hit-testable.
    if (!ownShown && !object->isHitTestable) return;
    const size_t before = out.size();
    // Children outside a clipped group's rectangle are not drawn, so they are not hit.
    const bool clippedOut = group->clip && !group->clip->contains(local);
    const auto& children = group->children();
    for (auto it = children.rbegin(); it != children.rend() && !clippedOut; ++it) {
      collectHits(*it, toContent, contentPos, shown && ownShown, out);
    }
    // Growth of out shows that something inside was hit: if it went from 2 entries to 3, the group
    // becomes the fourth even when its own shape misses the point.
    const bool childHit = out.size() > before;
    if (childHit || (candidate && object->hitsLocal(local))) out.push_back(object);
    return;
  }
  if (candidate && object->hitsLocal(local)) out.push_back(object);
}

std::vector<std::shared_ptr<DisplayObject>> Input::hitTest(Point pos) const {
  std::vector<std::shared_ptr<DisplayObject>> out;
  const bool shown = stage_.isVisible && stage_.alpha > 0;
  if (!shown && !stage_.isHitTestable) return out;
  const Affine toContent = stage_.localToParent();
  const auto& children = stage_.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    collectHits(*it, toContent, pos, shown, out);
  }
  if (!out.empty()) {
    // The stage joins last, and only when something on it was hit; otherwise the touch goes
    // straight to the app-wide listeners.
    if (auto root = stage_.weak_from_this().lock()) out.push_back(root);
  }
  return out;
}

bool Input::appTouch(TouchEvent& event) { return firstToHandle<TouchListener>(event); }

bool Input::appTap(TapEvent& event) { return firstToHandle<TapListener>(event); }

bool Input::deliverTouch(TouchEvent& event) {
  // The list is fixed before the first listener runs, and its shared pointers keep the objects
  // alive while listeners change the tree.
  for (const auto& object : hitTest(event.pos)) {
    if (!object->hasTouchListeners()) continue;
    TouchEvent e = event;
    if (object->dispatchTouch(e)) {
      // Looked up again because the listener may have ended this touch.
      auto it = touches_.find(event.id);
      if (it != touches_.end()) it->second.lastHandler = object;
      return true;
    }
  }
  return appTouch(event);
}

bool Input::deliverTap(TapEvent& event) {
  for (const auto& object : hitTest(event.pos)) {
    if (!object->hasTapListeners()) continue;
    TapEvent e = event;
    if (object->dispatchTap(e)) return true;
  }
  return appTap(event);
}

void Input::touch(int id, TouchPhase phase, Point pos) {
  const double now = clock_.now();
  if (phase == TouchPhase::Began) {
    // An ignored finger gets no touches_ entry, which is what makes its later phases stop at the
    // check below.
    if (!multitouch_ && primary_ && *primary_ != id) return;  // a second finger: ignored
    if (!multitouch_) primary_ = id;
    auto stale = touches_.find(id);
    if (stale != touches_.end()) {
      // A new press on an id whose release never came: end the old touch for whoever held
      // it, so a pressed button does not stay pressed.
      std::shared_ptr<DisplayObject> holder =
          stale->second.focused ? stale->second.focus.lock() : stale->second.lastHandler.lock();
      TouchEvent cancel{id,     TouchPhase::Cancelled, stale->second.last, stale->second.start, now,
                        nullptr};
      // Erased before the cancel goes out, so the holder's listener finds the touch inactive.
      touches_.erase(stale);
      if (holder) {
        ++events_;
        enter();
        holder->dispatchTouch(cancel);
        leave();
      }
    }
    touches_[id] = TouchState{pos, pos, now, {}, {}, false, false};
  } else if (touches_.count(id) == 0) {
    return;  // never began (or an ignored finger)
  }
  const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;

  ++events_;
  enter();
  TouchState& st = touches_[id];
  st.last = pos;
  TouchEvent event{id, phase, pos, st.start, now, nullptr};
  if (st.focused) {
    // Focus: only the owner hears the rest of this touch; if it has left the stage (or is
    // gone), the touch is dropped.
    std::shared_ptr<DisplayObject> owner = st.focus.lock();
    if (owner && onStage(owner.get())) owner->dispatchTouch(event);
  } else {
    deliverTouch(event);
  }

  std::optional<TapEvent> tap;
  if (ends) {
    const TouchState done = touches_[id];
    // Removed before any tap is delivered, so a tap listener sees the touch as over and a new
    // finger can become primary.
    touches_.erase(id);
    if (primary_ == id) primary_.reset();
    const float slop = kTapSlopShare * contentWidth_;
    // With a content width of 320 the slop is 9.6: a release 9 units from the start after 500 ms
    // is still a tap, one 10 units away is not. The path between is not looked at.
    if (phase == TouchPhase::Ended && !done.noTap && now - done.startTime <= kTapMaxPressMs &&
        distance(pos, done.start) <= slop) {
      int count = 1;
      // A count of 0 means no tap yet, so the zeroed record cannot match. Taps at 1000, 1400 and
      // 1800 ms on one spot count 1, 2 and 3, each compared with the one before.
      if (lastTap_.count > 0 && now - lastTap_.time <= kDoubleTapMs &&
          distance(pos, lastTap_.pos) <= kDoubleTapSlopShare * contentWidth_) {
        count = lastTap_.count + 1;
      }
      lastTap_ = {pos, now, count};
      tap = TapEvent{count, pos, nullptr};
    }
  }
  if (tap) {
    ++events_;
    // Still inside the same enter() and leave(), so work queued during the ended phase waits until
    // the tap is delivered too.
    deliverTap(*tap);
  }
  leave();
}

bool Input::key(const std::string& name, KeyPhase phase) {
  KeyEvent event;
  event.name = name;
  event.phase = phase;
  return key(event);
}

bool Input::key(const KeyEvent& event) {
  ++events_;
  enter();
  bool handled = false;
  if (keyFilter_) {
    const KeyListener filter = keyFilter_;  // it may replace itself
    if (filter(event)) {
      // This early return needs its own leave() to balance enter(); otherwise idle work would
      // never run again.
      leave();
      return true;
    }
  }
  listeners_.walk([&](const AppListener& l) {
    const auto* fn = std::get_if<KeyListener>(&l);
    if (fn != nullptr && *fn && (*fn)(event)) handled = true;
    return false;  // every key listener hears the key
  });
  leave();
  return handled;
}

bool Input::wheel(Point pos, float notches) {
  ++events_;
  enter();
  WheelEvent event{pos, notches};
  // No hit-testing here: pos is only passed on for the listeners to use.
  const bool handled = firstToHandle<WheelListener>(event);
  leave();
  return handled;
}

void Input::dispatchEvent(const std::string& name, const nlohmann::json& payload) {
  ++events_;
  enter();
  bus_.dispatch(name, payload);
  leave();
}

void Input::dispatchEvent(const std::string& name) { dispatchEvent(name, nlohmann::json()); }

}  // namespace eng
