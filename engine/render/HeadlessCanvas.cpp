/*
 * Pairs an SDL surface with a software renderer that draws straight into its memory, so pixels can
 * be read or saved without a copy back from the renderer. If either cannot be created the renderer
 * stays null, which ok() reports.
 */
#include "engine/render/HeadlessCanvas.h"

#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "engine/render/SoftwareOutput.h"

namespace eng {

HeadlessCanvas::HeadlessCanvas(int pixelWidth, int pixelHeight)
    : width_(std::max(pixelWidth, 1)), height_(std::max(pixelHeight, 1)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) return;
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_ != nullptr) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    registerSoftwareOutput(renderer_, surface_);
  }
}

HeadlessCanvas::~HeadlessCanvas() {
  // The renderer draws into the surface, so it is unregistered and destroyed before the surface is
  // freed.
  if (renderer_ != nullptr) {
    unregisterSoftwareOutput(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

Color HeadlessCanvas::pixel(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Rows are pitch bytes apart, which may be more than width times 4, so the row is found in bytes
  // and only then indexed as 32-bit pixels.
  const auto* row =
      static_cast<const Uint8*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  const Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool HeadlessCanvas::savePNG(const std::filesystem::path& file) const {
  if (surface_ == nullptr) return false;
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  if (IMG_SavePNG(surface_, tmp.string().c_str()) != 0) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return false;
  }
  std::error_code ec;
  // The temporary file lies in the same directory, so the rename stays within one file system, and
  // a failed save leaves an earlier PNG as it was.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace eng
