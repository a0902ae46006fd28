#pragma once
// The surface a software renderer draws into, for drawing that writes its pixels in place (see
// ScaledBlend.h). SDL hands out a window's surface; a renderer made for a surface of one's own
// (SDL_CreateSoftwareRenderer) is told of here by whoever made it.
#include <SDL.h>

namespace eng {

// While the renderer lives: `surface` is what it draws into when no target is set.
void registerSoftwareOutput(SDL_Renderer* renderer, SDL_Surface* surface);
void unregisterSoftwareOutput(SDL_Renderer* renderer);

// The surface the renderer draws into now, of w x h pixels; null when it draws into a target
// texture, or its surface is unknown or of another size.
SDL_Surface* softwareOutput(SDL_Renderer* renderer, int w, int h);

}  // namespace eng
