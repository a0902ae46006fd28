#pragma once
// An output a rendering test draws into and reads back, on either kind of renderer the app
// runs on: SDL's software renderer over a surface (headless), or SDL's OpenGL renderer in a
// real window (needs a display; under Xvfb that is Mesa's llvmpipe, a real GL driver).
#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/HeadlessCanvas.h"

namespace eng {

// OpenGlShownInParts: a window shown by copying parts of its back buffer onto it, never by
// swapping, so the back buffer keeps the frame (see StageRenderer::outputKeepsShownFrame).
enum class CanvasKind { Software, OpenGl, OpenGlShownInParts };

const char* canvasKindName(CanvasKind kind);
// How GoogleTest prints a parameter of this kind (also in the names CTest shows).
void PrintTo(CanvasKind kind, std::ostream* out);

class TestCanvas {
 public:
  TestCanvas(CanvasKind kind, int pixelWidth, int pixelHeight);
  ~TestCanvas();
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  // False when this machine cannot make such a renderer; error() says why.
  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // What the output holds now, as ARGB8888 rows; the window's alpha, which nobody sees, as 255.
  std::vector<Uint32> pixels() const;
  // Shows the frame as a window does: a canvas keeps its pixels, while after a window's swap
  // its back buffer may hold anything (here it is filled with magenta), so the next frame
  // must not count on what was drawn. Shown in parts, the back buffer stays as drawn.
  void present();

 private:
  CanvasKind kind_;
  int width_;
  int height_;
  std::unique_ptr<HeadlessCanvas> headless_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsVideo_ = false;
  std::string error_;
};

// Where two outputs' pixels (rows of `width`) first differ, as "(x, y): a against b", or "".
std::string firstDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width);

}  // namespace eng
