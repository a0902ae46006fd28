#pragma once
// Whether copying a texture at full colour and alpha replaces every pixel it lands on: its
// blending is none, or ordinary blending of texels that carry no alpha. A redraw can then start
// from it, or keep it as the picture of what lies beneath.
#include <SDL.h>

#include <optional>

namespace eng {

// The texture's size when such a copy of it replaces what lies under it; nothing otherwise (or
// when SDL cannot tell).
std::optional<SDL_Point> opaqueTextureSize(SDL_Texture* texture);

}  // namespace eng
