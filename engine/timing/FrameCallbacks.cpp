/*
 * Keeps a list of callbacks and calls them in the order they were added. While run walks the list
 * nothing is erased: removals only mark entries, and run sweeps the marked ones out at the end.
 * That keeps its indices valid when callbacks add or remove others.
 */
#include "engine/timing/FrameCallbacks.h"

#include <algorithm>

namespace eng {

FrameId FrameCallbacks::add(FrameCallback fn, Owner owner) {
  const FrameId id = nextId_++;
  entries_.push_back({id, std::move(fn), std::move(owner)});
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

int FrameCallbacks::removeOwner(const Owner& owner) {
  if (!hasOwner(owner)) return 0;
  int n = 0;
  for (Entry& e : entries_) {
    if (!e.removed && sameOwner(e.owner, owner)) {
      e.removed = true;
      ++n;
    }
  }
  if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  return n;
}

void FrameCallbacks::clear() {
  for (Entry& e : entries_) e.removed = true;
  if (!running_) entries_.clear();
}

bool FrameCallbacks::empty() const {
  return std::none_of(entries_.begin(), entries_.end(),
                      [](const Entry& e) { return !e.removed && !ownerGone(e.owner); });
}

void FrameCallbacks::run(double nowMs) {
  // A nested run does nothing, since its sweep would shift the entries under the outer loop.
  if (running_) return;
  running_ = true;
  // The length is fixed here, so entries added meanwhile wait for the next run, while one marked
  // removed before its turn is skipped in this one.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].removed) continue;
    if (ownerGone(entries_[i].owner)) {
      entries_[i].removed = true;
      continue;
    }
    FrameCallback fn = entries_[i].fn;  // a copy: the vector may grow while it runs
    if (fn) fn(nowMs);
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace eng
