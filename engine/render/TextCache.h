#pragma once
// The rasterised texts of one SDL renderer. A text is rasterised at the pixel size it shows at,
// and again only when its content, font, size or wrapping change, or when its size on screen
// has come to rest at a new value. While its on-screen size keeps changing from frame to frame
// (a zoom or a camera move), the texture it has is drawn scaled instead, and a frame after the
// motion stops is asked for, which rasterises it sharp once.
#include <SDL.h>

#include <memory>
#include <unordered_map>

#include "engine/display/TextObject.h"

namespace eng {

class FontLibrary;

class TextCache {
 public:
  struct Entry {
    std::weak_ptr<const DisplayObject> owner;
    unsigned revision = 0;
    int pixelSize = 0;            // the size the texture was rasterised at
    float scaleBefore = 0;        // its size on screen in its previous frame, unrounded
    bool changingBefore = false;  // whether the wanted size had changed then
    SDL_Texture* texture = nullptr;
    int texWidth = 0;
    int texHeight = 0;
    float unitsPerPixel = 1;  // local units per texture pixel
  };

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture to draw the text with at the wanted pixel size; `rasterised` tells whether it
  // was made anew (or dropped). The entry's texture is null when nothing can be drawn.
  // `onScreenSize` is the font size on screen before rounding: a zoom moves it every frame even
  // when the whole pixel size stays.
  const Entry& prepare(const TextObject& text, float onScreenSize, bool& rasterised);
  // Drops the textures of texts that are gone.
  void sweep();

  long rasterisations() const { return rasterisations_; }
  // Whether a text was drawn scaled since the last call (a sharp frame should follow).
  bool takeSettleRequest() {
    const bool r = settle_;
    settle_ = false;
    return r;
  }

 private:
  bool rasterise(const TextObject& text, int pixelSize, Entry& entry);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::unordered_map<const DisplayObject*, Entry> entries_;
  long rasterisations_ = 0;
  bool settle_ = false;
};

}  // namespace eng
