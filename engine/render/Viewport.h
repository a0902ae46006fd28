#pragma once
// Where the content space lands in the output: content point p maps to the pixel
// (offsetX + scale * p.x, offsetY + scale * p.y). pixelWidth x pixelHeight is the whole output
// (letterbox bars included); the renderer clears all of it.

namespace eng {

struct Viewport {
  float scale = 1;
  float offsetX = 0;
  float offsetY = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

}  // namespace eng
