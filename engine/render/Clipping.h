#pragma once
// Clip rectangles of groups: a group's clip (in its local space) becomes the pixel rectangle
// of its bounds on screen, cut to any clip already in force, for as long as the scope lives.
#include <SDL.h>

#include <optional>

#include "engine/display/Geometry.h"
#include "engine/render/DrawList.h"

namespace eng {

class ClipScope {
 public:
  // `clip` in the group's local space, m the group's local-to-pixel transform.
  ClipScope(DrawList& list, const Bounds& clip, const Affine& m);
  ~ClipScope();  // puts the outer clip back
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

  // False when nothing inside can show (the clip is empty or outside the outer one).
  bool visible() const { return visible_; }

 private:
  DrawList& list_;
  std::optional<SDL_Rect> outer_;
  bool set_ = false;
  bool visible_ = false;
};

}  // namespace eng
