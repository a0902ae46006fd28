/*
 * Fits the content into the output and works with the result: letterbox makes the Viewport,
 * windowToContent uses it to take pointer positions back to content units, and letterboxBars to
 * find the strips left over. A scale of 0 marks a viewport that shows nothing.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Viewport letterbox(int contentWidth, int contentHeight, int pixelWidth, int pixelHeight) {
  Viewport v;
  v.pixelWidth = std::max(pixelWidth, 0);
  v.pixelHeight = std::max(pixelHeight, 0);
  if (contentWidth <= 0 || contentHeight <= 0 || v.pixelWidth == 0 || v.pixelHeight == 0) {
    v.scale = 0;  // a minimised window: nothing to show, and no division by zero later
    return v;
  }
  // The smaller ratio lets both sides fit. For 640x1136 in 1080x1920 the scale is 1.6875, the
  // content is 1917 pixels high, and offsetY is floor(1.5) = 1.
  v.scale = std::min(static_cast<float>(v.pixelWidth) / static_cast<float>(contentWidth),
                     static_cast<float>(v.pixelHeight) / static_cast<float>(contentHeight));
  v.offsetX = std::floor(
      (static_cast<float>(v.pixelWidth) - v.scale * static_cast<float>(contentWidth)) / 2);
  v.offsetY = std::floor(
      (static_cast<float>(v.pixelHeight) - v.scale * static_cast<float>(contentHeight)) / 2);
  return v;
}

// Points become pixels before the offset is removed, since offset and scale are in pixels. The
// result is not clamped: a point over a left or top bar comes out negative.
Point windowToContent(const Viewport& viewport, int windowWidth, int windowHeight, Point window) {
  if (viewport.scale <= 0 || windowWidth <= 0 || windowHeight <= 0) return {0, 0};
  float px = window.x * static_cast<float>(viewport.pixelWidth) / static_cast<float>(windowWidth);
  float py = window.y * static_cast<float>(viewport.pixelHeight) / static_cast<float>(windowHeight);
  return {(px - viewport.offsetX) / viewport.scale, (py - viewport.offsetY) / viewport.scale};
}

std::vector<SDL_Rect> letterboxBars(const Viewport& viewport, int contentWidth, int contentHeight) {
  std::vector<SDL_Rect> bars;
  int left = static_cast<int>(viewport.offsetX);
  int top = static_cast<int>(viewport.offsetY);
  // Rounded, because a float product just under a whole pixel would otherwise truncate and leave a
  // false one-pixel bar. In the example above, bottom is 1918, so the bars are 1 and 2 pixels
  // high.
  int right = static_cast<int>(
      std::lround(viewport.offsetX + viewport.scale * static_cast<float>(contentWidth)));
  int bottom = static_cast<int>(
      std::lround(viewport.offsetY + viewport.scale * static_cast<float>(contentHeight)));
  if (left > 0) bars.push_back({0, 0, left, viewport.pixelHeight});
  if (right < viewport.pixelWidth)
    bars.push_back({right, 0, viewport.pixelWidth - right, viewport.pixelHeight});
  if (top > 0) bars.push_back({0, 0, viewport.pixelWidth, top});
  if (bottom < viewport.pixelHeight)
    bars.push_back({0, bottom, viewport.pixelWidth, viewport.pixelHeight - bottom});
  return bars;
}

}  // namespace eng
