/*
 * Turns each SDL event into platform events, keeping between calls what a single event cannot
 * tell: which touches are down, where they were last, and where the pointer is. A touch that was
 * passed on as Began stays recorded until its Ended or Cancelled goes out, and moves or releases
 * without such a record are dropped. Positions go through the viewport and window size last given
 * to setWindowGeometry, so that must be called again whenever the window changes, before further
 * events are translated.
 */
#include "engine/platform/EventTranslator.h"

#include <cctype>

#include "engine/platform/Letterbox.h"

namespace eng {
namespace {

PlatformEvent signal(PlatformEvent::Kind kind) {
  PlatformEvent e;
  e.kind = kind;
  return e;
}

}  // namespace

std::string keyName(SDL_Keycode key) {
  // Comes before the general lookup, which would give these two keys SDL's own names.
  if (key == SDLK_AC_BACK || key == SDLK_ESCAPE) return "back";
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) {
    return std::string(1, static_cast<char>(key));  // SDL's keycodes for these are their ASCII
  }
  // SDL gives an empty name for a key it does not know; translate then sends no event for it.
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

KeyModifiers keyModifiers(Uint16 mod) {
  KeyModifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.meta = (mod & KMOD_GUI) != 0;
  return m;
}

EventTranslator::EventTranslator(int contentWidth, int contentHeight, bool phoneBuild)
    : contentWidth_(contentWidth), contentHeight_(contentHeight), phone_(phoneBuild) {
  // Until the real window is known, it is taken to be as large as the content, so that positions
  // can be mapped from the start.
  setWindowGeometry(contentWidth, contentHeight, contentWidth, contentHeight);
}

void EventTranslator::setWindowGeometry(int windowWidth, int windowHeight, int pixelWidth,
                                        int pixelHeight) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  // The letterbox is worked out in drawable pixels while the mouse reports window points; on a
  // high-density screen the two differ, which is why the window size is kept as well.
  viewport_ = letterbox(contentWidth_, contentHeight_, pixelWidth, pixelHeight);
}

Point EventTranslator::fromWindow(float x, float y) const {
  return windowToContent(viewport_, windowWidth_, windowHeight_, {x, y});
}

Point EventTranslator::fromNormalised(float x, float y) const {
  // SDL gives finger positions as fractions of the window: x 0.5 in a window 800 points wide
  // becomes 400, and then takes the same way as the mouse.
  return fromWindow(x * static_cast<float>(windowWidth_), y * static_cast<float>(windowHeight_));
}

void EventTranslator::touch(std::vector<PlatformEvent>& out, int id, TouchPhase phase,
                            Point pos) const {
  PlatformEvent e;
  e.kind = PlatformEvent::Kind::Touch;
  e.touchId = id;
  e.phase = phase;
  e.pos = pos;
  out.push_back(e);
}

void EventTranslator::cancelAll(std::vector<PlatformEvent>& out) {
  // The Cancelled events need the old positions and ids, so they go out before the state is
  // cleared. A button or finger released afterwards finds no record and sends nothing, so no touch
  // ends twice.
  if (mouseDown_) touch(out, kMouseTouchId, TouchPhase::Cancelled, mousePos_);
  if (mirrorDown_) {
    touch(out, kMirrorTouchId, TouchPhase::Cancelled,
          {2 * mirrorAnchor_.x - mousePos_.x, 2 * mirrorAnchor_.y - mousePos_.y});
  }
  for (const auto& [finger, id] : fingers_)
    touch(out, id, TouchPhase::Cancelled, fingerPos_[finger]);
  mouseDown_ = false;
  mirrorDown_ = false;
  fingers_.clear();
  fingerPos_.clear();
}

