#pragma once
// A software renderer over an offscreen surface, for headless runs and tests. Needs no video
// subsystem (works with SDL_VIDEODRIVER=dummy or with SDL's video not initialised at all).
#include <SDL.h>

#include <filesystem>

#include "engine/display/Geometry.h"

namespace eng {

class HeadlessCanvas {
 public:
  HeadlessCanvas(int pixelWidth, int pixelHeight);
  ~HeadlessCanvas();
  HeadlessCanvas(const HeadlessCanvas&) = delete;
  HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

  SDL_Renderer* renderer() { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool ok() const { return renderer_ != nullptr; }

  // Reads a pixel back after a draw; transparent black outside the canvas.
  Color pixel(int x, int y) const;
  // Writes the canvas as a PNG (atomically: a temporary file beside it, then a rename).
  bool savePNG(const std::filesystem::path& file) const;
  SDL_Surface* surface() const { return surface_; }

 private:
  int width_ = 0;
  int height_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace eng
