#pragma once
// Draws a display tree into an SDL_Renderer with SDL_RenderGeometry: every object becomes
// textured or untextured triangles with per-vertex colour, so affine transforms, rotation,
// flips, tint and alpha need no special cases. Text and image textures are cached per
// renderer; a text is rasterised again only when its content, font, size or wrapping changes.
#include <SDL.h>

#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Resources.h"
#include "engine/render/Viewport.h"

namespace eng {

// The textures it caches belong to its SDL_Renderer: destroy the StageRenderer before that
// renderer, and make a new one for a new renderer (even one at the same address).
class StageRenderer {
 public:
  explicit StageRenderer(SDL_Renderer* renderer);
  ~StageRenderer();
  StageRenderer(const StageRenderer&) = delete;
  StageRenderer& operator=(const StageRenderer&) = delete;

  // Clears the whole output to the clear colour, draws the tree, does not present.
  void draw(const DisplayObject& root, const Viewport& viewport);

  Color clearColor{0, 0, 0, 1};
  // Software renderers only: keep objects that look as in the frame before as finished
  // textures (see StageRenderer.cpp). Off, every object is drawn from its triangles and
  // batched as on a hardware renderer.
  bool keepUnchanged = true;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How many times any text has been rasterised in this process (a debug counter for tests).
long textRasterisations();

}  // namespace eng
