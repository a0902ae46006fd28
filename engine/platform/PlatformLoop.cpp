#include "engine/platform/PlatformLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/app/Engine.h"

namespace eng {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

}  // namespace

PlatformLoop::PlatformLoop(Engine& engine, PlatformWindow& window, EventTranslator& translator)
    : engine_(engine), window_(window), translator_(translator) {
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
      break;
    case PlatformEvent::Kind::Redraw:
      redraw_ = true;
      break;
    case PlatformEvent::Kind::Quit:
      return false;
  }
  return true;
}

int PlatformLoop::waitTimeoutMs(double msSinceFrame) const {
  std::optional<double> wait;
  if (engine_.isAnimating()) wait = std::max(0.0, kFrameMs - msSinceFrame);
  if (std::optional<double> timer = engine_.msUntilNextTimer()) {
    wait = wait ? std::min(*wait, *timer) : *timer;
  }
  if (engine_.needsRedraw() || redraw_) wait = 0;
  if (!wait) return -1;  // nothing to do until input arrives
  // Round up: waking a little late fires the timer on the next turn; waking early would spin.
  return static_cast<int>(std::ceil(std::max(0.0, *wait)));
}

void PlatformLoop::run(const std::function<void()>& onFrameShown) {
  using Clock = std::chrono::steady_clock;
  auto msBetween = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  Clock::time_point lastAdvance = Clock::now();
  Clock::time_point lastFrame = lastAdvance;
  std::vector<SDL_Event> pending;
  bool running = true;

  while (running) {
    pending.clear();
    SDL_Event event;
    int timeout = waitTimeoutMs(msBetween(lastFrame, Clock::now()));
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

    if (engine_.needsRedraw() || redraw_) {
      redraw_ = false;
      window_.drawFrame(engine_, translator_.viewport());
      SDL_RenderPresent(window_.renderer());
      lastFrame = Clock::now();
      if (onFrameShown) onFrameShown();
    }
  }
}

}  // namespace eng
