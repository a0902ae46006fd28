#include "engine/timing/Timers.h"

#include <algorithm>

namespace eng {

TimerId Timers::after(double delayMs, std::function<void()> fn) {
  const TimerId id = nextId_++;
  const double due = clock_.now() + std::max(0.0, delayMs);
  // Created by a callback of this step for a time already reached: wait for the next step.
  const bool heldBack = firing_ && due <= clock_.now();
  timers_.emplace(Key{due, id}, Timer{std::move(fn), heldBack});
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

int Timers::fireDue() {
  int fired = 0;
  const bool outer = !firing_;
  firing_ = true;
  for (;;) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [](const auto& e) { return !e.second.heldBack; });
    if (it == timers_.end() || it->first.first > clock_.now()) break;
    std::function<void()> fn = std::move(it->second.fn);
    dueOf_.erase(it->first.second);
    timers_.erase(it);
    ++fired;
    if (fn) fn();
  }
  if (outer) firing_ = false;
  return fired;
}

}  // namespace eng
