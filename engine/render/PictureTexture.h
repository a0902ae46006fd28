#pragma once
// The texture of a decoded picture, in the software renderer's own formats: ARGB8888, or RGB888
// for a picture without alpha, so that copies and scaled copies take SDL's fast paths (blending
// an image without alpha of its own is far faster than blending pixel by pixel).
#include <SDL.h>

namespace eng {

// Whether the renderer is SDL's software one, whose streaming textures hand out their texels
// as they are.
bool isSoftwareRenderer(SDL_Renderer* renderer);

// The texture format a decoded picture is drawn from.
Uint32 pictureTextureFormat(const SDL_Surface* picture);

// A texture of the picture in that format, or null when SDL cannot make one. The picture stays
// the caller's.
SDL_Texture* createPictureTexture(SDL_Renderer* renderer, SDL_Surface* picture);

}  // namespace eng
