#pragma once
// One-shot timers on the virtual clock.
//
// Due timers fire in order of their due time, ties in order of creation. A timer created from
// inside a timer callback whose due time has already been reached does not fire in the same
// step: it waits for the next step (the next frame), so a callback that re-arms itself with a
// zero delay never loops.
//
// A timer may belong to an owner (a scene, a display object): once the owner is gone the timer
// is dropped unfired.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/timing/Clock.h"
#include "engine/timing/Owner.h"

namespace eng {

using TimerId = std::uint64_t;  // 0 is never a timer

class Timers {
 public:
  explicit Timers(Clock& clock) : clock_(clock) {}

  // Calls fn once, delayMs from now (negative counts as 0).
  TimerId after(double delayMs, std::function<void()> fn, Owner owner = {});
  // The same for a callback that changes nothing shown (it writes a file, say): its firing
  // does not count as a change, so it does not wake a frame.
  TimerId afterWithoutRedraw(double delayMs, std::function<void()> fn, Owner owner = {});
  // Stops a pending timer; false when it already fired, was cancelled or never existed.
  bool cancel(TimerId id);
  void cancelAll();
  int cancelOwner(const Owner& owner);  // returns how many were stopped
  bool pending(TimerId id) const;
  std::size_t size() const { return timers_.size(); }

  // The earliest due time among the timers that may fire in this step.
  std::optional<double> nextDue() const;
  // Fires, in order, every eligible timer due at or before the clock's time. Returns how many
  // of them may have changed what is shown (all but those made by afterWithoutRedraw).
  int fireDue();
  // Fires, in due order, each timer that was due at or before the clock's time when called,
  // once; timers they make wait for a later step even when already due. For catching up
  // after a stall. Returns what fireDue returns.
  int fireOverdueOnce();
  // Starts a new step: timers held back by the rule above become eligible.
  void beginStep();

 private:
  struct Timer {
    std::function<void()> fn;
    Owner owner;
    bool heldBack = false;
    bool redraws = true;
  };
  TimerId add(double delayMs, std::function<void()> fn, Owner owner, bool redraws);
  // Key: (due time, creation sequence), so iteration order is the firing order.
  using Key = std::pair<double, TimerId>;
  Clock& clock_;
  std::map<Key, Timer> timers_;
  std::map<TimerId, double> dueOf_;
  TimerId nextId_ = 1;
  bool firing_ = false;

  // Takes the timer out of the lists, then calls it unless its owner has gone; true when it
  // was called and may have changed what is shown.
  bool takeAndFire(std::map<Key, Timer>::iterator it);
};

}  // namespace eng
