#pragma once
// Draws a display tree into an SDL_Renderer with SDL_RenderGeometry: every object becomes
// textured or untextured triangles with per-vertex colour, so affine transforms, rotation,
// flips, tint and alpha need no special cases. Text, image and line caches belong to the
// renderer; fonts and image files come from the engine's Resources.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/render/Damage.h"
#include "engine/render/FrameTexture.h"
#include "engine/render/Resources.h"
#include "engine/render/StillBackground.h"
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

  // Draws the tree over the clear colour, does not present. Only the parts that changed since
  // the previous draw are redrawn (see redrawChangesOnly): on the software renderer into its
  // output, on others into a texture that is then copied whole onto the output.
  void draw(const DisplayObject& root, const Viewport& viewport);
  // The next draw redraws the whole output (its pixels were lost or drawn over by others).
  void invalidate() { wholeNext_ = true; }
  // True after a draw that showed a text scaled from an older rasterisation, or a picture from
  // a copy of another size, because its size on screen was changing: draw more frames once
  // things rest (they cost nothing where nothing changes), and it is sharp again.
  bool wantsSharpFrame() const { return wantsSharpFrame_; }
  // Whether copies of objects at fixed scales are kept for a zoom that may go on (see
  // FinishedCache.h), and letting them go: once frames have stopped for a while, nothing else
  // would.
  bool holdsSteppedCopies() const;
  void dropSteppedCopies();
  // Whether sheets decoded ahead of a zoom are held (see DecodeAhead.h), and letting them go:
  // pictures resting within reach of a sharper sheet need it no more than others.
  bool holdsDecodesAhead() const;
  void letGoOfDecodesAhead();

  Color clearColor{0, 0, 0, 1};
  // Software renderers only: keep objects that look as in the frame before as finished
  // textures (see FinishedCache.h). Off, every object is drawn from its triangles and batched
  // as on a hardware renderer.
  bool keepUnchanged = true;
  // A draw redraws just the parts where something changed: the software renderer's output keeps
  // its pixels from one draw to the next (a window surface, a canvas), and other renderers with
  // render targets keep the frame in a texture (see FrameTexture.h; also while this is off).
  // Off, or on a renderer without render targets, every draw redraws the whole output.
  bool redrawChangesOnly = true;
  // With redrawChangesOnly: the bottom of the frame that stays the same is kept drawn in a
  // picture of its own (see StillBackground.h), so a redraw starts from a plain copy of it.
  bool keepStillBackground = true;
  // Renderers that keep the frame in a texture copy it whole onto the output after each draw,
  // since the output (a window's back buffer after a swap) may hold anything. Set when the
  // output still holds the frame the last draw left in it (a window shown by copying parts of
  // its back buffer): then only the parts redrawn are copied.
  bool outputKeepsShownFrame = false;

  // Pixels the last draw redrew (the whole output's when it redrew everything).
  long lastRedrawnArea() const;
  // Whether the last draw redrew the whole output; if not, the parts it redrew (maybe none).
  bool lastRedrawnWhole() const { return last_.whole; }
  const std::vector<SDL_Rect>& lastRedrawnParts() const { return last_.parts; }

  // How many times a text has been rasterised by this renderer.
  long textRasterisations() const;
  // How many line points have been stroked into triangles by this renderer.
  long linePointsStroked() const;
  // How many lists of triangles were cut or split so that SDL's software rasteriser could take
  // them (see SoftwareTriangles.h).
  long fittedTriangleLists() const;
  // How many lists of triangles were checked triangle by triangle, their bounds alone leaving it
  // open whether they fit.
  long triangleListsCheckedOneByOne() const;
  // How many finished copies of objects have been made (see FinishedCache.h).
  long finishedCopiesMade() const;
  // How many scaled copies of textures have been made (see ScaledCopies.h).
  long scaledCopiesMade() const;
  // How many copies of objects at fixed scales have been made for zooms, and how many draws of
  // an object took one instead of its triangles (see FinishedCache.h).
  long steppedCopiesMade() const;
  long steppedDraws() const;
  // How many of the copies drawn stepped were written into the output in place, by their
  // nearest texel, rather than by SDL (see ScaledBlend.h).
  long copiesBlendedInPlace() const;
  // Bytes of pixels the scaled and the finished copies hold now.
  std::size_t cachedCopyBytes() const;
  // Bytes of pixels the pictures of image files hold now (see ImageCache.h).
  std::size_t pictureBytes() const;
  // How many image files were decoded ahead of their first draw, for pictures growing towards a
  // sharper sheet (see DecodeAhead.h).
  long picturesDecodedAhead() const;
  // Bytes of the picture of the still background made of its own (see StillBackground.h).
  std::size_t stillBackgroundBytes() const { return still_.bytes(); }

 private:
  std::unique_ptr<DrawContext> ctx_;
  unsigned frame_ = 0;
  bool wantsSharpFrame_ = false;
  bool wholeNext_ = true;
  // The most bytes the scaled and the finished copies held together in a frame of the zoom
  // that the copies at fixed scales serve.
  std::size_t zoomCopiesMost_ = 0;
  std::vector<DrawnCommand> drawnBefore_;
  StillBackground still_;
  FrameTexture frameTexture_;
  bool keepsFrameInTexture_ = false;
  bool outputLost_ = true;  // the output does not hold the texture's frame
  SDL_Color clearBefore_{0, 0, 0, 0};
  Damage last_{true, {}};  // what the last draw redrew
};

}  // namespace eng
