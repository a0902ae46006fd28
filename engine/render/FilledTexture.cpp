/*
 * Lets a callback write a new streaming texture's texels under its lock; the caller owns the
 * texture returned.
 */
#include "engine/render/FilledTexture.h"

namespace eng {

SDL_Texture* filledStreamingTexture(SDL_Renderer* renderer, Uint32 format, int w, int h,
                                    const std::function<bool(void* pixels, int pitch)>& fill) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (texture == nullptr) return nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  // SDL does not promise what locked pixels hold, so the callback must set every texel, stepping
  // rows by pitch.
  const bool filled = fill(pixels, pitch);
  SDL_UnlockTexture(texture);
  if (!filled) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

}  // namespace eng
