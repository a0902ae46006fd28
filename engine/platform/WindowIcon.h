#pragma once
// The window's icon, drawn from the app's icon artwork. Window managers show icons at a few
// dozen pixels; a large artwork is scaled down once so the window property stays small.
#include <SDL.h>

#include <filesystem>

namespace eng {

// The largest side the window icon is given.
inline constexpr int kWindowIconSide = 256;

// The image as 32-bit ARGB, scaled down (smoothly, keeping its shape) so neither side exceeds
// maxSide; a smaller image keeps its size. The caller frees the surface; nullptr when the file
// cannot be read.
SDL_Surface* loadIconSurface(const std::filesystem::path& file, int maxSide);

// Sets the window's icon from the image file. Logs "Image not found: <file>" and returns false
// when the file cannot be read; the window then keeps the desktop's default icon.
bool setWindowIconFromFile(SDL_Window* window, const std::filesystem::path& file);

}  // namespace eng
