#pragma once
// Finished copies of objects, for the software renderer. There, triangles (and tinted copies)
// go pixel by pixel through a slow general path while a plain copy of a texture is fast. So an
// object that looks the same as in the previous frame is drawn once into a texture of its own
// and then only copied. The key is its source texture and its triangles relative to their
// top-left corner, so an object that only moves (a slide, a pan) keeps its texture, which is
// then copied to the whole pixel nearest to its place, as the software renderer places every
// copy. The effective alpha is applied when copying, so a fade keeps it too. An object that
// changes shape every frame (one that turns) is drawn from its triangles, never kept.
//
// One whose size keeps changing (a zoom, notch after notch) is drawn meanwhile from a copy made
// at the nearest larger of a few fixed scales per octave, scaled as it is drawn: each fixed
// scale is drawn from its triangles once, however often the zoom passes it. Such a copy is not
// the object's exact pixels, so it is redrawn whole wherever a part touches it; once the size
// has rested a few frames (the renderer asks for them, see wantsRestFrame) the object is drawn
// from its triangles again. A frame makes only so many pixels of such copies; an object whose
// copy must wait is drawn meanwhile from the copy it has at a step next to its own, scaled as
// it is drawn, rather than from its triangles.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace eng {

struct DrawContext;
struct VertexExtent;

class FinishedCache {
 public:
  explicit FinishedCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~FinishedCache();
  FinishedCache(const FinishedCache&) = delete;
  FinishedCache& operator=(const FinishedCache&) = delete;

  // Draws the object (not a group) through its finished copy when it has one that still fits.
  void draw(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha);
  // Drops the object's copy (its source texture was replaced).
  void forget(const DisplayObject* obj);
  // Drops the copies of objects that are gone or not shown within root (a scene kept hidden):
  // they are made again if the object is shown again.
  void sweep(const DisplayObject& root);
  // At the end of a frame's list: drops the copies at fixed scales that no longer serve.
  void endFrame();
  // Whether the last frame drew an object from a copy at a fixed scale: frames should follow
  // until it rests and is drawn exact.
  bool wantsRestFrame() const { return drewStepped_; }
  // Whether copies at fixed scales are kept for a zoom that may go on. Frames that draw none let
  // them go after a while; with no frames at all (the screen at rest) they wait for
  // dropSteppedCopies, and no frame is drawn only to age them.
  bool holdsSteppedCopies() const { return !stepped_.empty(); }
  void dropSteppedCopies();
  // Lets copies at fixed scales that this frame has not drawn go, the least recently drawn
  // first, until `bytes` have gone or none is left, and hands their pages back: copies made at
  // a zoom's rest take the room of those kept for it going on, so that the rest holds no more
  // than the zoom did (the blocks freed lie among others, where the copies made next may not
  // fit).
  void makeRoomInSteppedCopies(std::size_t bytes);
  // The bytes the finished copies made in this frame may add before copies at fixed scales make
  // room for them (see makeRoomInSteppedCopies); kNoLimit while a zoom moves or none is kept.
  static constexpr std::size_t kNoLimit = SIZE_MAX;
  void setRoomAtRest(std::size_t bytes) { roomAtRest_ = bytes; }
  // Whether this frame has drawn an object from a copy at a fixed scale so far.
  bool drawingStepped() const { return drawingStepped_; }
  // The output's size: no object larger than it, or wholly outside it, is kept.
  void setOutputSize(int width, int height) {
    outputWidth_ = width;
    outputHeight_ = height;
  }
  // Bytes of pixels the kept copies hold, and how many copies have been made (each drawn and
  // read back once).
  std::size_t bytes() const { return bytes_ + steppedBytes_; }
  long copiesMade() const { return made_; }
  // Of those, the bytes the copies at fixed scales hold.
  std::size_t steppedBytes() const { return steppedBytes_; }
  // The bytes of the largest copy at a fixed scale made in this frame, whole as it was drawn
  // before its strips were cut from it: held beside the others while it was made.
  std::size_t largestSteppedMade() const { return largestSteppedMade_; }
  // How many copies at a fixed scale have been made, and how many draws took one.
  long steppedCopiesMade() const { return steppedMade_; }
  long steppedDraws() const { return steppedDraws_; }
  // How many objects' triangles were cut or split for the software rasteriser when kept.
  long fittedTriangleLists() const { return fitted_; }

