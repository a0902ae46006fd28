#include "engine/render/Clipping.h"

#include <algorithm>
#include <cmath>

namespace eng {

ClipScope::ClipScope(SDL_Renderer* renderer, const Bounds& clip, const Affine& m)
    : renderer_(renderer) {
  const Bounds px = mappedRectBounds(m, {clip.xMin, clip.yMin}, clip.width(), clip.height());
  SDL_Rect rect{static_cast<int>(std::lround(px.xMin)), static_cast<int>(std::lround(px.yMin)), 0,
                0};
  rect.w = std::max(0, static_cast<int>(std::lround(px.xMax)) - rect.x);
  rect.h = std::max(0, static_cast<int>(std::lround(px.yMax)) - rect.y);
  outerOn_ = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
  if (outerOn_) {
    SDL_RenderGetClipRect(renderer_, &outer_);
    SDL_Rect cut{0, 0, 0, 0};
    if (SDL_IntersectRect(&rect, &outer_, &cut) == SDL_FALSE) return;  // nothing shows
    rect = cut;
  }
  if (rect.w <= 0 || rect.h <= 0) return;
  SDL_RenderSetClipRect(renderer_, &rect);
  set_ = true;
  visible_ = true;
}

ClipScope::~ClipScope() {
  if (set_) SDL_RenderSetClipRect(renderer_, outerOn_ ? &outer_ : nullptr);
}

}  // namespace eng
