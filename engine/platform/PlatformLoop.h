#pragma once
// The main loop of a real window. Each turn: wait for input (or the next frame, or the next
// timer), bring the engine's clock up to the present, dispatch the input, draw when something
// changed, present.
//
// Idle (nothing animating, no timer pending) the loop sleeps in SDL_WaitEvent and costs no CPU;
// with a timer pending it sleeps until the timer is due; while something animates it draws at
// the display's refresh (60 frames a second where the rate is unknown), each frame timed from
// the start of the one before (vsync, where the renderer has it, holds the present to the
// display's own beat). Timers and transitions run on
// this thread only. The clock is advanced before input is dispatched, so a touch is stamped
// with the time it arrived at, not the time of the last frame.
#include <functional>

#include "engine/platform/EventTranslator.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PlatformWindow.h"

namespace eng {

class Engine;

class PlatformLoop {
 public:
  PlatformLoop(Engine& engine, PlatformWindow& window, EventTranslator& translator);

  // Runs until the window is closed or the app asks to quit. onFrameShown runs after each
  // presented frame (the launcher times its first frame with it).
  void run(const std::function<void()>& onFrameShown = {});

  // Dispatches one platform event to the engine; false for a quit.
  bool dispatch(const PlatformEvent& event);
  void refreshGeometry();
  const Viewport& viewport() const { return translator_.viewport(); }

 private:
  bool wantsFrame() const;
  int waitTimeoutMs(double nowMs) const;

  Engine& engine_;
  PlatformWindow& window_;
  EventTranslator& translator_;
  FramePacer pacer_;
  bool redraw_ = true;
};

}  // namespace eng
