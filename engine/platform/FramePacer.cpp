#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace eng {

FramePacer::FramePacer(double periodMs) : periodMs_(std::max(1.0, periodMs)) {}

double FramePacer::msUntilFrame(double nowMs) const {
  if (!started_) return 0;
  double left = nextMs_ - nowMs;
  return left <= kEarlyMs ? 0 : left;
}

void FramePacer::frameStarted(double nowMs) {
  // On the grid while the frame is less than a period late; otherwise a new grid from now.
  if (started_ && nowMs - nextMs_ < periodMs_) {
    nextMs_ += periodMs_;
  } else {
    nextMs_ = nowMs + periodMs_;
  }
  started_ = true;
}

double framePeriodMs(int refreshHz) {
  if (refreshHz < 24 || refreshHz > 500) return 1000.0 / 60.0;
  return 1000.0 / refreshHz;
}

}  // namespace eng
