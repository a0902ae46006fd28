#pragma once
// Draws a display tree into an SDL_Renderer with SDL_RenderGeometry: every object becomes
// textured or untextured triangles with per-vertex colour, so affine transforms, rotation,
// flips, tint and alpha need no special cases. Text, image and line caches belong to the
// renderer; fonts and image files come from the engine's Resources.
#include <SDL.h>

#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/render/Resources.h"
#include "engine/render/Viewport.h"

namespace eng {

struct DrawContext;

// The textures it caches belong to its SDL_Renderer: destroy the StageRenderer before that
// renderer, and make a new one for a new renderer (even one at the same address). The
// resources must outlive it.
class StageRenderer {
 public:
  StageRenderer(SDL_Renderer* renderer, Resources& resources);
  ~StageRenderer();
  StageRenderer(const StageRenderer&) = delete;
  StageRenderer& operator=(const StageRenderer&) = delete;

  // Clears the whole output to the clear colour, draws the tree, does not present.
  void draw(const DisplayObject& root, const Viewport& viewport);
  // True after a draw that showed a text scaled from an older rasterisation because its size
  // on screen was changing: draw one more frame once things rest, and it is sharp again.
  bool wantsSharpFrame() const { return wantsSharpFrame_; }

  Color clearColor{0, 0, 0, 1};
  // Software renderers only: keep objects that look as in the frame before as finished
  // textures (see FinishedCache.h). Off, every object is drawn from its triangles and batched
  // as on a hardware renderer.
  bool keepUnchanged = true;

  // How many times a text has been rasterised by this renderer.
  long textRasterisations() const;
  // How many line points have been stroked into triangles by this renderer.
  long linePointsStroked() const;

 private:
  std::unique_ptr<DrawContext> ctx_;
  unsigned frame_ = 0;
  bool wantsSharpFrame_ = false;
};

}  // namespace eng
