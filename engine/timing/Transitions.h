#pragma once
// Transitions: numeric properties of display objects (or any float through a getter and a
// setter) move from their value when the transition starts to a target value over a duration,
// eased. A transition without delay starts when it is made; a delayed one takes its start
// values when its delay has run out.
//
// The newest start wins: when a transition starts, it takes over each of its properties from
// every transition of the same property that started before it. A transition that has lost
// all its properties that way is cancelled (no completion). So an instant change made after a
// fade has started holds, and a fade chained after another by a delay takes over when it
// begins. Free properties (TweenProperty) take part when they name their target (tweenField,
// tweenVia do).
//
// A transition holds its object weakly: once nobody else holds the object, its transitions
// simply end (no completion call); the same holds for one whose owner is gone. A transition
// with no duration and no delay reaches its end values at once, in the call that creates it,
// and calls onComplete there. Cancelling leaves the properties where they are and never calls
// onComplete, also when the transition ended in the step that is running its completions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/timing/Clock.h"
#include "engine/timing/Easing.h"
#include "engine/timing/Owner.h"

namespace eng {

using TransitionId = std::uint64_t;  // 0 is never a transition

// Which property a channel writes: the address of its float, or an object with a slot number
// for one reached through a setter. Equal targets are the same property.
struct PropertyTarget {
  const void* object = nullptr;  // null: an anonymous property, never taken over
  std::size_t slot = 0;
  bool operator==(const PropertyTarget&) const = default;
};

// Any float: get reads the current value at start, set writes each step.
struct TweenProperty {
  std::function<float()> get{};
  std::function<void(float)> set{};
  float to = 0;
  PropertyTarget target{};
};

struct TransitionOptions {
  double time = 500;  // ms
  double delay = 0;   // ms before the start
  Easing easing = easing::linear;
  std::function<void()> onComplete{};
  // Called in every step of the running transition, after its values are written, with the
  // eased progress (1 in the last step).
  std::function<void(float progress)> onStep{};
  std::optional<float> x{}, y{}, xScale{}, yScale{}, rotation{}, alpha{};
  std::vector<TweenProperty> extra{};
  std::string tag{};  // cancelTag(tag) ends every running transition with it
  Owner owner{};      // ends with its owner (a scene, an object); cancelOwner(owner) ends them
  // The engine's own transitions (scene changes): cancelAll() leaves them running.
  bool system = false;
};

// A TweenProperty over a float field of a display object type, holding the object weakly.
template <typename T>
TweenProperty tweenField(const std::shared_ptr<T>& object, float T::*field, float to) {
  std::weak_ptr<T> weak = object;
  PropertyTarget target{object ? &((*object).*field) : nullptr, 0};
  return {[weak, field] {
            auto o = weak.lock();
            return o ? (*o).*field : 0.0f;
          },
          [weak, field](float v) {
            if (auto o = weak.lock()) (*o).*field = v;
          },
          to, target};
}

// A TweenProperty through an object's getter and setter (shape sizes: &ShapeObject::width,
// &ShapeObject::setWidth), holding the object weakly.
template <typename T, typename Base>
TweenProperty tweenVia(const std::shared_ptr<T>& object, float (Base::*getter)() const,
                       void (Base::*setter)(float), float to) {
  std::weak_ptr<T> weak = object;
  // The setter identifies the property; its bits make the slot (never 0).
  std::size_t slot = 1;
  unsigned char bits[sizeof setter];
  std::memcpy(bits, &setter, sizeof setter);
  for (unsigned char b : bits) slot = slot * 131 + b;
  PropertyTarget target{object.get(), slot | 1};
  return {[weak, getter] {
            auto o = weak.lock();
            return o ? ((*o).*getter)() : 0.0f;
          },
          [weak, setter](float v) {
            if (auto o = weak.lock()) ((*o).*setter)(v);
          },
          to, target};
}

class Transitions {
 public:
  explicit Transitions(Clock& clock) : clock_(clock) {}

  // Moves the object's named properties to the given values. A null object is allowed when
  // only extra properties are given (they then live as long as the transition).
  TransitionId to(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);
  // Same, with the object's current values as the end and the given values as the start.
  TransitionId from(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);

  // Each returns whether (or how many) transitions it stopped; a transition whose completion
  // is still to run in this step counts, and its completion then never runs.
  bool cancel(TransitionId id);
  int cancelAll();  // every transition of the app; the system ones run on
  int cancelFor(const DisplayObject* object);
  int cancelTag(const std::string& tag);
  int cancelOwner(const Owner& owner);
  void clear();  // every transition, system ones too (the engine's shutdown)
  bool running(TransitionId id) const;
  bool empty() const { return size() == 0; }
  std::size_t size() const;

  // Moves every transition to the clock's time; completions run after all values are set.
  // Returns true when some property changed or a transition ended.
  bool step();

 private:
  struct Channel {
    float DisplayObject::*field = nullptr;  // a named property, or
    TweenProperty custom;                   // a free one
    float from = 0;
    float to = 0;
    PropertyTarget target;
    bool taken = false;  // a newer transition writes this property now
  };
  struct Running {
    TransitionId id = 0;
    std::weak_ptr<DisplayObject> object;
    bool hasObject = false;
    Owner owner;
    std::string tag;
    bool system = false;
    double start = 0;
    double time = 0;
    Easing easing;
    std::function<void()> onComplete;
    std::function<void(float)> onStep;
    std::vector<Channel> channels;
    bool started = false;
    bool done = false;
  };
  static void apply(Running& r, DisplayObject* object, float eased);
  void begin(Running& r, DisplayObject* object);
  void takeOver(const Running& newer);
  // Marks every live transition that matches; returns how many.
  int cancelWhere(const std::function<bool(const Running&)>& match);
  void runCompletions();

  Clock& clock_;
  std::vector<Running> active_;
  std::vector<Running> added_;       // created during a step; join after it
  std::vector<Running> completing_;  // ended in this step; completions still to run
  TransitionId nextId_ = 1;
  bool stepping_ = false;
};

}  // namespace eng
