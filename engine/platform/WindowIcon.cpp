#include "engine/platform/WindowIcon.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/ScaledPicture.h"

namespace eng {

SDL_Surface* loadIconSurface(const std::filesystem::path& file, int maxSide) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) return nullptr;
  const int longest = std::max(loaded->w, loaded->h);
  if (maxSide <= 0 || longest <= maxSide) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return argb;
  }
  const double fit = static_cast<double>(maxSide) / longest;
  const int w = std::max(1, static_cast<int>(std::lround(loaded->w * fit)));
  const int h = std::max(1, static_cast<int>(std::lround(loaded->h * fit)));
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  // Scaled from the decode straight into the icon's pixels, a band of rows at a time: no
  // converted copy of the whole artwork (4 MB at 1024 x 1024) is made beside the decode.
  bool made = icon != nullptr &&
              scalePictureInto(loaded, SDL_PIXELFORMAT_ARGB8888, icon->pixels, icon->pitch, w, h);
  if (icon != nullptr && !made) {
    // A picture the band scaler cannot read (a palette, a colour key): converted whole first.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    made = argb != nullptr && SDL_SoftStretchLinear(argb, nullptr, icon, nullptr) == 0;
    SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(loaded);
  if (made) return icon;
  SDL_FreeSurface(icon);
  return nullptr;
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
