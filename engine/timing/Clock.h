#pragma once
// The virtual clock, in milliseconds since the engine started. Only the engine's advance step
// moves it; timers, transitions, touches and frame callbacks all read it.

namespace eng {

class Clock {
 public:
  double now() const { return now_; }
  void set(double ms) {
    if (ms > now_) now_ = ms;  // time never runs backwards
  }

 private:
  double now_ = 0;
};

}  // namespace eng
