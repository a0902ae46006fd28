/*
 * Draws a scaled, blended picture straight into a surface's memory, one nearest texel per pixel.
 * The entry point checks formats and sizes, cuts the target to the clip and the surface, locks the
 * surface if it must, and picks the row loop for a surface with or without alpha. That loop works
 * out its texel columns once, then walks the rows, and blends the pixels that no shortcut settles.
 */
#include "engine/render/ScaledBlend.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng {

namespace {

// SDL's steps through the texels: 16.16 fixed point from the middle of the first step.
struct Steps {
  std::uint32_t inc;
  std::uint32_t first;
  Steps(int texels, int pixels)
      : inc(static_cast<std::uint32_t>((static_cast<std::int64_t>(texels) << 16) / pixels)),
        first(inc / 2) {}
  // For pixels 0 to pixels - 1 the result stays below the texel count, as inc is rounded down and
  // first is only half of it. 4 texels over 3 pixels give inc 87381 and first 43690, so texels 0,
  // 1 and 3.
  int at(int pixel) const {
    return static_cast<int>((first + static_cast<std::uint64_t>(pixel) * inc) >> 16);
  }
};

// One pixel as SDL's blend blits compute it: modulated, premultiplied, then blended.
template <bool kOutAlpha>
std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d, SDL_Color mod) {
  std::uint32_t sr = (s >> 16) & 0xFF;
  std::uint32_t sg = (s >> 8) & 0xFF;
  std::uint32_t sb = s & 0xFF;
  std::uint32_t sa = s >> 24;
  sr = sr * mod.r / 255;
  sg = sg * mod.g / 255;
  sb = sb * mod.b / 255;
  sa = sa * mod.a / 255;
  if (sa < 255) {
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
  }
  // Colours are at most sa by now and the surface's share is at most keep, so no sum passes 255
  // and spills into the next channel. Red 200 at alpha 128 over red 100 gives 100 + 49 = 149.
  const std::uint32_t keep = 255 - sa;
  const std::uint32_t dr = sr + keep * ((d >> 16) & 0xFF) / 255;
  const std::uint32_t dg = sg + keep * ((d >> 8) & 0xFF) / 255;
  const std::uint32_t db = sb + keep * (d & 0xFF) / 255;
  if constexpr (kOutAlpha) {
    const std::uint32_t da = sa + keep * (d >> 24) / 255;
    return (da << 24) | (dr << 16) | (dg << 8) | db;
  } else {
    return (dr << 16) | (dg << 8) | db;
  }
}

template <bool kOutAlpha>
void blendRows(const std::uint8_t* texels, int pitch, const SDL_Rect& from, SDL_Surface* out,
               const SDL_Rect& to, const SDL_Rect& area, SDL_Color mod) {
  const Steps across(from.w, to.w);
  const Steps down(from.h, to.h);
  std::vector<int> columns(static_cast<std::size_t>(area.w));
  // Counted from the left edge of `to`, not of the area, so a clipped part picks the same texels
  // as the whole copy.
  for (int i = 0; i < area.w; ++i) columns[i] = from.x + across.at(area.x - to.x + i);
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  const auto rowOf = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(texels + static_cast<std::ptrdiff_t>(pitch) *
                                                               (from.y + down.at(y - to.y)));
  };
  // The next row's texels lie a whole row of a large picture (an atlas) away: they are asked
  // for while this row is drawn, so they are in the cache when it comes.
  constexpr int kTexelsPerLine = 16;
  // Columns never decrease, so these two bound the texels a row reads; the area must be at least
  // one pixel wide.
  const int first = columns.front();
  const int last = columns.back();
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* src = rowOf(y);
    if (y + 1 < area.y + area.h) {
      const std::uint32_t* next = rowOf(y + 1);
      for (int x = first; x <= last; x += kTexelsPerLine) __builtin_prefetch(next + x);
      // The strides may stop short of the cache line that holds the last texel.
      __builtin_prefetch(next + last);
    }
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                 static_cast<std::ptrdiff_t>(out->pitch) * y) +
                area.x;
    for (int i = 0; i < area.w; ++i) {
      const std::uint32_t s = src[columns[i]];
      const std::uint32_t a = s >> 24;
      // Only without modulation does the texel's own alpha decide the result.
      if (plain) {
        // A transparent texel leaves the pixel as it is, an opaque one replaces it.
        if (a == 0) continue;
        if (a == 255) {
          dst[i] = kOutAlpha ? s : (s & 0xFFFFFF);
          continue;
        }
      }
      dst[i] = blendPixel<kOutAlpha>(s, dst[i], mod);
    }
  }
}

}  // namespace

bool readableInPlace(SDL_Texture* texture) {
  Uint32 format = 0;
  int access = 0;
  return texture != nullptr && SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) == 0 &&
         format == SDL_PIXELFORMAT_ARGB8888 && access == SDL_TEXTUREACCESS_STREAMING;
}

bool blendScaledNearest(const void* pixels, int pitch, const SDL_Rect& from, SDL_Surface* out,
                        const SDL_Rect& to, const SDL_Rect& clip, SDL_Color mod) {
  if (out == nullptr || pixels == nullptr) return false;
  const Uint32 format = out->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
  // Also keeps a zero size from reaching the division in Steps.
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return true;
  const SDL_Rect whole{0, 0, out->w, out->h};
  SDL_Rect area;
  SDL_Rect shown;
  // An empty overlap ends here, so blendRows gets at least one pixel, all of them inside both `to`
  // and the surface. `from` is not cut to the picture: the caller must keep it inside.
  if (SDL_IntersectRect(&to, &clip, &area) != SDL_TRUE ||
      SDL_IntersectRect(&area, &whole, &shown) != SDL_TRUE) {
    return true;
  }
  if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
  const auto* texels = static_cast<const std::uint8_t*>(pixels);
  if (format == SDL_PIXELFORMAT_ARGB8888) {
    blendRows<true>(texels, pitch, from, out, to, shown, mod);
  } else {
    blendRows<false>(texels, pitch, from, out, to, shown, mod);
  }
  if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  return true;
}

}  // namespace eng
