/*
 * Hands out textures for image files and decides in which form each file stays in memory: whole,
 * as one copy at its shown size, or as parts of a sheet. texture() is the fallback of the other
 * two lookups: shownAt() returns nothing and sheetPart() calls it when their own form cannot
 * serve. When a file changes form, its old textures go through retire(), and endFrame() destroys
 * them once the frame no longer draws from them. bytes_ rises as a texture is kept and falls as it
 * is retired, so both must change together.
 */
#include "engine/render/ImageCache.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/ImagePrefetch.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/PngIntoTexture.h"
#include "engine/render/Resources.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/ScaledPicture.h"

namespace eng {

namespace {

// Counts four bytes a pixel, so 1024 x 1024 gives 4194304. A null texture or a failed query counts
// 0 and leaves the total as it was. The sides are widened before the product so that it is not
// computed in int.
std::size_t bytesOf(SDL_Texture* texture) {
  int w = 0;
  int h = 0;
  if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer, Resources& resources)
    : renderer_(renderer), resources_(resources), ahead_(renderer) {}

// The cache must go before its renderer, since SDL destroys a renderer's textures along with it.
ImageCache::~ImageCache() {
  for (auto& [file, tex] : textures_) {
    // A file that could not be read is remembered as a null entry.
    if (tex != nullptr) SDL_DestroyTexture(tex);
  }
  for (auto& [file, shown] : shown_) SDL_DestroyTexture(shown.texture);
  for (auto& [file, pieces] : parts_) {
    for (const TexturePiece& piece : pieces) SDL_DestroyTexture(piece.texture);
  }
  endFrame();
}

SDL_Texture* ImageCache::texture(const std::string& file) {
  auto it = textures_.find(file);
  // A remembered null is returned too, so an unreadable file is neither read nor logged again.
  if (it != textures_.end()) return it->second;
  auto shown = shown_.find(file);
  if (shown != shown_.end()) {
    // Wanted whole after all: decoded again below, and the copy goes.
    keptWhole_.insert(file);
    bytes_ -= bytesOf(shown->second.texture);
    retire(shown->second.texture);
    shown_.erase(shown);
  }
  dropParts(file);  // wanted whole: the whole texture holds them too
  // A decode made ahead is used before the prefetched picture and before any new decode.
  if (SDL_Texture* ahead = ahead_.takeWhole(resources_.path(file))) return keep(file, ahead);
  SDL_Surface* picture = resources_.takePrefetched(file);
  if (picture == nullptr) {
    // Read straight into its texture where it can be, with no decoded copy beside it.
    if (SDL_Texture* direct = decodePngIntoTexture(renderer_, resources_.path(file))) {
      return keep(file, direct);
    }
    picture = decodeImageFile(resources_.path(file));
  }
  return keepWhole(file, picture);
}

// The caller owns the surface. A prefetched picture can be taken only once, so a later call
// decodes the file again.
SDL_Surface* ImageCache::decoded(const std::string& file) {
  SDL_Surface* picture = resources_.takePrefetched(file);
  return picture != nullptr ? picture : decodeImageFile(resources_.path(file));
}

// Takes over the picture and frees it whether or not a texture came of it.
SDL_Texture* ImageCache::keepWhole(const std::string& file, SDL_Surface* picture) {
  SDL_Texture* tex = createPictureTexture(renderer_, picture);
  if (picture != nullptr) SDL_FreeSurface(picture);
  return keep(file, tex);
}

// emplace() leaves an existing entry alone, so call this only for a file that has none in
// textures_; otherwise the new texture would be counted but not stored.
SDL_Texture* ImageCache::keep(const std::string& file, SDL_Texture* tex) {
  if (tex != nullptr) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    bytes_ += bytesOf(tex);
  } else {
    logLine("Image not found: " + file);
  }
  textures_.emplace(file, tex);
  return tex;
}

// Neither side may be larger than the texels and at least one must be smaller. 2048 x 1024 shown
// at 1024 x 512 has 2097152 texels and passes the size limit; 1000 x 1000 has 1000000, under
// 1048576, and does not.
bool ImageCache::keptAtShownSize(int texelsW, int texelsH, int w, int h) {
  const bool smaller = w <= texelsW && h <= texelsH && (w < texelsW || h < texelsH);
  return smaller && static_cast<long>(texelsW) * texelsH >= kLeastReducedTexels &&
         ScaledCopies::fits(w, h);
}

// Tries the copy already kept, then a copy scaled from a first decode, then one scaled from the
// whole texture. An empty result tells the caller to draw from texture().
ImageCache::ShownCopy ImageCache::shownAt(const std::string& file, int w, int h,
                                          const OverColour* over) {
  if (w <= 0 || h <= 0 || keptWhole_.contains(file)) return {};
  auto shown = shown_.find(file);
  if (shown != shown_.end()) {
    const Shown& s = shown->second;
    // A copy that was not laid over a colour serves any request, as it is still blended when
    // drawn.
    const bool sameLook = !s.laidOver || (over != nullptr && sameOverColour(*over, s.over));
    if (s.w == w && s.h == h && sameLook) return {s.texture, s.laidOver};
    // A second size, or a copy laid over what it is no longer drawn over: the copy cannot make
    // it, the texels can.
    keptWhole_.insert(file);
    // The old copy stays in shown_ until texture() is called for the file, which retires it and
    // decodes the whole picture.
    return {};
  }
  if (!textures_.contains(file)) {
    // Drawn for the first time: scaled from its decode straight into the copy, so that no
    // texture of its whole texels is made only to be scaled and let go.
    SDL_Surface* picture = decoded(file);
    if (picture != nullptr && keptAtShownSize(picture->w, picture->h, w, h)) {
      if (SDL_Texture* copy = createScaledPictureTexture(renderer_, picture, w, h, over)) {
        SDL_FreeSurface(picture);
        bytes_ += bytesOf(copy);
        Shown kept{copy, w, h, over != nullptr, {}};
        if (over != nullptr) kept.over = *over;
        shown_.emplace(file, kept);
        return {copy, kept.laidOver};
      }
    }
    // The picture is still owned here when it did not qualify or its copy failed; keepWhole()
    // frees it.
    if (keepWhole(file, picture) == nullptr) return {};
  }
  SDL_Texture* whole = texture(file);
  if (whole == nullptr) return {};
  int tw = 0;
  int th = 0;
  SDL_QueryTexture(whole, nullptr, nullptr, &tw, &th);
  if (!keptAtShownSize(tw, th, w, h)) return {};
  SDL_Texture* copy = exactScaledCopy(renderer_, whole, nullptr, w, h);
  if (copy == nullptr) return {};
  bytes_ += bytesOf(copy);
  // The size is queried from the texture itself, so this comes before it is let go.
  bytes_ -= bytesOf(whole);
  retire(whole);
  // Without this, texture() would go on returning the retired texture, as it looks in textures_
  // first.
  textures_.erase(file);
  // Made from the texture, the copy is not laid over a colour even if `over` was given, and the
  // caller is told so.
  shown_.emplace(file, Shown{copy, w, h, false, {}});
  return {copy, false};
}

void ImageCache::retire(SDL_Texture* texture) {
  if (texture != nullptr) retired_.push_back(texture);
}

// Looks for the whole texture, then for a kept part that covers the frame, then for decodes made
// ahead, and loads the whole file last.
SDL_Texture* ImageCache::sheetPart(const std::string& file, const SDL_Rect& part, SDL_Rect& held) {
  held = SDL_Rect{0, 0, 0, 0};
  auto whole = textures_.find(file);
  if (whole != textures_.end()) return whole->second;
  const auto holding = [&part](const TexturePiece& piece) { return holdsPart(piece.part, part); };
  auto pieces = parts_.find(file);
  if (pieces == parts_.end() ||
      std::none_of(pieces->second.begin(), pieces->second.end(), holding)) {
    DecodeAhead::Taken ahead = ahead_.take(resources_.path(file), part);
    if (ahead.whole != nullptr) {
      // The whole texture covers what the parts held, so they are retired rather than kept beside
      // it.
      dropParts(file);
      return keep(file, ahead.whole);
    }
    if (ahead.parts.empty()) return texture(file);  // not decoded ahead: whole, now
    std::vector<TexturePiece>& kept = parts_[file];
    for (const TexturePiece& piece : ahead.parts) {
      SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(piece.texture, SDL_ScaleModeLinear);
      bytes_ += bytesOf(piece.texture);
      kept.push_back(piece);
    }
    // The insertion through parts_[file] may rehash the map, so the iterator is looked up again.
    pieces = parts_.find(file);
  }
  auto found = std::find_if(pieces->second.begin(), pieces->second.end(), holding);
  // The new parts may still not cover this one; texture() then loads the whole file and drops
  // them.
  if (found == pieces->second.end()) return texture(file);
  held = found->part;
  return found->texture;
}

void ImageCache::dropParts(const std::string& file) {
  auto pieces = parts_.find(file);
  if (pieces == parts_.end()) return;
  for (const TexturePiece& piece : pieces->second) {
    bytes_ -= bytesOf(piece.texture);
    retire(piece.texture);
  }
  parts_.erase(pieces);
}

// Edges may coincide: a held part from x 10, 20 wide, ends at 30 and holds one from 12 that is 18
// wide, but not 19. An empty part is held by nothing.
bool ImageCache::holdsPart(const SDL_Rect& held, const SDL_Rect& part) {
  return part.w > 0 && part.h > 0 && part.x >= held.x && part.y >= held.y &&
         part.x + part.w <= held.x + held.w && part.y + part.h <= held.y + held.h;
}

void ImageCache::nearingSheet(const DisplayObject* object, float magnification, float switchAt,
                              const std::string& file, const SDL_Rect& part, SDL_Point sheetSize) {
  // A file known to be unreadable has a null entry and stops here as well.
  if (textures_.contains(file) || shown_.contains(file)) return;
  auto pieces = parts_.find(file);
  if (pieces != parts_.end() &&
      std::any_of(pieces->second.begin(), pieces->second.end(),
                  [&part](const TexturePiece& piece) { return holdsPart(piece.part, part); })) {
    return;
  }
  ahead_.note(object, magnification, switchAt, resources_.path(file), part, sheetSize);
}

void ImageCache::letGoOfDecodesAhead() { ahead_.letGo(); }

void ImageCache::endFrame() {
  for (SDL_Texture* texture : retired_) SDL_DestroyTexture(texture);
  retired_.clear();
  ahead_.endFrame();
}

}  // namespace eng
