#include "engine/platform/PlatformLoop.h"

namespace eng {

// The desktop's loop: each turn sleeps until there is something to do.
void PlatformLoop::run(const std::function<void()>& onFrameShown) {
  while (turn(TurnWait::UntilWork, onFrameShown)) {
  }
}

}  // namespace eng
