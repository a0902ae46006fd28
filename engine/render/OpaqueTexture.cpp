#include "engine/render/OpaqueTexture.h"

namespace eng {

std::optional<SDL_Point> opaqueTextureSize(SDL_Texture* texture) {
  if (texture == nullptr) return std::nullopt;
  Uint32 format = 0;
  int w = 0;
  int h = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 ||
      SDL_GetTextureBlendMode(texture, &blend) != 0) {
    return std::nullopt;
  }
  // Additive or modulating blends keep what lies under the copy, alpha or not.
  const bool replaces = blend == SDL_BLENDMODE_NONE ||
                        (blend == SDL_BLENDMODE_BLEND && !SDL_ISPIXELFORMAT_ALPHA(format));
  if (!replaces) return std::nullopt;
  return SDL_Point{w, h};
}

}  // namespace eng
