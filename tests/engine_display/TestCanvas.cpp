/*
 * Gives a rendering test one way to draw, show and read back a frame, whether the output is a
 * surface in memory or an OpenGL window. The constructor sets up one of the two and leaves the
 * renderer null with an error text when a step fails, so a test checks ok() before drawing.
 * Reading back and showing then branch on which of the two exists. Two frames read back as plain
 * pixel rows can be compared by firstDifference, whose empty answer means they are equal.
 */
#include "tests/engine_display/TestCanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>

namespace eng {

namespace {

// SDL_CreateRenderer takes a driver by its index and reads -1 as "pick any", so the caller must
// stop at -1 or it could test another driver under the OpenGL name.
int openGlDriverIndex() {
  const int drivers = SDL_GetNumRenderDrivers();
  for (int i = 0; i < drivers; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, "opengl") == 0) return i;
  }
  return -1;
}

}  // namespace

const char* canvasKindName(CanvasKind kind) {
  switch (kind) {
    case CanvasKind::Software:
      return "Software";
    case CanvasKind::OpenGl:
      return "OpenGl";
    case CanvasKind::OpenGlShownInParts:
      return "OpenGlShownInParts";
  }
  return "?";
}

void PrintTo(CanvasKind kind, std::ostream* out) { *out << canvasKindName(kind); }

TestCanvas::TestCanvas(CanvasKind kind, int pixelWidth, int pixelHeight)
    : kind_(kind), width_(pixelWidth), height_(pixelHeight) {
  if (kind == CanvasKind::Software) {
    headless_ = std::make_unique<HeadlessCanvas>(pixelWidth, pixelHeight);
    renderer_ = headless_->renderer();
    if (renderer_ == nullptr) error_ = SDL_GetError();
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("no video: ") + SDL_GetError();
      return;
    }
    // Set before the later steps, so the destructor also shuts video down when the window or the
    // renderer could not be made. Video that was already running is left running.
    ownsVideo_ = true;
  }
  const int driver = openGlDriverIndex();
  if (driver < 0) {
    error_ = "SDL has no OpenGL renderer here";
    return;
  }
  window_ = SDL_CreateWindow("test canvas", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             pixelWidth, pixelHeight, SDL_WINDOW_OPENGL);
  if (window_ == nullptr) {
    error_ = std::string("no window: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateRenderer(window_, driver, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) {
    error_ = std::string("no OpenGL renderer: ") + SDL_GetError();
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Only the window's renderer is destroyed here, and before its window; the software one goes with
// headless_. Video is quit last, once nothing uses it.
TestCanvas::~TestCanvas() {
  if (window_ != nullptr) {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
  }
  headless_.reset();
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::vector<Uint32> TestCanvas::pixels() const {
  std::vector<Uint32> out(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  if (renderer_ == nullptr) return out;
  if (headless_) {
    const SDL_Surface* s = headless_->surface();
    // Copied row by row, because a surface's pitch may be wider than its pixels while the result
    // has no gaps.
    for (int y = 0; y < height_; ++y) {
      std::memcpy(out.data() + static_cast<ptrdiff_t>(y) * width_,
                  static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                  sizeof(Uint32) * static_cast<size_t>(width_));
    }
    return out;
  }
  // Reading takes from the bound target, so the window is bound for the read and the caller's
  // target put back after it.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(),
                       width_ * static_cast<int>(sizeof(Uint32)));
  SDL_SetRenderTarget(renderer_, target);
  for (Uint32& p : out) p |= 0xFF000000u;
  return out;
}

void TestCanvas::present() {
  if (window_ == nullptr || renderer_ == nullptr || kind_ == CanvasKind::OpenGlShownInParts) return;
  SDL_RenderPresent(renderer_);
  // Many drivers keep the back buffer as it was; make it hold what others may leave there.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderTarget(renderer_, target);
}

std::string firstDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width) {
  if (a.size() != b.size()) return "sizes differ";
  const auto w = static_cast<size_t>(width);
  size_t count = 0;
  size_t first = 0;
  size_t x0 = SIZE_MAX;
  size_t y0 = SIZE_MAX;
  size_t x1 = 0;
  size_t y1 = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // The scan runs row by row, so the first difference is the topmost, then leftmost: with rows
    // of 4, index 6 is (2, 1).
    if (count++ == 0) first = i;
    x0 = std::min(x0, i % w);
    y0 = std::min(y0, i / w);
    x1 = std::max(x1, i % w);
    y1 = std::max(y1, i / w);
  }
  if (count == 0) return "";
  std::ostringstream out;
  out << "(" << first % w << ", " << first / w << "): " << std::hex << a[first] << " against "
      << b[first] << std::dec << "; " << count << " pixels differ, within x " << x0 << " to " << x1
      << ", y " << y0 << " to " << y1;
  return out.str();
}

}  // namespace eng
