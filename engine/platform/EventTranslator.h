#pragma once
// The one boundary between SDL's events and the engine: every SDL event becomes zero or more
// platform events in content coordinates.
//
// - The mouse is touch 0 (left button). SDL's mouse events made up from touches
//   (SDL_TOUCH_MOUSEID) are dropped, so a real touch is never handled twice.
// - Touchscreen fingers are touches with ids from 2 up, one per finger while it is down; with
//   multitouch off only the first finger down is passed on until every finger is up.
// - In the phone build, pressing the mouse with Alt or Ctrl held (and multitouch on) adds touch
//   1, mirrored about the press point, so the two make a pinch about it.
// - Keys: letters and digits by their lower-case name, AC_Back and Escape as "back", other keys
//   by SDL's key name in lower case ("left", "right", "return"). Key repeats are passed on as
//   further "down" phases. Each key carries the modifiers held with it, and Escape is marked as
//   such (it still acts as the back key).
// - The mouse wheel is a wheel event at the pointer, in notches (positive away from the user).
//   In the desktop build a two-finger pinch that SDL reports as a multi-finger gesture is a
//   wheel event too, one notch per kGestureNotch of spread (the phone build sees the fingers).
// - Losing the window's focus cancels every touch that is down.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Geometry.h"
#include "engine/input/Input.h"
#include "engine/render/Viewport.h"

namespace eng {

struct PlatformEvent {
  // Redraw: the window's pixels were lost. TexturesLost: the renderer's textures were too (a
  // graphics device reset), so every picture made for it must be made again.
  enum class Kind { Touch, Key, Wheel, Resized, Redraw, TexturesLost, Quit };
  Kind kind = Kind::Redraw;
  int touchId = 0;
  TouchPhase phase = TouchPhase::Began;
  Point pos;
  std::string key;
  bool keyDown = false;
  float notches = 0;  // Wheel
  KeyModifiers modifiers{};
  bool escape = false;
};

// The state of things outside the event that decide its meaning.
struct InputState {
  bool multitouch = false;  // the engine's multitouch switch
  SDL_Keymod mods = KMOD_NONE;
};

constexpr int kMouseTouchId = 0;
constexpr int kMirrorTouchId = 1;
constexpr int kFirstFingerTouchId = 2;
// Change of the fingers' normalised distance that counts as one wheel notch.
constexpr float kGestureNotch = 0.01f;

// The engine's name for a key.
std::string keyName(SDL_Keycode key);
KeyModifiers keyModifiers(Uint16 mod);

class EventTranslator {
 public:
  EventTranslator(int contentWidth, int contentHeight, bool phoneBuild);

  // The window's size in screen points and its drawable size in pixels; recomputes the letterbox.
  void setWindowGeometry(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  const Viewport& viewport() const { return viewport_; }
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }

  std::vector<PlatformEvent> translate(const SDL_Event& event, const InputState& state);

 private:
  Point fromWindow(float x, float y) const;
  Point fromNormalised(float x, float y) const;
  void touch(std::vector<PlatformEvent>& out, int id, TouchPhase phase, Point pos) const;
  void cancelAll(std::vector<PlatformEvent>& out);

  int contentWidth_;
  int contentHeight_;
  bool phone_;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  Viewport viewport_;

  bool mouseDown_ = false;
  Point mousePos_;
  Point pointerPos_;  // the mouse, also while no button is down
  bool mirrorDown_ = false;
  Point mirrorAnchor_;
  std::map<SDL_FingerID, int> fingers_;  // finger -> touch id, while down
  std::map<SDL_FingerID, Point> fingerPos_;
};

}  // namespace eng
