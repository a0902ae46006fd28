#pragma once
// Transitions: numeric properties of display objects (or any float through a getter and a
// setter) move from their value when the transition starts to a target value over a duration,
// eased. A transition without delay starts when it is made; a delayed one takes its start
// values when its delay has run out. Two transitions of one property both write it; the one
// made later writes last in each step.
//
// A transition holds its object weakly: once nobody else holds the object, its transitions
// simply end (no completion call). A transition with no duration and no delay reaches its end
// values at once, in the call that creates it, and calls onComplete there. Cancelling leaves
// the properties where they are and never calls onComplete.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/timing/Clock.h"
#include "engine/timing/Easing.h"

namespace eng {

using TransitionId = std::uint64_t;  // 0 is never a transition

// Any float: get reads the current value at start, set writes each step.
struct TweenProperty {
  std::function<float()> get;
  std::function<void(float)> set;
  float to = 0;
};

struct TransitionOptions {
  double time = 500;  // ms
  double delay = 0;   // ms before the start
  Easing easing = easing::linear;
  std::function<void()> onComplete;
  std::optional<float> x, y, xScale, yScale, rotation, alpha;
  std::vector<TweenProperty> extra;
};

// A TweenProperty over a float field of a display object type, holding the object weakly.
template <typename T>
TweenProperty tweenField(const std::shared_ptr<T>& object, float T::*field, float to) {
  std::weak_ptr<T> weak = object;
  return {[weak, field] {
            auto o = weak.lock();
            return o ? (*o).*field : 0.0f;
          },
          [weak, field](float v) {
            if (auto o = weak.lock()) (*o).*field = v;
          },
          to};
}

// A TweenProperty through an object's getter and setter (shape sizes: &ShapeObject::width,
// &ShapeObject::setWidth), holding the object weakly.
template <typename T, typename Base>
TweenProperty tweenVia(const std::shared_ptr<T>& object, float (Base::*getter)() const,
                       void (Base::*setter)(float), float to) {
  std::weak_ptr<T> weak = object;
  return {[weak, getter] {
            auto o = weak.lock();
            return o ? ((*o).*getter)() : 0.0f;
          },
          [weak, setter](float v) {
            if (auto o = weak.lock()) ((*o).*setter)(v);
          },
          to};
}

class Transitions {
 public:
  explicit Transitions(Clock& clock) : clock_(clock) {}

  // Moves the object's named properties to the given values. A null object is allowed when
  // only extra properties are given (they then live as long as the transition).
  TransitionId to(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);
  // Same, with the object's current values as the end and the given values as the start.
  TransitionId from(const std::shared_ptr<DisplayObject>& object, TransitionOptions options);

  bool cancel(TransitionId id);
  void cancelAll();
  int cancelFor(const DisplayObject* object);  // returns how many were cancelled
  bool running(TransitionId id) const;
  bool empty() const { return active_.empty() && added_.empty(); }
  std::size_t size() const { return active_.size() + added_.size(); }

  // Moves every transition to the clock's time; completions run after all values are set.
  // Returns true when some property changed or a transition ended.
  bool step();

 private:
  struct Channel {
    float DisplayObject::*field = nullptr;  // a named property, or
    TweenProperty custom;                   // a free one
    float from = 0;
    float to = 0;
  };
  struct Running {
    TransitionId id = 0;
    std::weak_ptr<DisplayObject> object;
    bool hasObject = false;
    double start = 0;
    double time = 0;
    Easing easing;
    std::function<void()> onComplete;
    std::vector<Channel> channels;
    bool started = false;
    bool done = false;
  };
  static void apply(Running& r, DisplayObject* object, float eased);
  void begin(Running& r, DisplayObject* object);

  Clock& clock_;
  std::vector<Running> active_;
  std::vector<Running> added_;  // created during a step; join after it
  TransitionId nextId_ = 1;
  bool stepping_ = false;
};

}  // namespace eng
