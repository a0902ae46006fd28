#pragma once
// The app's SDL window and renderer: portrait, resizable, high-density aware. A hardware
// renderer where there is one, else SDL's software renderer. An OpenGL driver that rasterises
// on the CPU (llvmpipe, softpipe, swrast) counts as none: SDL's software renderer, presenting
// straight to the window rather than through OpenGL, draws the same frames at a fraction of
// the cost.
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/WindowPlace.h"
#include "engine/render/Viewport.h"

namespace eng {

class Engine;
class SubBufferPresent;

struct WindowSettings {
  std::string title;
  int contentWidth = 640;
  int contentHeight = 1136;
  bool forceSoftware = false;  // also chosen by SDL's own SDL_RENDER_DRIVER=software
  int windowWidth = 0;         // the first size in screen points; 0: the content's shape,
  int windowHeight = 0;        // fitted into the display
};

// Whether an OpenGL driver's GL_RENDERER name is one that draws on the CPU.
bool isSoftwareOpenGl(const std::string& glRenderer);

class PlatformWindow {
 public:
  // Initialises SDL's video and opens the window; ok() says whether it worked, error() why not.
  // place: where the window was last time (it wins over windowWidth/Height); a place whose
  // middle lies on no display keeps its size, centred and fitted into the first display.
  explicit PlatformWindow(const WindowSettings& settings,
                          const std::optional<WindowPlace>& place = std::nullopt);
  ~PlatformWindow();
  PlatformWindow(const PlatformWindow&) = delete;
  PlatformWindow& operator=(const PlatformWindow&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  std::string rendererName() const;
  // Whether it is SDL's software renderer.
  bool software() const { return software_; }
  // The display's refresh rate in hertz; 0 when unknown.
  int refreshRate() const;

  // F11: full screen (at the desktop's resolution) on and off.
  void toggleFullscreen();
  bool isFullscreen() const;
  // The window's place to keep for the next run: its windowed place also while full screen.
  WindowPlace place() const;

  // The window's size in screen points and its drawable size in pixels.
  void size(int& windowWidth, int& windowHeight, int& pixelWidth, int& pixelHeight) const;

  // Draws the engine's stage into the viewport and paints the bars around it black; does not
  // present.
  void drawFrame(Engine& engine, const Viewport& viewport);
  // Shows the frame drawn last. Where the software renderer redrew only parts of the window,
  // only those parts go to the window system.
  void present(const Engine& engine);
  // Draws a frame and reads back the content area at full pixel resolution (bars left out),
  // as opaque RGB.
  // The caller frees the surface; nullptr when the renderer cannot read back.
  SDL_Surface* grabContent(Engine& engine, const Viewport& viewport);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool createRenderer(bool forceSoftware);
  bool software_ = false;  // SDL's software renderer, drawing into the window's surface
  std::unique_ptr<SubBufferPresent> subBuffer_;  // OpenGL on the CPU under X11: see its header

  int contentWidth_;
  int contentHeight_;
  std::optional<SDL_Rect> windowed_;  // the windowed place, kept while full screen
  bool ownsVideo_ = false;
  std::string error_;
};

}  // namespace eng
