#include "engine/platform/PlatformLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/app/Engine.h"

namespace eng {

PlatformLoop::PlatformLoop(Engine& engine, PlatformWindow& window, EventTranslator& translator)
    : engine_(engine),
      window_(window),
      translator_(translator),
      pacer_(framePeriodMs(window.refreshRate())) {
  refreshGeometry();
}

void PlatformLoop::refreshGeometry() {
  int ww = 0;
  int wh = 0;
  int pw = 0;
  int ph = 0;
  window_.size(ww, wh, pw, ph);
  translator_.setWindowGeometry(ww, wh, pw, ph);
  redraw_ = true;
}

bool PlatformLoop::dispatch(const PlatformEvent& event) {
  switch (event.kind) {
    case PlatformEvent::Kind::Touch:
      engine_.touch(event.touchId, event.phase, event.pos);
      break;
    case PlatformEvent::Kind::Key: {
      KeyPhase phase = event.keyDown ? KeyPhase::Down : KeyPhase::Up;
      KeyEvent key;
      key.name = event.key;
      key.phase = phase;
      key.modifiers = event.modifiers;
      key.escape = event.escape;
      bool handled = engine_.key(key);
      // The back key's default, as on a phone: releasing it unhandled leaves the app.
      if (!handled && event.key == "back" && phase == KeyPhase::Up) return false;
      break;
    }
    case PlatformEvent::Kind::Wheel:
      engine_.wheel(event.pos, event.notches);
      break;
    case PlatformEvent::Kind::Resized:
      refreshGeometry();
      engine_.requestWholeRedraw();
      break;
    case PlatformEvent::Kind::Redraw:
      redraw_ = true;
      engine_.requestWholeRedraw();
      break;
    case PlatformEvent::Kind::Quit:
      return false;
  }
  return true;
}

bool PlatformLoop::wantsFrame() const {
  return engine_.isAnimating() || engine_.needsRedraw() || redraw_;
}

int PlatformLoop::waitTimeoutMs(double nowMs) const {
  std::optional<int> wait;
  // A frame's wait is rounded down: the pacer takes a frame that is due within a millisecond.
  if (wantsFrame()) wait = static_cast<int>(std::floor(pacer_.msUntilFrame(nowMs)));
  if (std::optional<double> timer = engine_.msUntilNextTimer()) {
    // Round up: waking a little late fires the timer on the next turn; waking early would spin.
    int timerWait = static_cast<int>(std::ceil(std::max(0.0, *timer)));
    wait = wait ? std::min(*wait, timerWait) : timerWait;
  }
  return wait ? std::max(0, *wait) : -1;  // -1: nothing to do until input arrives
}

void PlatformLoop::run(const std::function<void()>& onFrameShown) {
  using Clock = std::chrono::steady_clock;
  auto msBetween = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  const Clock::time_point origin = Clock::now();
  auto msNow = [&] { return msBetween(origin, Clock::now()); };
  Clock::time_point lastAdvance = origin;
  std::vector<SDL_Event> pending;
  bool running = true;

  while (running) {
    pending.clear();
    SDL_Event event;
    int timeout = waitTimeoutMs(msNow());
    bool got =
        timeout < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeout) == 1;
    if (got) {
      pending.push_back(event);
      while (SDL_PollEvent(&event) == 1) pending.push_back(event);
    }

    Clock::time_point now = Clock::now();
    engine_.advance(msBetween(lastAdvance, now));
    lastAdvance = now;

    InputState state{engine_.multitouchEnabled(), SDL_GetModState()};
    for (const SDL_Event& e : pending) {
      for (const PlatformEvent& p : translator_.translate(e, state)) {
        if (running) running = dispatch(p);  // nothing more reaches the app after a quit
      }
      state.multitouch = engine_.multitouchEnabled();  // a handler may switch it
    }
    if (!running) break;

    // Input and timers are handled as they come; drawing waits for the frame's turn, so a
    // burst of input events costs one frame, not one each.
    if ((engine_.needsRedraw() || redraw_) && pacer_.msUntilFrame(msNow()) == 0) {
      redraw_ = false;
      pacer_.frameStarted(msNow());
      window_.drawFrame(engine_, translator_.viewport());
      window_.present(engine_);
      if (onFrameShown) onFrameShown();
    }
  }
}

}  // namespace eng
