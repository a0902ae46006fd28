#include "engine/platform/PlatformWindow.h"

#include <SDL_syswm.h>  // with SDL's X11 driver, also Xlib

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/app/Engine.h"
#include "engine/platform/Letterbox.h"
#include "engine/platform/SubBufferPresent.h"

namespace eng {
namespace {

// The window's first size: the content at a scale that fits 90 % of the usable display,
// never enlarged (a phone-sized content opens at its own size on a big screen).
void initialSize(int contentWidth, int contentHeight, int& width, int& height) {
  SDL_Rect usable{0, 0, contentWidth, contentHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  double fit = std::min({1.0, 0.9 * usable.w / contentWidth, 0.9 * usable.h / contentHeight});
  width = std::max(1, static_cast<int>(std::lround(contentWidth * fit)));
  height = std::max(1, static_cast<int>(std::lround(contentHeight * fit)));
}

// Whether the place's middle lies on one of the displays.
bool onSomeDisplay(const WindowPlace& place) {
  const SDL_Point middle{place.x + place.width / 2, place.y + place.height / 2};
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) return true;
  }
  return false;
}

// Shrinks a size, keeping its shape, into the first display's usable area.
void fitIntoFirstDisplay(int& width, int& height) {
  SDL_Rect usable{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const double fit = std::min(
      {1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
  width = std::max(1, static_cast<int>(std::lround(width * fit)));
  height = std::max(1, static_cast<int>(std::lround(height * fit)));
}

// The name of the OpenGL driver behind an OpenGL renderer just made (its context is current).
std::string openGlRendererName() {
  constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (getString == nullptr) return {};
  const unsigned char* name = getString(kGlRenderer);
  return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

// Whether the window's X server offers direct rendering (DRI2 or DRI3); empty when the window is
// not on X11. Without it (Xvfb, most remote displays) OpenGL can only rasterise on the CPU, and
// knowing so spares making an OpenGL context just to ask its name.
std::optional<bool> x11OffersDirectRendering(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(PENNYRISE_HAS_XLIB)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  int opcode = 0;
  int event = 0;
  int error = 0;
  for (const char* extension : {"DRI3", "DRI2"}) {
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error) != 0) {
      return true;
    }
  }
  return false;
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace

bool isSoftwareOpenGl(const std::string& glRenderer) {
  for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (glRenderer.find(cpu) != std::string::npos) return true;
  }
  return false;
}

PlatformWindow::PlatformWindow(const WindowSettings& settings,
                               const std::optional<WindowPlace>& place)
    : contentWidth_(settings.contentWidth), contentHeight_(settings.contentHeight) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // Only video (and with it events): a joystick or sensor subsystem would make SDL poll
    // instead of sleeping while the app waits for input.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("could not start SDL video: ") + SDL_GetError();
      return;
    }
    ownsVideo_ = true;
  }
  int width = 0;
  int height = 0;
  initialSize(contentWidth_, contentHeight_, width, height);
  if (settings.windowWidth > 0 && settings.windowHeight > 0) {
    width = settings.windowWidth;
    height = settings.windowHeight;
  }
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (place) {
    const WindowPlace& p = *place;
    if (p.contentWidth == contentWidth_ && p.contentHeight == contentHeight_) {
      width = p.width;
      height = p.height;
    }
    if (onSomeDisplay({p.x, p.y, width, height})) {
      x = p.x;
      y = p.y;
    } else {
      fitIntoFirstDisplay(width, height);
    }
  }
  window_ = SDL_CreateWindow(settings.title.c_str(), x, y, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    error_ = std::string("could not open a window: ") + SDL_GetError();
    return;
  }
  if (!createRenderer(settings.forceSoftware)) {
    error_ = std::string("could not create a renderer: ") + SDL_GetError();
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_ShowWindow(window_);
  if (place && place->fullscreen) toggleFullscreen();
}

bool PlatformWindow::isFullscreen() const {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void PlatformWindow::toggleFullscreen() {
  if (window_ == nullptr) return;
  if (isFullscreen()) {
    SDL_SetWindowFullscreen(window_, 0);
    if (windowed_) {
      SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
      SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
    }
    windowed_.reset();
    return;
  }
  SDL_Rect r{};
  SDL_GetWindowPosition(window_, &r.x, &r.y);
  SDL_GetWindowSize(window_, &r.w, &r.h);
  windowed_ = r;
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) windowed_.reset();
}

WindowPlace PlatformWindow::place() const {
  WindowPlace p;
  p.contentWidth = contentWidth_;
  p.contentHeight = contentHeight_;
  if (window_ == nullptr) return p;
  p.fullscreen = isFullscreen();
  if (p.fullscreen && windowed_) {
    p.x = windowed_->x;
    p.y = windowed_->y;
    p.width = windowed_->w;
    p.height = windowed_->h;
    return p;
  }
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

bool PlatformWindow::createRenderer(bool forceSoftware) {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool software = forceSoftware || (driver != nullptr && SDL_strcasecmp(driver, "software") == 0);
  // An explicitly chosen driver (SDL_RENDER_DRIVER=opengl) is left to SDL.
  if (!software && driver == nullptr && x11OffersDirectRendering(window_) == false) software = true;
  if (!software) {
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        std::strncmp(info.name, "opengl", 6) == 0 && isSoftwareOpenGl(openGlRendererName())) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (renderer_ == nullptr) {
    // The software renderer's frames go to the window through the system's own framebuffer, not
    // through an OpenGL texture (which, on a CPU rasteriser, costs more than the drawing). Only
    // a default: SDL_FRAMEBUFFER_ACCELERATION in the environment still decides. (With
    // SDL_RENDER_DRIVER set, SDL makes that driver's renderer all the same.)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  SDL_RendererInfo info{};
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return false;
  software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (std::strcmp(info.name, "opengl") == 0 && isSoftwareOpenGl(openGlRendererName())) {
    subBuffer_ = SubBufferPresent::make(window_, renderer_);
  }
  return true;
}

PlatformWindow::~PlatformWindow() {
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string PlatformWindow::rendererName() const {
  SDL_RendererInfo info{};
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

int PlatformWindow::refreshRate() const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void PlatformWindow::size(int& windowWidth, int& windowHeight, int& pixelWidth,
                          int& pixelHeight) const {
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  if (SDL_GetRendererOutputSize(renderer_, &pixelWidth, &pixelHeight) != 0) {
    pixelWidth = windowWidth;
    pixelHeight = windowHeight;
  }
}

void PlatformWindow::drawFrame(Engine& engine, const Viewport& viewport) {
  // Presented by copying parts, the back buffer still holds the frame drawn before.
  engine.setOutputKeepsShownFrame(subBuffer_ != nullptr);
  engine.draw(renderer_, viewport);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  std::vector<SDL_Rect> bars = letterboxBars(viewport, contentWidth_, contentHeight_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRects(renderer_, bars.data(), static_cast<int>(bars.size()));
}

void PlatformWindow::present(const Engine& engine) {
  // The software renderer draws into the window's surface, which SDL_RenderPresent would hand
  // over whole: where it redrew in part, only those parts go to the window system. Other
  // renderers redraw in part into a texture of their own and present the whole frame.
  const std::vector<SDL_Rect>* parts = engine.lastRedrawnParts();
  if (subBuffer_) {
    subBuffer_->present(parts);
    return;
  }
  if (parts != nullptr && software_) {
    SDL_RenderFlush(renderer_);
    if (!parts->empty()) {
      SDL_UpdateWindowSurfaceRects(window_, parts->data(), static_cast<int>(parts->size()));
    }
    return;
  }
  SDL_RenderPresent(renderer_);
}

SDL_Surface* PlatformWindow::grabContent(Engine& engine, const Viewport& viewport) {
  drawFrame(engine, viewport);
  SDL_Rect area{static_cast<int>(viewport.offsetX), static_cast<int>(viewport.offsetY),
                static_cast<int>(std::lround(viewport.scale * static_cast<float>(contentWidth_))),
                static_cast<int>(std::lround(viewport.scale * static_cast<float>(contentHeight_)))};
  area.w = std::min(area.w, viewport.pixelWidth - area.x);
  area.h = std::min(area.h, viewport.pixelHeight - area.y);
  if (area.w <= 0 || area.h <= 0) return nullptr;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) return nullptr;
  if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGB24, surface->pixels,
                           surface->pitch) != 0) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

}  // namespace eng
