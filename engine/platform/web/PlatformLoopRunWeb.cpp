#include <emscripten.h>

#include "engine/platform/PlatformLoop.h"

namespace eng {
namespace {

PlatformLoop* pageLoop = nullptr;
std::function<void()> pageFrameShown;

}  // namespace

// A page may not block: the browser calls one turn per display frame (requestAnimationFrame).
// A quit is not followed, as a page cannot close itself; the app goes on running.
void PlatformLoop::run(const std::function<void()>& onFrameShown) {
  pageLoop = this;
  pageFrameShown = onFrameShown;
  emscripten_set_main_loop([] { pageLoop->turn(TurnWait::OncePerDisplayFrame, pageFrameShown); }, 0,
                           1);
}

}  // namespace eng
