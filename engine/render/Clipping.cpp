/*
 * Narrows the draw list's clip on construction and restores it on destruction. When nothing can
 * show, the list's clip stays as it was, so callers must check visible() before drawing.
 */
#include "engine/render/Clipping.h"

#include <algorithm>
#include <cmath>

namespace eng {

ClipScope::ClipScope(DrawList& list, const Bounds& clip, const Affine& m)
    : list_(list), outer_(list.clip()) {
  const Bounds px = mappedRectBounds(m, {clip.xMin, clip.yMin}, clip.width(), clip.height());
  SDL_Rect rect{static_cast<int>(std::lround(px.xMin)), static_cast<int>(std::lround(px.yMin)), 0,
                0};
  // Edges are rounded, not the width: 10.4 to 20.6 becomes x 10, width 11.
  rect.w = std::max(0, static_cast<int>(std::lround(px.xMax)) - rect.x);
  rect.h = std::max(0, static_cast<int>(std::lround(px.yMax)) - rect.y);
  if (outer_) {
    SDL_Rect cut{0, 0, 0, 0};
    if (SDL_IntersectRect(&rect, &*outer_, &cut) == SDL_FALSE) return;  // nothing shows
    rect = cut;
  }
  if (rect.w <= 0 || rect.h <= 0) return;
  list_.setClip(rect);
  set_ = true;
  visible_ = true;
}

ClipScope::~ClipScope() {
  if (set_) list_.setClip(outer_);
}

}  // namespace eng
