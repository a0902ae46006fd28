#include "engine/render/StillBackground.h"

#include <algorithm>

namespace eng {

namespace {

// The picture is worth its memory (a whole output's pixels) when its commands cover at least
// this share of the output.
constexpr double kLeastCover = 0.5;

// The output's own pixel format where it is a window without alpha, so that the copy that
// starts every redraw is a plain copy of rows: from ARGB8888 onto an RGB888 window SDL takes a
// path that goes pixel by pixel, some five times slower. A render target or a surface of our
// own (a headless canvas) keeps ARGB8888.
Uint32 outputFormat(SDL_Renderer* renderer) {
  if (SDL_GetRenderTarget(renderer) != nullptr) return SDL_PIXELFORMAT_ARGB8888;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  if (window == nullptr) return SDL_PIXELFORMAT_ARGB8888;
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888) return format;
  return SDL_PIXELFORMAT_ARGB8888;
}

bool sameFillColour(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void StillBackground::drop() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  hashes_.clear();
}

void StillBackground::update(SDL_Renderer* renderer, const DrawList& list,
                             const std::vector<DrawnCommand>& before, SDL_Color clear,
                             ScaledCopies& scaled) {
  const auto& commands = list.commands();
  if (texture_ != nullptr) {
    bool kept = width_ == list.outputWidth() && height_ == list.outputHeight() &&
                sameFillColour(clear, clear_) && hashes_.size() <= commands.size();
    for (std::size_t i = 0; kept && i < hashes_.size(); ++i) kept = commands[i].hash == hashes_[i];
    if (kept) return;
    drop();
  }
  // The first commands that are the same as in the frame before, and the part they cover.
  std::size_t still = 0;
  SDL_Rect cover{0, 0, 0, 0};
  while (still < commands.size() && still < before.size() &&
         commands[still].hash == before[still].hash) {
    const SDL_Rect& b = commands[still].bounds;
    if (cover.w <= 0 || cover.h <= 0) {
      cover = b;
    } else {
      SDL_UnionRect(&cover, &b, &cover);
    }
    ++still;
  }
  const double output = static_cast<double>(list.outputWidth()) * list.outputHeight();
  if (still == 0 || static_cast<double>(cover.w) * cover.h < kLeastCover * output) return;
  texture_ = SDL_CreateTexture(renderer, outputFormat(renderer), SDL_TEXTUREACCESS_TARGET,
                               list.outputWidth(), list.outputHeight());
  if (texture_ == nullptr) return;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, texture_) != 0) {
    drop();
    return;
  }
  list.replay(renderer, nullptr, clear, scaled, {}, still);
  SDL_SetRenderTarget(renderer, previous);
  width_ = list.outputWidth();
  height_ = list.outputHeight();
  clear_ = clear;
  hashes_.reserve(still);
  for (std::size_t i = 0; i < still; ++i) hashes_.push_back(commands[i].hash);
}

}  // namespace eng
