#pragma once
// Finished copies of objects, for the software renderer. There, triangles (and tinted copies)
// go pixel by pixel through a slow general path while a plain copy of a texture is fast. So an
// object that looks the same as in the previous frame is drawn once into a texture of its own
// and then only copied. The key is its source texture and its triangles relative to their
// top-left corner, so an object that only moves (a slide, a pan) keeps its texture, which is
// then copied to the whole pixel nearest to its place, as the software renderer places every
// copy. The effective alpha is applied when copying, so a fade keeps it too. An object that
// changes shape every frame (one that turns or zooms) is drawn from its triangles, never kept.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace eng {

struct DrawContext;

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
  void sweep();
  // The output's size: no object larger than it, or wholly outside it, is kept.
  void setOutputSize(int width, int height) {
    outputWidth_ = width;
    outputHeight_ = height;
  }
  // Bytes of pixels the kept copies hold, and how many copies have been made (each drawn and
  // read back once).
  std::size_t bytes() const { return bytes_; }
  long copiesMade() const { return made_; }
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
  };
  void drop(Finished& f);
  bool build(Finished& f, int w, int h);
  void findStrips(Finished& f) const;

  SDL_Renderer* renderer_;
  std::unordered_map<const DisplayObject*, Finished> entries_;
  std::vector<Uint32> readback_;
  long fitted_ = 0;
  std::size_t bytes_ = 0;
  long made_ = 0;
  int outputWidth_ = 4096;
  int outputHeight_ = 4096;
};

}  // namespace eng