std::vector<PlatformEvent> EventTranslator::translate(const SDL_Event& event,
                                                      const InputState& state) {
  std::vector<PlatformEvent> out;
  auto mirrored = [this](Point p) {
    // Reflects a point through the anchor: with the anchor at (100, 100), a mouse at (130, 90)
    // puts the second touch at (70, 110).
    return Point{2 * mirrorAnchor_.x - p.x, 2 * mirrorAnchor_.y - p.y};
  };

  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      mousePos_ = fromWindow(static_cast<float>(b.x), static_cast<float>(b.y));
      touch(out, kMouseTouchId, TouchPhase::Began, mousePos_);
      // The modifiers matter only at the press: letting go of Alt or Ctrl during the drag leaves
      // the mirrored touch down until the button is released.
      if (phone_ && state.multitouch && (state.mods & (KMOD_ALT | KMOD_CTRL)) != 0) {
        mirrorDown_ = true;
        // Both touches begin at the same point, so the pinch starts with no distance between them.
        mirrorAnchor_ = mousePos_;
        touch(out, kMirrorTouchId, TouchPhase::Began, mirrorAnchor_);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      if (m.which == SDL_TOUCH_MOUSEID) break;
      // Kept up to date even with no button down, because a pinch gesture further down takes its
      // wheel position from here.
      pointerPos_ = fromWindow(static_cast<float>(m.x), static_cast<float>(m.y));
      if (!mouseDown_) break;  // no hover events
      mousePos_ = pointerPos_;
      touch(out, kMouseTouchId, TouchPhase::Moved, mousePos_);
      if (mirrorDown_) touch(out, kMirrorTouchId, TouchPhase::Moved, mirrored(mousePos_));
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      mousePos_ = fromWindow(static_cast<float>(b.x), static_cast<float>(b.y));
      touch(out, kMouseTouchId, TouchPhase::Ended, mousePos_);
      if (mirrorDown_) {
        mirrorDown_ = false;
        touch(out, kMirrorTouchId, TouchPhase::Ended, mirrored(mousePos_));
      }
      break;
    }
    case SDL_FINGERDOWN: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (fingers_.count(f.fingerId) != 0) break;
      // fingers_ holds only fingers that were passed on, so one refused here stays silent for its
      // later motion and release too.
      if (!state.multitouch && !fingers_.empty()) break;  // one finger at a time
      // The smallest free id, so ids stay small and a lifted finger's id is used again.
      int id = kFirstFingerTouchId;
      auto inUse = [this](int candidate) {
        for (const auto& entry : fingers_) {
          if (entry.second == candidate) return true;
        }
        return false;
      };
      while (inUse(id)) ++id;
      // With ids 2 and 3 down, lifting the first frees 2; the next finger gets 2 while the other
      // keeps 3.
      fingers_[f.fingerId] = id;
      fingerPos_[f.fingerId] = fromNormalised(f.x, f.y);
      touch(out, id, TouchPhase::Began, fingerPos_[f.fingerId]);
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      auto it = fingers_.find(f.fingerId);
      if (it == fingers_.end()) break;  // a finger that was never passed on
      Point pos = fromNormalised(f.x, f.y);
      fingerPos_[f.fingerId] = pos;
      bool up = event.type == SDL_FINGERUP;
      // Must come before the erase below, which makes the iterator invalid.
      touch(out, it->second, up ? TouchPhase::Ended : TouchPhase::Moved, pos);
      if (up) {
        fingers_.erase(it);
        fingerPos_.erase(f.fingerId);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = event.wheel;
      if (w.which == SDL_TOUCH_MOUSEID || w.preciseY == 0) break;
      PlatformEvent e;
      e.kind = PlatformEvent::Kind::Wheel;
      pointerPos_ = fromWindow(static_cast<float>(w.mouseX), static_cast<float>(w.mouseY));
      e.pos = pointerPos_;
      // SDL marks a wheel as flipped when the system reverses its direction; negating the value
      // restores the sign that notches promises.
      e.notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.preciseY : w.preciseY;
      out.push_back(e);
      break;
    }
    case SDL_MULTIGESTURE: {
      const SDL_MultiGestureEvent& g = event.mgesture;
      if (phone_ || g.numFingers != 2 || g.dDist == 0) break;
      PlatformEvent e;
      e.kind = PlatformEvent::Kind::Wheel;
      e.pos = pointerPos_;
      // A spread growing by 0.03 gives 3 notches, one shrinking by 0.005 gives -0.5, so notches
      // need not be whole.
      e.notches = g.dDist / kGestureNotch;
      out.push_back(e);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      PlatformEvent e;
      e.kind = PlatformEvent::Kind::Key;
      e.key = keyName(event.key.keysym.sym);
      e.keyDown = event.type == SDL_KEYDOWN;
      e.modifiers = keyModifiers(event.key.keysym.mod);
      e.escape = event.key.keysym.sym == SDLK_ESCAPE;
      if (!e.key.empty()) out.push_back(e);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Only reports the change: the viewport stays as it was until setWindowGeometry is
          // called.
          out.push_back(signal(PlatformEvent::Kind::Resized));
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          out.push_back(signal(PlatformEvent::Kind::Redraw));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          cancelAll(out);
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:  // the frame kept in a target texture is gone
      out.push_back(signal(PlatformEvent::Kind::Redraw));
      break;
    case SDL_RENDER_DEVICE_RESET:
      out.push_back(signal(PlatformEvent::Kind::TexturesLost));
      break;
    case SDL_QUIT:
      out.push_back(signal(PlatformEvent::Kind::Quit));
      break;
    default:
      break;
  }
  return out;
}

}  // namespace eng
