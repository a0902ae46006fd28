#pragma once
// Fitting the content into a window: one uniform scale, centred, bars on the two remaining
// sides. All sizes of the output are drawable pixels, which on a high-density screen are more
// than the window's size in screen points.
#include <SDL.h>

#include <vector>

#include "engine/display/Geometry.h"
#include "engine/render/Viewport.h"

namespace eng {

// The viewport that shows a contentWidth x contentHeight content in a pixelWidth x pixelHeight
// output. Offsets are whole pixels so the content's edges stay sharp.
Viewport letterbox(int contentWidth, int contentHeight, int pixelWidth, int pixelHeight);

// A point in window coordinates (screen points, as SDL's mouse events give them) in content
// units. windowWidth/Height are the window's size in points; the viewport is in pixels.
Point windowToContent(const Viewport& viewport, int windowWidth, int windowHeight, Point window);

// The parts of the output outside the content: zero, one or two bars.
std::vector<SDL_Rect> letterboxBars(const Viewport& viewport, int contentWidth, int contentHeight);

}  // namespace eng
