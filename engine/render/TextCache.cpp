#include "engine/render/TextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace eng {

namespace {

// Earlier sizes of all texts together hold at most this many bytes; over it the largest go
// first (rasterising costs about the same at any size, so many small ones serve best).
constexpr std::size_t kMaxEarlierBytes = 8UL * 1024 * 1024;
// Earlier sizes of a text that has kept its size this many frames are let go.
constexpr int kEarlierRestFrames = 20;

std::size_t bytesOf(const TextCache::Raster& r) {
  return static_cast<std::size_t>(r.texWidth) * static_cast<std::size_t>(r.texHeight) * 4;
}

}  // namespace

TextCache::~TextCache() {
  for (auto& [obj, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    dropEarlier(entry);
  }
}

void TextCache::dropEarlier(Entry& entry) {
  for (const Raster& r : entry.earlier) {
    earlierBytes_ -= bytesOf(r);
    SDL_DestroyTexture(r.texture);
  }
  entry.earlier.clear();
}

void TextCache::resize(const TextObject& text, int pixelSize, Entry& entry) {
  auto kept = std::find_if(entry.earlier.begin(), entry.earlier.end(),
                           [pixelSize](const Raster& r) { return r.pixelSize == pixelSize; });
  const Raster present{entry.pixelSize, entry.texture, entry.texWidth, entry.texHeight,
                       entry.unitsPerPixel};
  if (kept != entry.earlier.end()) {
    const Raster taken = *kept;
    earlierBytes_ -= bytesOf(taken);
    if (present.texture != nullptr) {
      *kept = present;
      earlierBytes_ += bytesOf(present);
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
      entry.earlier.push_back(present);
      earlierBytes_ += bytesOf(present);
      entry.texture = nullptr;
    }
    rasterise(text, pixelSize, entry);
  }
  // Over the budget: the largest earlier size of any text goes, until it fits.
  while (earlierBytes_ > kMaxEarlierBytes) {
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
    SDL_DestroyTexture(from->earlier[at].texture);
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
    const bool kept = std::any_of(entry.earlier.begin(), entry.earlier.end(),
                                  [wanted](const Raster& r) { return r.pixelSize == wanted; });
    if (kept) {
      // A size it rested at earlier in the zoom: sharp at once, and nothing to scale.
      rasterised = true;
      resize(text, wanted, entry);
    } else if (changing && entry.changingBefore && entry.texture != nullptr) {
      // In the middle of a zoom: the texture it has, scaled, until the size rests.
      settle_ = true;
    } else {
      rasterised = true;  // another texture, from an earlier size or made now
      resize(text, wanted, entry);
    }
  }
  entry.restFrames = changing ? 0 : entry.restFrames + 1;
  if (entry.restFrames >= kEarlierRestFrames && !entry.earlier.empty()) dropEarlier(entry);
  entry.changingBefore = changing;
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
    SDL_FillRect(canvas, nullptr, 0);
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
    entry.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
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

void TextCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.owner.expired()) {
      ++it;
      continue;
    }
    if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
    dropEarlier(it->second);
    it = entries_.erase(it);
  }
}

}  // namespace eng
