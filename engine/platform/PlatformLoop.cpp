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
      pacer_(framePeriodMs(window.refreshRate())),
      origin_(Clock::now()),
      lastAdvance_(origin_) {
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
      // F11's default: full screen on and off, once per press (repeats come as downs).
      if (event.key == "f11") {
        if (!handled && event.keyDown && !f11Held_) {
          window_.toggleFullscreen();
          refreshGeometry();
          engine_.requestWholeRedraw();
        }
        f11Held_ = event.keyDown;
      }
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
    case PlatformEvent::Kind::TexturesLost:
      redraw_ = true;
      engine_.releaseRenderer();  // the next draw makes every texture anew, and draws whole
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

double PlatformLoop::msNow() const {
  return std::chrono::duration<double, std::milli>(Clock::now() - origin_).count();
}

bool PlatformLoop::turn(TurnWait wait, const std::function<void()>& onFrameShown) {
  pending_.clear();
  SDL_Event event;
  bool got = false;
  if (wait == TurnWait::UntilWork) {
    const int timeout = waitTimeoutMs(msNow());
    got = timeout < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeout) == 1;
  } else {
    got = SDL_PollEvent(&event) == 1;
  }
  if (got) {
    pending_.push_back(event);
    while (SDL_PollEvent(&event) == 1) pending_.push_back(event);
  }

  const Clock::time_point now = Clock::now();
  engine_.advance(std::chrono::duration<double, std::milli>(now - lastAdvance_).count());
  lastAdvance_ = now;

  bool running = true;
  InputState state{engine_.multitouchEnabled(), SDL_GetModState()};
  for (const SDL_Event& e : pending_) {
    for (const PlatformEvent& p : translator_.translate(e, state)) {
      if (running) running = dispatch(p);  // nothing more reaches the app after a quit
    }
    state.multitouch = engine_.multitouchEnabled();  // a handler may switch it
  }
  if (!running) return false;

  // Input and timers are handled as they come; drawing waits for the frame's turn, so a
  // burst of input events costs one frame, not one each. Called once per display frame, the
  // caller's beat is the frame's turn.
  const bool framesDue = wait == TurnWait::OncePerDisplayFrame || pacer_.msUntilFrame(msNow()) == 0;
  if ((engine_.needsRedraw() || redraw_) && framesDue) {
    redraw_ = false;
    pacer_.frameStarted(msNow());
    window_.drawFrame(engine_, translator_.viewport());
    window_.present(engine_);
    if (onFrameShown) onFrameShown();
  }
  return true;
}

}  // namespace eng
