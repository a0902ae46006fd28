#include "engine/timing/FrameCallbacks.h"

#include <algorithm>

namespace eng {

FrameId FrameCallbacks::add(FrameCallback fn) {
  const FrameId id = nextId_++;
  entries_.push_back({id, std::move(fn)});
  // Added while running: the entry sits past the end the running loop walks to.
  return id;
}

bool FrameCallbacks::remove(FrameId id) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [id](const Entry& e) { return e.id == id && !e.removed; });
  if (it == entries_.end()) return false;
  if (running_) {
    it->removed = true;
  } else {
    entries_.erase(it);
  }
  return true;
}

bool FrameCallbacks::empty() const {
  return std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
}

void FrameCallbacks::run(double nowMs) {
  if (running_) return;
  running_ = true;
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].removed) continue;
    FrameCallback fn = entries_[i].fn;  // a copy: the vector may grow while it runs
    if (fn) fn(nowMs);
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace eng
