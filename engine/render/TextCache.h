#pragma once
// The rasterised texts of one SDL renderer. A text is rasterised at the pixel size it shows at,
// and again only when its content, font, size or wrapping change, or when its size on screen
// has come to rest at a new value. While its on-screen size changes from frame to frame (a zoom
// or a camera move, from its first step on), the texture it has is drawn scaled instead, and a
// frame after the motion stops is asked for, which rasterises it sharp once. The textures of the
// sizes it rested at on the way (a pause between wheel notches) are kept a while, so a zoom back
// past them takes them again instead of rasterising anew.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/TextObject.h"

namespace eng {

class FontLibrary;

class TextCache {
 public:
  // A rasterisation at one pixel size. An earlier one on the software renderer keeps only its
  // alpha (a text is rasterised in white, see rasterise), a quarter of its texture's bytes, and
  // gets its texture back when it is taken again.
  struct Raster {
    int pixelSize = 0;
    SDL_Texture* texture = nullptr;
    int texWidth = 0;
    int texHeight = 0;
    float unitsPerPixel = 1;
    std::vector<Uint8> alpha;
  };
  struct Entry {
    std::weak_ptr<const DisplayObject> owner;
    unsigned revision = 0;
    int pixelSize = 0;      // the size the texture was rasterised at
    float scaleBefore = 0;  // its size on screen in its previous frame, unrounded
    SDL_Texture* texture = nullptr;
    int texWidth = 0;
    int texHeight = 0;
    float unitsPerPixel = 1;      // local units per texture pixel
    std::vector<Raster> earlier;  // of this revision at other sizes, while it zooms
    int restFrames = 0;           // frames in a row its size on screen stayed the same
  };

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture to draw the text with at the wanted pixel size; `rasterised` tells whether it
  // was made anew (or dropped). The entry's texture is null when nothing can be drawn.
  // `onScreenSize` is the font size on screen before rounding: a zoom moves it every frame even
  // when the whole pixel size stays.
  const Entry& prepare(const TextObject& text, float onScreenSize, bool& rasterised);
  // Drops the textures of texts that are gone or not shown within root (a scene kept hidden):
  // a text shown again is rasterised again.
  void sweep(const DisplayObject& root);

  long rasterisations() const { return rasterisations_; }
  // Bytes of pixels the kept earlier sizes hold.
  std::size_t earlierBytes() const { return earlierBytes_; }
  // Whether a text was drawn scaled since the last call (a sharp frame should follow).
  bool takeSettleRequest() {
    const bool r = settle_;
    settle_ = false;
    return r;
  }

 private:
  bool rasterise(const TextObject& text, int pixelSize, Entry& entry);
  // Shows the text at a new pixel size: from an earlier rasterisation at that size if one is
  // kept, else rasterised; the present one is kept as an earlier one.
  void resize(const TextObject& text, int pixelSize, Entry& entry);
  void dropEarlier(Entry& entry);
  // The present rasterisation as an earlier one (its texture's alpha alone where it can be read)
  // and an earlier one made present again (its texture made anew from the alpha); false when
  // that cannot be done.
  Raster keep(const Raster& present) const;
  bool restore(Raster& raster) const;

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  bool software_ = false;  // textures are surfaces a lock hands out as they are
  std::unordered_map<const DisplayObject*, Entry> entries_;
  long rasterisations_ = 0;
  std::size_t earlierBytes_ = 0;
  bool settle_ = false;
};

}  // namespace eng
