#pragma once
// Callbacks run once per frame, after timers and transitions, with the frame's clock time.
// Adding or removing from inside a callback takes effect from the next frame. A callback with
// an owner is dropped once the owner is gone.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/timing/Owner.h"

namespace eng {

using FrameId = std::uint64_t;  // 0 is never a callback
using FrameCallback = std::function<void(double nowMs)>;

class FrameCallbacks {
 public:
  FrameId add(FrameCallback fn, Owner owner = {});
  bool remove(FrameId id);
  int removeOwner(const Owner& owner);  // returns how many were removed
  void clear();
  bool empty() const;
  void run(double nowMs);

 private:
  struct Entry {
    FrameId id;
    FrameCallback fn;
    Owner owner;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  FrameId nextId_ = 1;
  bool running_ = false;
};

}  // namespace eng