 private:
  struct Finished {
    std::weak_ptr<const DisplayObject> owner;
    SDL_Texture* source = nullptr;
    std::vector<SDL_Vertex> vertices;  // relative to (x, y), the texture's top-left pixel
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    int x = 0;
    int y = 0;
    float fracX = 0;  // where the triangles' top-left corner lay inside pixel (x, y)
    float fracY = 0;
    int w = 0;
    int h = 0;
    // The parts of the texture that hold anything: columns cut to their rows with pixels, when
    // that leaves out much (a line's box is mostly empty); none: the whole texture.
    std::vector<SDL_Rect> strips;
    int stillFrames = 0;  // frames in a row with the same triangles
    int patience = 1;     // frames they must stay the same before a copy is made
    int copiesDrawn = 0;  // frames drawn from the present copy
    // Its size on screen, and the frames it was drawn in and changed size in (0: none).
    float scaleBefore = 0;
    std::uint64_t drawnAt = 0;
    std::uint64_t movedAt = 0;
    std::uint64_t movedBefore = 0;
    // A copy at a fixed scale: the last frame that drew it, and its strips each in a texture of
    // its own when it has strips (a turned arrow's box is mostly empty), and the bytes it holds.
    std::uint64_t usedAt = 0;
    std::vector<SDL_Texture*> pieces;
    std::size_t held = 0;
  };
  struct StepKey {
    const DisplayObject* object;
    int step;  // its scale is scaleOfStep(step)
    bool operator==(const StepKey&) const = default;
  };
  struct StepKeyHash {
    std::size_t operator()(const StepKey& k) const;
  };
  void drop(Finished& f);
  void dropStepped(Finished& f);
  template <typename Pred>
  void dropSteppedWhere(Pred pred);
  bool build(Finished& f, int w, int h);
  // Draws the remembered triangles into f's texture of w x h pixels, a streaming one, whose
  // pixels can be read in place (see ScaledBlend.h).
  bool rasterise(Finished& f, int w, int h);
  // The same for a copy at a fixed scale of a turned picture, resampled by its nearest texel
  // (see TurnedPicture.h).
  bool rasteriseTurnedPicture(Finished& f, int w, int h);
  bool keepStripsOnly(Finished& f);
  void findStrips(Finished& f, const Uint8* pixels, int pitch) const;
  // Notes the object's size on screen in this frame; true when it is drawn stepped.
  bool keepsChangingSize(Finished& f, bool sameOwner, const DisplayObject& obj, const Affine& m);
  // Draws the object from its copy at the fixed scale above its own, made now if needed.
  // False when there is none (too large, or over the budget): it is drawn exact then.
  bool drawStepped(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha);
  // Puts the copy at a fixed scale s into the frame's list: its triangles' top-left corner lies
  // at (xMin, yMin) at its step, which is k times the object's own scale.
  void placeStepped(DrawContext& ctx, Finished& s, float xMin, float yMin, float k, float alpha);
  // When a frame may make no more copies: draws the object, whose triangles at `step` are the
  // batch's (top-left corner at (xMin, yMin)), from a copy it already has of the same shape at a
  // step near it, or at this step from the texture it was drawn from before. False when it has
  // none.
  bool drawStandIn(DrawContext& ctx, const DisplayObject& obj, int step, float k, float xMin,
                   float yMin, float alpha);
  // At an object's first new size after a rest, whose triangles (from `texture`, extent `now`)
  // are the batch's: draws its finished copy f, of the size it rested at, scaled to the new one.
  // False when the triangles are not f's scaled (the object changed otherwise) or the size
  // changed too much.
  bool drawResizedStandIn(DrawContext& ctx, const Finished& f, const VertexExtent& now,
                          SDL_Texture* texture, Uint8 alphaMod);

  SDL_Renderer* renderer_;
  std::unordered_map<const DisplayObject*, Finished> entries_;
  std::unordered_map<StepKey, Finished, StepKeyHash> stepped_;
  long fitted_ = 0;
  std::size_t bytes_ = 0;
  std::size_t steppedBytes_ = 0;
  long made_ = 0;
  long steppedMade_ = 0;
  long steppedDraws_ = 0;
  std::uint64_t frame_ = 1;
  std::uint64_t lastStepped_ = 0;  // the last frame that drew a copy at a fixed scale
  long steppedPixelsMade_ = 0;     // in this frame
  std::size_t largestSteppedMade_ = 0;
  bool drawingStepped_ = false;
  bool drewStepped_ = false;
  std::size_t roomAtRest_ = kNoLimit;
  int outputWidth_ = 4096;
  int outputHeight_ = 4096;
};

}  // namespace eng
