#include "engine/render/TextCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/FontLibrary.h"

namespace eng {

TextCache::~TextCache() {
  for (auto& [obj, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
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
    rasterise(text, wanted, entry);
  } else if (wanted != entry.pixelSize) {
    if (changing && entry.changingBefore && entry.texture != nullptr) {
      // In the middle of a zoom: the texture it has, scaled, until the size rests.
      settle_ = true;
    } else {
      rasterised = true;
      rasterise(text, wanted, entry);
    }
  }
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
  std::erase_if(entries_, [](const auto& entry) {
    if (!entry.second.owner.expired()) return false;
    if (entry.second.texture != nullptr) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace eng
