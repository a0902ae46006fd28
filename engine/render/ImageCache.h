#pragma once
// The textures of image files for one SDL renderer: each file is decoded once, when it is
// first drawn.
//
// On the software renderer a large picture shown smaller than its texels (a page stretched over
// the output) is drawn from a copy scaled once to the size it shows. When it always shows at
// that one size, the texels themselves are not needed again: the cache then keeps only that
// copy. Drawn so from the start, the picture is scaled from its decode straight into the copy
// (ScaledPicture.h), and no texture of its whole texels is made; drawn whole first, the copy is
// made from its texture as the scaled copies are, and the whole texels (twice the copy's bytes,
// or more) go. Shown at another size later, or asked for whole, the file is decoded again and
// kept whole from then on.
//
// A sheet that pictures growing on screen are about to be drawn from is decoded ahead, on a
// thread of its own (see DecodeAhead.h), so that the frame that first draws from it does not.
#include <SDL.h>

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/DecodeAhead.h"
#include "engine/render/OverColour.h"

namespace eng {

class DisplayObject;
class Resources;

class ImageCache {
 public:
  ImageCache(SDL_Renderer* renderer, Resources& resources);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The file's texture, or nullptr when it cannot be read (logged once).
  SDL_Texture* texture(const std::string& file);
  // A picture kept at the size it shows (see shownAt).
  struct ShownCopy {
    SDL_Texture* texture = nullptr;
    bool laidOver = false;  // already laid over the colour asked for: opaque, drawn at full alpha
  };
  // The file's picture scaled to exactly w x h pixels, kept in place of its texels; no texture
  // when it is not kept so (small, not shown smaller, or shown at more than one size): then draw
  // it from texture(). With `over`, the picture is always drawn so over that colour, and a copy
  // made from its decode is laid over it (OverColour.h); asked for with another (or none) later,
  // that copy cannot serve, and the file is kept whole as for a second size.
  ShownCopy shownAt(const std::string& file, int w, int h, const OverColour* over = nullptr);
  // The object is drawn at `magnification` (screen pixels per texel of the sheet it is drawn
  // from) and from the sheet in `file` once that reaches `switchAt`: as it grows near, the file
  // is decoded ahead (see DecodeAhead.h).
  // `part` is the object's frame in that sheet and `sheetSize` the size of the sheet it is
  // given in (0 x 0 when unknown): as few frames of a sheet are drawn sharper, only they may be
  // decoded (see sheetPart).
  void nearingSheet(const DisplayObject* object, float magnification, float switchAt,
                    const std::string& file, const SDL_Rect& part, SDL_Point sheetSize);
  // The texture to draw a sheet's frame from, which holds `part` of the file's pixels: the whole
  // file's texture (texture(); `held` is then empty), or the texture of a frame decoded ahead on
  // its own (`held` is then the part of the file's pixels it holds). Null when the file cannot
  // be read.
  SDL_Texture* sheetPart(const std::string& file, const SDL_Rect& part, SDL_Rect& held);
  // At the end of a frame: textures let go during it are destroyed now, when no command of the
  // frame draws from them any more.
  void endFrame();
  // Whether sheets decoded ahead are held, and letting them go: once frames have stopped for a
  // while, the end of a frame would not.
  bool holdsDecodesAhead() const { return ahead_.holdsDecodes(); }
  void letGoOfDecodesAhead();
  // How many files were decoded ahead of their first draw.
  long decodedAhead() const { return ahead_.decodesBegun(); }

  // Bytes of the pictures kept (4 a pixel), whole or at their shown size.
  std::size_t bytes() const { return bytes_; }

  // The least texels a picture must have to be kept at its shown size.
  static constexpr long kLeastReducedTexels = 1024L * 1024;

 private:
  struct Shown {
    SDL_Texture* texture = nullptr;
    int w = 0;
    int h = 0;
    bool laidOver = false;
    OverColour over;  // what it is laid over, when it is
  };
  // The file's picture as decoded (prefetched while the app started, or now); null when it
  // cannot be read.
  SDL_Surface* decoded(const std::string& file);
  // Makes and keeps the texture of the picture's whole texels (null, logged, without one), and
  // frees the picture.
  SDL_Texture* keepWhole(const std::string& file, SDL_Surface* picture);
  // Keeps the texture as the file's whole texels (logs a file that gave none).
  SDL_Texture* keep(const std::string& file, SDL_Texture* tex);
  // Whether texels of that size shown at w x h are kept as their copy at that size.
  static bool keptAtShownSize(int texelsW, int texelsH, int w, int h);
  // Lets go of the textures of the file's parts.
  void dropParts(const std::string& file);
  // Whether a texture holding `held` of a file's pixels holds all of `part`.
  static bool holdsPart(const SDL_Rect& held, const SDL_Rect& part);
  void retire(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  Resources& resources_;
  std::unordered_map<std::string, SDL_Texture*> textures_;
  std::unordered_map<std::string, Shown> shown_;
  // Textures of parts of files that are not kept whole (frames of sheets decoded ahead).
  std::unordered_map<std::string, std::vector<TexturePiece>> parts_;
  std::unordered_set<std::string> keptWhole_;  // shown at two sizes, or asked for whole
  std::vector<SDL_Texture*> retired_;
  DecodeAhead ahead_;
  std::size_t bytes_ = 0;
};

}  // namespace eng
