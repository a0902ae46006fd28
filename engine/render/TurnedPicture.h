#pragma once
// A picture turned (or flipped, or scaled) as one textured parallelogram, resampled by its
// nearest texel into the pixels of a copy of its own. SDL 2's software renderer draws textured
// triangles through a general per-pixel path, some 15 ns a pixel: the copy of a turned arrow
// made for one step of a zoom took it tens of milliseconds at full size. Written here, each
// pixel of the copy is one texel, modulated, with no blending to undo. The pixels are not SDL's
// to the last edge pixel, so it serves copies that stand in while something zooms, never the
// exact ones it rests at.
#include <SDL.h>

#include <vector>

namespace eng {

// Whether the triangles are one parallelogram of one colour over a texture whose texels can be
// read in place (see ScaledBlend.h), as a turned picture's quad is drawn.
bool isTurnedPicture(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices);

// Writes such a quad into `pixels` (ARGB8888, w x h, `pitch` bytes a row; its positions in the
// same pixels): a pixel whose centre lies inside takes the texel under its centre modulated by
// the vertices' colour, every other pixel becomes transparent. False, with nothing written, when
// the texture's texels cannot be had.
bool drawTurnedPicture(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, void* pixels,
                       int pitch, int w, int h);

}  // namespace eng
