#include "engine/platform/WindowIcon.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

SDL_Surface* loadIconSurface(const std::filesystem::path& file, int maxSide) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (argb == nullptr) return nullptr;
  int longest = std::max(argb->w, argb->h);
  if (maxSide <= 0 || longest <= maxSide) return argb;
  double fit = static_cast<double>(maxSide) / longest;
  int w = std::max(1, static_cast<int>(std::lround(argb->w * fit)));
  int h = std::max(1, static_cast<int>(std::lround(argb->h * fit)));
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (scaled != nullptr && SDL_SoftStretchLinear(argb, nullptr, scaled, nullptr) != 0) {
    SDL_FreeSurface(scaled);
    scaled = nullptr;
  }
  SDL_FreeSurface(argb);
  return scaled;
}

bool setWindowIconFromFile(SDL_Window* window, const std::filesystem::path& file) {
  SDL_Surface* icon = loadIconSurface(file, kWindowIconSide);
  if (icon == nullptr) {
    logLine("Image not found: " + file.string());
    return false;
  }
  if (window != nullptr) SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
  SDL_FreeSurface(icon);
  return true;
}

}  // namespace eng
