#pragma once
// A decoded picture scaled straight into a texture of the size it shows, for a large picture
// that is only ever shown smaller (a page stretched over the output). Made from a texture of
// its whole texels, such a copy needs that texture first: for the 1600x2560 paper 16 MB of
// fresh pages beside the 12 MB decode and the 8 MB copy. Here a few rows of the decode at a
// time are converted into the texture's format and scaled into the copy, so no more than the
// decode and the copy are held at once.
//
// The scaling is bilinear with SDL's own sampling and arithmetic (each pixel's centre mapped
// onto the texels, weights of 1/128, rounded down once; the edge texels held), so the copy
// has the pixels of SDL's linear scaling of the whole texels.
//
// A picture always drawn at one alpha over an opaque colour can be laid over it in the same
// pass (OverColour.h): the copy is then opaque, drawn at full alpha with nothing under it.
#include <SDL.h>

#include "engine/render/OverColour.h"

namespace eng {

// The picture scaled to w x h into 32-bit pixels of `format` (ARGB8888 or RGB888) at `pixels`
// (`pitch` bytes a row). False, with nothing written, for a picture with a palette or a colour
// key, another format, or no pixels. The picture is only read. With `over`, each row is laid
// over its colour as it is scaled.
bool scalePictureInto(SDL_Surface* picture, Uint32 format, void* pixels, int pitch, int w, int h,
                      const OverColour* over = nullptr);

// A w x h texture of the picture scaled so, in the picture's texture format (PictureTexture.h),
// drawn by its nearest texel; null when it cannot be made (then make it from the whole texels).
// The picture stays the caller's. With `over`, laid over its colour: an opaque texture, drawn
// without blending.
SDL_Texture* createScaledPictureTexture(SDL_Renderer* renderer, SDL_Surface* picture, int w, int h,
                                        const OverColour* over = nullptr);

}  // namespace eng
