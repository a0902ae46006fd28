#include "engine/render/StillBackground.h"

#include <algorithm>

#include "engine/render/OpaqueTexture.h"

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

// Whether the command lays an opaque texture over the whole output pixel for pixel, so that
// the texture holds the very pixels the output shows after it.
bool coversOutputOpaquely(const DrawCommand& cmd, int width, int height) {
  if (cmd.kind != DrawCommand::Kind::Copy || cmd.texture == nullptr || cmd.scaled || cmd.stepped ||
      cmd.mod.r != 255 || cmd.mod.g != 255 || cmd.mod.b != 255 || cmd.mod.a != 255) {
    return false;
  }
  const SDL_Rect whole{0, 0, width, height};
  const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  if (!same(cmd.src, whole) || !same(cmd.bounds, whole)) return false;
  if (cmd.clipped && !same(cmd.clip, whole)) return false;
  // The software renderer lays a copy on whole pixels; others where its rectangle says.
  const SDL_FRect& d = cmd.dst;
  const bool onWholeOutput =
      same(cmd.dstPx, whole) || (d.x == 0 && d.y == 0 && d.w == static_cast<float>(width) &&
                                 d.h == static_cast<float>(height));
  if (!onWholeOutput) return false;
  const std::optional<SDL_Point> size = opaqueTextureSize(cmd.texture);
  return size && size->x == width && size->y == height;
}

bool sameFillColour(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void StillBackground::drop() {
  if (texture_ != nullptr && !borrowed_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  borrowed_ = false;
  hashes_.clear();
}

std::size_t StillBackground::bytes() const {
  if (texture_ == nullptr || borrowed_) return 0;
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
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
  width_ = list.outputWidth();
  height_ = list.outputHeight();
  clear_ = clear;
  // The topmost still command that covers the output opaquely is the picture: the still ones
  // above it are drawn over it again where a part is redrawn. Its hash names the texture (by its
  // serial) and where it lies, so the texture is let go here, in the frame that stops drawing
  // it, before any texture of that frame is destroyed.
  for (std::size_t i = still; i-- > 0;) {
    if (!coversOutputOpaquely(commands[i], width_, height_)) continue;
    for (std::size_t k = 0; k <= i; ++k) hashes_.push_back(commands[k].hash);
    texture_ = commands[i].texture;
    borrowed_ = true;
    return;
  }
  hashes_.reserve(still);
  for (std::size_t i = 0; i < still; ++i) hashes_.push_back(commands[i].hash);
  texture_ = SDL_CreateTexture(renderer, outputFormat(renderer), SDL_TEXTUREACCESS_TARGET,
                               list.outputWidth(), list.outputHeight());
  if (texture_ == nullptr) {
    hashes_.clear();
    return;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, texture_) != 0) {
    drop();
    return;
  }
  list.replay(renderer, nullptr, clear, scaled, {}, still);
  SDL_SetRenderTarget(renderer, previous);
}

}  // namespace eng
