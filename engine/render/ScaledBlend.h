#pragma once
// A scaled, blended copy of 32-bit pixels onto a software renderer's output, written in place.
// SDL 2's software renderer draws such a copy through a general per-pixel loop (and a
// temporary surface where it reaches past the output); a zoom draws dozens of them a frame.
// This one gives SDL's pixels for the same copy drawn whole (the texel under each pixel's
// centre, SDL's blend and modulation arithmetic), skips transparent texels and copies opaque
// ones. A part under a clip takes the texels the whole copy puts there, so a copy redrawn in
// parts looks as one drawn whole.
#include <SDL.h>

namespace eng {

// Whether a texture's texels can be read in place: an ARGB8888 streaming one, which on the
// software renderer is a surface that a lock hands out as it is.
bool readableInPlace(SDL_Texture* texture);

// The texels `from` of an ARGB8888 picture (not premultiplied; `pitch` in bytes) drawn onto
// `to` of the surface, scaled by their nearest texel, blended with SDL_BLENDMODE_BLEND and
// modulated by `mod`, on the pixels within `clip` and the surface only. False, with nothing
// drawn, for a surface that is not ARGB8888 or RGB888.
bool blendScaledNearest(const void* pixels, int pitch, const SDL_Rect& from, SDL_Surface* out,
                        const SDL_Rect& to, const SDL_Rect& clip, SDL_Color mod);

}  // namespace eng
