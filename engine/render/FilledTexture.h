#pragma once
// A streaming texture whose texels are written in place: made, locked, filled by the caller and
// unlocked, and let go again when any step fails, so no buffer of its size stands beside it.
#include <SDL.h>

#include <functional>

namespace eng {

// The texture of w x h texels in the format, filled by `fill` with the locked pixels and pitch;
// null when SDL cannot make or lock it or `fill` says it could not.
SDL_Texture* filledStreamingTexture(SDL_Renderer* renderer, Uint32 format, int w, int h,
                                    const std::function<bool(void* pixels, int pitch)>& fill);

}  // namespace eng
