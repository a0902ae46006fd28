/*
 * Fires one-shot callbacks by due time on a shared clock. timers_ holds them sorted by due time
 * and id, and dueOf_ gives the due time for an id, so a change to one map must be matched in the
 * other. Timers held back during a step are passed over by fireDue until beginStep releases them.
 */
#include "engine/timing/Timers.h"

#include <algorithm>
#include <vector>

namespace eng {

TimerId Timers::after(double delayMs, std::function<void()> fn, Owner owner) {
  return add(delayMs, std::move(fn), std::move(owner), true);
}

TimerId Timers::afterWithoutRedraw(double delayMs, std::function<void()> fn, Owner owner) {
  return add(delayMs, std::move(fn), std::move(owner), false);
}

TimerId Timers::add(double delayMs, std::function<void()> fn, Owner owner, bool redraws) {
  const TimerId id = nextId_++;
  const double due = clock_.now() + std::max(0.0, delayMs);
  // Created by a callback of this step for a time already reached: wait for the next step.
  const bool heldBack = firing_ && due <= clock_.now();
  timers_.emplace(Key{due, id}, Timer{std::move(fn), std::move(owner), heldBack, redraws});
  dueOf_.emplace(id, due);
  return id;
}

bool Timers::cancel(TimerId id) {
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return false;
  timers_.erase(Key{it->second, id});
  dueOf_.erase(it);
  return true;
}

void Timers::cancelAll() {
  timers_.clear();
  dueOf_.clear();
}

int Timers::cancelOwner(const Owner& owner) {
  if (!hasOwner(owner)) return 0;
  int n = 0;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (sameOwner(it->second.owner, owner)) {
      dueOf_.erase(it->first.second);
      it = timers_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

bool Timers::pending(TimerId id) const { return dueOf_.count(id) != 0; }

std::optional<double> Timers::nextDue() const {
  for (const auto& [key, timer] : timers_) {
    if (!timer.heldBack) return key.first;
  }
  return std::nullopt;
}

void Timers::beginStep() {
  for (auto& entry : timers_) entry.second.heldBack = false;
}

// Both map entries go before the call, so the callback can add or cancel timers without disturbing
// this one, and cancelling its own id returns false.
bool Timers::takeAndFire(std::map<Key, Timer>::iterator it) {
  std::function<void()> fn = std::move(it->second.fn);
  const bool gone = ownerGone(it->second.owner);
  const bool redraws = it->second.redraws;
  dueOf_.erase(it->first.second);
  timers_.erase(it);
  if (gone || !fn) return false;
  fn();
  return redraws;
}

int Timers::fireDue() {
  int fired = 0;
  // Only the outermost call clears firing_, so a nested call from a callback leaves the hold-back
  // rule on for the rest of the outer one.
  const bool outer = !firing_;
  firing_ = true;
  for (;;) {
    // The search starts afresh each round because a callback may have changed the map, and
    // held-back timers can sit at its front.
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [](const auto& e) { return !e.second.heldBack; });
    if (it == timers_.end() || it->first.first > clock_.now()) break;
    if (takeAndFire(it)) ++fired;
  }
  if (outer) firing_ = false;
  return fired;
}

int Timers::fireOverdueOnce() {
  // The list is taken first: what the callbacks add waits (a zero delay is held back for the
  // next step), however early it is due.
  std::vector<Key> due;
  for (const auto& [key, timer] : timers_) {
    if (key.first <= clock_.now()) due.push_back(key);
  }
  int fired = 0;
  const bool outer = !firing_;
  firing_ = true;
  for (const Key& key : due) {
    auto it = timers_.find(key);
    if (it == timers_.end()) continue;  // cancelled by an earlier callback
    if (takeAndFire(it)) ++fired;
  }
  if (outer) firing_ = false;
  return fired;
}

}  // namespace eng
