#include "engine/render/TextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/FilledTexture.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/PictureTexture.h"

namespace eng {

namespace {

// Earlier sizes of all texts together hold at most this many bytes (2 M texels kept as alpha
// alone on the software renderer); over it the largest go first (rasterising costs about the same
// at any size, so many small ones serve best).
constexpr std::size_t kMaxEarlierTexels = 2UL * 1024 * 1024;
// Earlier sizes of a text that has kept its size this many frames are let go.
constexpr int kEarlierRestFrames = 20;

std::size_t bytesOf(const TextCache::Raster& r) {
  return static_cast<std::size_t>(r.texWidth) * static_cast<std::size_t>(r.texHeight) *
         (r.texture != nullptr ? 4 : 1);
}

// Pixels of a text's texture: white, and so all told by their alpha.
constexpr Uint32 kWhite = 0x00FFFFFF;

// The surface's pixels (ARGB8888) in a streaming texture, whose pixels can be read again.
SDL_Texture* streamingCopy(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (texture != nullptr &&
      SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts) {
  software_ = renderer != nullptr && isSoftwareRenderer(renderer);
}

TextCache::Raster TextCache::keep(const Raster& present) const {
  Raster kept = present;
  void* pixels = nullptr;
  int pitch = 0;
  if (!software_ || SDL_LockTexture(present.texture, nullptr, &pixels, &pitch) != 0) return kept;
  kept.alpha.resize(static_cast<std::size_t>(present.texWidth) *
                    static_cast<std::size_t>(present.texHeight));
  for (int y = 0; y < present.texHeight; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
    Uint8* to = kept.alpha.data() + static_cast<std::ptrdiff_t>(y) * present.texWidth;
    for (int x = 0; x < present.texWidth; ++x) to[x] = static_cast<Uint8>(row[x] >> 24);
  }
  SDL_UnlockTexture(present.texture);
  SDL_DestroyTexture(present.texture);
  kept.texture = nullptr;
  return kept;
}

bool TextCache::restore(Raster& raster) const {
  if (raster.texture != nullptr) return true;
  SDL_Texture* texture = filledStreamingTexture(
      renderer_, SDL_PIXELFORMAT_ARGB8888, raster.texWidth, raster.texHeight,
      [&raster](void* pixels, int pitch) {
        for (int y = 0; y < raster.texHeight; ++y) {
          auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * pitch);
          const Uint8* from =
              raster.alpha.data() + static_cast<std::ptrdiff_t>(y) * raster.texWidth;
          for (int x = 0; x < raster.texWidth; ++x) row[x] = Uint32{from[x]} << 24 | kWhite;
        }
        return true;
      });
  if (texture == nullptr) return false;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  raster.texture = texture;
  raster.alpha = {};
  return true;
}

TextCache::~TextCache() {
  for (auto& [obj, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    dropEarlier(entry);
  }
}

void TextCache::dropEarlier(Entry& entry) {
  for (const Raster& r : entry.earlier) {
    earlierBytes_ -= bytesOf(r);
    if (r.texture != nullptr) SDL_DestroyTexture(r.texture);
  }
  entry.earlier.clear();
}

void TextCache::resize(const TextObject& text, int pixelSize, Entry& entry) {
  auto kept = std::find_if(entry.earlier.begin(), entry.earlier.end(),
                           [pixelSize](const Raster& r) { return r.pixelSize == pixelSize; });
  const Raster present{entry.pixelSize, entry.texture,       entry.texWidth,
                       entry.texHeight, entry.unitsPerPixel, {}};
  bool restored = false;
  if (kept != entry.earlier.end()) {
    earlierBytes_ -= bytesOf(*kept);
    restored = restore(*kept);
    if (!restored) entry.earlier.erase(kept);  // its texture could not be made again
  }
  if (restored) {
    Raster taken = std::move(*kept);
    if (present.texture != nullptr) {
      *kept = keep(present);
      earlierBytes_ += bytesOf(*kept);
    } else {
      entry.earlier.erase(kept);
    }
    entry.pixelSize = taken.pixelSize;
    entry.texture = taken.texture;
    entry.texWidth = taken.texWidth;
    entry.texHeight = taken.texHeight;
    entry.unitsPerPixel = taken.unitsPerPixel;
  } else {
    if (present.texture != nullptr) {
      entry.earlier.push_back(keep(present));
      earlierBytes_ += bytesOf(entry.earlier.back());
      entry.texture = nullptr;
    }
    rasterise(text, pixelSize, entry);
  }
  // Over the budget: the largest earlier size of any text goes, until it fits.
  const std::size_t budget = kMaxEarlierTexels * (software_ ? 1 : 4);
  while (earlierBytes_ > budget) {
    Entry* from = nullptr;
    std::size_t at = 0;
    std::size_t largest = 0;
    for (auto& [obj, e] : entries_) {
      for (std::size_t i = 0; i < e.earlier.size(); ++i) {
        if (bytesOf(e.earlier[i]) >= largest) {
          largest = bytesOf(e.earlier[i]);
          from = &e;
          at = i;
        }
      }
    }
    if (from == nullptr) break;
    earlierBytes_ -= largest;
    if (from->earlier[at].texture != nullptr) SDL_DestroyTexture(from->earlier[at].texture);
    from->earlier.erase(from->earlier.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

const TextCache::Entry& TextCache::prepare(const TextObject& text, float onScreenSize,
                                           bool& rasterised) {
  rasterised = false;
  const int wanted = static_cast<int>(std::lround(onScreenSize));
  Entry& entry = entries_[&text];
  const bool same = entry.owner.lock().get() == &text && entry.revision == text.revision();
  const bool changing = onScreenSize != entry.scaleBefore;
  if (!same) {
    entry.owner = text.weak_from_this();
    entry.revision = text.revision();
    rasterised = true;
    dropEarlier(entry);
    rasterise(text, wanted, entry);
  } else if (wanted != entry.pixelSize) {
    // A size it rested at earlier in the zoom is taken sharp at once, with nothing to scale.
    // Otherwise, while its size on screen moves (a zoom's notch, or its first), the texture it
    // has is drawn scaled until the size rests, which the next frame shows if no other notch
    // comes: a notch after a pause does not rasterise every text it shows while its copies are
    // made. At rest it gets another texture, from an earlier size or made now.
    const bool kept = std::any_of(entry.earlier.begin(), entry.earlier.end(),
                                  [wanted](const Raster& r) { return r.pixelSize == wanted; });
    if (!kept && changing && entry.texture != nullptr) {
      settle_ = true;
    } else {
      rasterised = true;
      resize(text, wanted, entry);
    }
  }
  entry.restFrames = changing ? 0 : entry.restFrames + 1;
  if (entry.restFrames >= kEarlierRestFrames && !entry.earlier.empty()) dropEarlier(entry);
  entry.scaleBefore = onScreenSize;
  return entry;
}

// Rasterises the text's lines in white at the pixel size; the vertex colour tints it.
bool TextCache::rasterise(const TextObject& text, int pixelSize, Entry& entry) {
  if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  entry.texture = nullptr;
  entry.pixelSize = pixelSize;
  const TextLayout& layout = text.layout();
  TTF_Font* font = fonts_.font(text.font(), pixelSize);
  if (font == nullptr || layout.lines.empty()) return false;
  const float contentPx = std::max(1.0f, std::round(text.fontSize()));
  const float k = static_cast<float>(pixelSize) / contentPx;  // texture pixels per local unit
  const int lineSkip = TTF_FontLineSkip(font);
  std::vector<SDL_Surface*> rendered;
  rendered.reserve(layout.lines.size());
  int widest = 0;
  for (const std::string& line : layout.lines) {
    SDL_Surface* s =
        line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
    if (s != nullptr) widest = std::max(widest, s->w);
    rendered.push_back(s);
  }
  const int w = std::max(
      widest, text.wrapWidth() > 0 ? static_cast<int>(std::ceil(text.wrapWidth() * k)) : 0);
  const int h = lineSkip * static_cast<int>(layout.lines.size());
  SDL_Surface* canvas = w > 0 && h > 0
                            ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)
                            : nullptr;
  if (canvas != nullptr) {
    // White where no glyph is too, so that its alpha alone tells every pixel (see keep).
    SDL_FillRect(canvas, nullptr, software_ ? kWhite : 0);
    for (size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (s == nullptr) continue;
      int x = 0;
      if (text.align() == TextAlign::Centre) x = (w - s->w) / 2;
      if (text.align() == TextAlign::Right) x = w - s->w;
      SDL_Rect dst{x, lineSkip * static_cast<int>(i), s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, canvas, &dst);
    }
    entry.texture = software_ ? streamingCopy(renderer_, canvas)
                              : SDL_CreateTextureFromSurface(renderer_, canvas);
    SDL_FreeSurface(canvas);
  }
  for (SDL_Surface* s : rendered) {
    if (s != nullptr) SDL_FreeSurface(s);
  }
  if (entry.texture == nullptr) return false;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  entry.texWidth = w;
  entry.texHeight = h;
  entry.unitsPerPixel = 1.0f / k;
  ++rasterisations_;
  return true;
}

void TextCache::sweep(const DisplayObject& root) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const std::shared_ptr<const DisplayObject> owner = it->second.owner.lock();
    if (owner != nullptr && shownWithin(*owner, root)) {
      ++it;
      continue;
    }
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    dropEarlier(it->second);
    it = entries_.erase(it);
  }
}

}  // namespace eng
