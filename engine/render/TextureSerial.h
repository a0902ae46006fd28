#pragma once
// A number that names a texture's pixels for as long as the texture lives. Textures are made and
// dropped as texts change, and a new texture may come at the address of a dropped one, so the
// address alone cannot tell two frames' pictures apart. The serial is kept in the texture's user
// data and given at first use, so every texture gets a new one.
#include <SDL.h>

#include <cstdint>

namespace eng {

// 0 for no texture.
std::uint64_t textureSerial(SDL_Texture* texture);

}  // namespace eng
