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
// with the time it arrived at, not the time of the last frame. In a browser, where nothing may
// block, the page calls one turn per display frame instead; it still draws only when
// something changed.
#include <SDL.h>

#include <chrono>
#include <functional>
#include <vector>

#include "engine/platform/EventTranslator.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PlatformWindow.h"

namespace eng {

class Engine;

// How a turn of the loop gathers its input.
enum class TurnWait {
  UntilWork,           // sleeps until input arrives, the next frame is due or a timer is
  OncePerDisplayFrame  // takes what has arrived and returns; the caller calls it once a frame
};

class PlatformLoop {
 public:
  PlatformLoop(Engine& engine, PlatformWindow& window, EventTranslator& translator);

  // Runs until the window is closed or the app asks to quit. onFrameShown runs after each
  // presented frame (the launcher times its first frame with it). In a browser it hands the
  // loop to the page, which turns it once per display frame, and never returns: the caller's
  // stack, and all it holds, stays as it is.
  void run(const std::function<void()>& onFrameShown = {});
  // One turn of the loop: gathers the input, brings the clock up to now, dispatches, and draws
  // when something changed and the frame is due. False once the app asked to quit (the loop
  // may still be turned: a page cannot close itself, so the browser goes on turning it).
  bool turn(TurnWait wait, const std::function<void()>& onFrameShown = {});

  // Dispatches one platform event to the engine; false for a quit.
  bool dispatch(const PlatformEvent& event);
  void refreshGeometry();
  const Viewport& viewport() const { return translator_.viewport(); }

 private:
  using Clock = std::chrono::steady_clock;
  bool wantsFrame() const;
  double msNow() const;
  int waitTimeoutMs(double nowMs) const;

  Engine& engine_;
  PlatformWindow& window_;
  EventTranslator& translator_;
  FramePacer pacer_;
  bool redraw_ = true;
  bool f11Held_ = false;
  Clock::time_point origin_;
  Clock::time_point lastAdvance_;
  std::vector<SDL_Event> pending_;
};

}  // namespace eng
