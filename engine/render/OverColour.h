#pragma once
// A picture drawn at some alpha over an opaque colour gives an opaque picture: each channel is
// the picture's, weighed by its alpha (the pixel's own times the alpha it is drawn at), plus the
// colour's, weighed by the rest. Made so once, the picture is drawn as a plain opaque copy, and
// what lies under it need not be drawn first: a page's picture kept so is itself what the page
// shows.
#include <SDL.h>

namespace eng {

struct OverColour {
  SDL_Color beneath{255, 255, 255, 255};  // opaque; its alpha is not read
  Uint8 alpha = 255;                      // the alpha the picture is drawn at
};

bool sameOverColour(const OverColour& a, const OverColour& b);

// Lays `count` 32-bit pixels of `format` (ARGB8888 or RGB888; RGB888's fourth byte is not read)
// over the colour in place, each channel rounded to the nearest step; every pixel's alpha
// becomes 255.
void layOverColour(void* pixels, int count, Uint32 format, const OverColour& over);

}  // namespace eng
