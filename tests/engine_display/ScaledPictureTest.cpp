// A decoded picture scaled straight into its shown size has the pixels of SDL's linear scaling
// of its whole texels, for pictures with and without alpha, strong and slight reductions and a
// picture of one row, also laid over a colour in the same pass; pictures it cannot read are
// refused.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/ScaledPicture.h"

namespace eng {
namespace {

// A picture whose every texel differs from its neighbours in every channel, so that sampling
// a texel off, or weighing the wrong one, shows.
SDL_Surface* busyPicture(int w, int h, Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto r = static_cast<Uint8>(x * 37 + y * 11);
      const auto g = static_cast<Uint8>((x ^ (y * 3)) * 5);
      const auto b = static_cast<Uint8>(x * y + 90);
      const auto a = static_cast<Uint8>(255 - ((x + y) * 13) % 200);
      const Uint32 texel = SDL_MapRGBA(s->format, r, g, b, a);
      auto* row = static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      SDL_memcpy(row + x * s->format->BytesPerPixel, &texel, s->format->BytesPerPixel);
    }
  }
  return s;
}

// SDL's linear scaling of the whole texels in the texture format.
SDL_Surface* scaledBySdl(SDL_Surface* picture, Uint32 format, int w, int h) {
  SDL_Surface* whole = SDL_ConvertSurfaceFormat(picture, format, 0);
  SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  EXPECT_EQ(SDL_SoftStretchLinear(whole, nullptr, scaled, nullptr), 0) << SDL_GetError();
  SDL_FreeSurface(whole);
  return scaled;
}

TEST(ScaledPicture, HasThePixelsOfSdlsLinearScaling) {
  const struct Case {
    const char* what;
    Uint32 decoded;  // the picture's format as decoded
    Uint32 texture;  // the format it is scaled into
    int fromW, fromH, w, h;
  } cases[] = {
      {"a page stretched unevenly (the paper's ratios)", SDL_PIXELFORMAT_RGB24,
       SDL_PIXELFORMAT_RGB888, 160, 256, 108, 192},
      {"odd sizes, with alpha", SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, 301, 203, 200,
       150},
      {"a strong reduction, taller than the band of rows converted at once", SDL_PIXELFORMAT_RGB24,
       SDL_PIXELFORMAT_RGB888, 640, 100, 7, 3},
      {"one row", SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB888, 9, 1, 4, 1},
      {"its own size", SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, 40, 30, 40, 30},
  };
  for (const Case& c : cases) {
    SDL_Surface* picture = busyPicture(c.fromW, c.fromH, c.decoded);
    ASSERT_NE(picture, nullptr) << c.what;
    SDL_Surface* want = scaledBySdl(picture, c.texture, c.w, c.h);
    std::vector<Uint32> got(static_cast<std::size_t>(c.w) * c.h);
    ASSERT_TRUE(scalePictureInto(picture, c.texture, got.data(), c.w * 4, c.w, c.h)) << c.what;
    // RGB888 leaves its fourth byte unused.
    const Uint32 used = c.texture == SDL_PIXELFORMAT_RGB888 ? 0x00FFFFFFU : 0xFFFFFFFFU;
    int worst = 0;
    std::string where;
    for (int y = 0; y < c.h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(
          static_cast<const Uint8*>(want->pixels) + static_cast<std::ptrdiff_t>(y) * want->pitch);
      for (int x = 0; x < c.w; ++x) {
        const Uint32 a = row[x] & used;
        const Uint32 b = got[static_cast<std::size_t>(y) * c.w + x] & used;
        for (int shift = 0; shift < 32; shift += 8) {
          const int off = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                   static_cast<int>((b >> shift) & 0xFF));
          if (off > worst) {
            worst = off;
            where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
          }
        }
      }
    }
    EXPECT_EQ(worst, 0) << c.what << ": " << worst << " steps off at " << where;
    SDL_FreeSurface(want);
    SDL_FreeSurface(picture);
  }
}

// Laid over an opaque colour in the same pass, each pixel is SDL's scaled one weighed by its
// alpha (its own times the alpha it is drawn at) over the colour, rounded to the nearest step,
// and opaque; rows of any width (pixels taken four at a time and one by one).
TEST(ScaledPicture, LaidOverAColourIsTheScaledPictureBlendedOverIt) {
  const struct Case {
    const char* what;
    Uint32 decoded;
    Uint32 texture;
    OverColour over;
  } cases[] = {
      {"the paper over white at 0.7",
       SDL_PIXELFORMAT_RGB24,
       SDL_PIXELFORMAT_RGB888,
       {{255, 255, 255, 255}, 179}},
      {"over a colour at a low alpha",
       SDL_PIXELFORMAT_RGB24,
       SDL_PIXELFORMAT_RGB888,
       {{20, 140, 230, 255}, 13}},
      {"at full alpha: the picture itself",
       SDL_PIXELFORMAT_RGB24,
       SDL_PIXELFORMAT_RGB888,
       {{20, 140, 230, 255}, 255}},
      {"with alpha of its own",
       SDL_PIXELFORMAT_RGBA32,
       SDL_PIXELFORMAT_ARGB8888,
       {{250, 240, 200, 255}, 200}},
  };
  constexpr int kFromW = 301;
  constexpr int kFromH = 203;
  constexpr int kW = 203;  // not a multiple of four
  constexpr int kH = 150;
  for (const Case& c : cases) {
    SDL_Surface* picture = busyPicture(kFromW, kFromH, c.decoded);
    ASSERT_NE(picture, nullptr) << c.what;
    SDL_Surface* scaled = scaledBySdl(picture, c.texture, kW, kH);
    std::vector<Uint32> got(static_cast<std::size_t>(kW) * kH);
    ASSERT_TRUE(scalePictureInto(picture, c.texture, got.data(), kW * 4, kW, kH, &c.over))
        << c.what;
    const SDL_Color under = c.over.beneath;
    int worst = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const Uint32 texel = static_cast<const Uint32*>(
            scaled->pixels)[static_cast<std::ptrdiff_t>(y) * (scaled->pitch / 4) + x];
        Uint8 r = 0;
        Uint8 g = 0;
        Uint8 b = 0;
        Uint8 a = 255;
        SDL_GetRGBA(texel, scaled->format, &r, &g, &b, &a);
        const double alpha = std::round(a * c.over.alpha / 255.0) / 255.0;
        const auto blend = [&](Uint8 v, Uint8 beneath) {
          return static_cast<int>(std::lround(v * alpha + beneath * (1 - alpha)));
        };
        Uint8 gr = 0;
        Uint8 gg = 0;
        Uint8 gb = 0;
        Uint8 ga = 0;
        SDL_GetRGBA(got[static_cast<std::size_t>(y) * kW + x], scaled->format, &gr, &gg, &gb, &ga);
        worst = std::max({worst, std::abs(gr - blend(r, under.r)), std::abs(gg - blend(g, under.g)),
                          std::abs(gb - blend(b, under.b)), 255 - ga});
      }
    }
    EXPECT_EQ(worst, 0) << c.what << ": " << worst << " steps off";
    SDL_FreeSurface(scaled);
    SDL_FreeSurface(picture);
  }
}

TEST(ScaledPicture, RefusesWhatItCannotRead) {
  std::vector<Uint32> out(16);
  SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 8, SDL_PIXELFORMAT_INDEX8);
  EXPECT_FALSE(scalePictureInto(indexed, SDL_PIXELFORMAT_RGB888, out.data(), 16, 4, 4))
      << "a palette";
  SDL_FreeSurface(indexed);
  SDL_Surface* keyed = busyPicture(8, 8, SDL_PIXELFORMAT_RGB24);
  SDL_SetColorKey(keyed, SDL_TRUE, 0);
  EXPECT_FALSE(scalePictureInto(keyed, SDL_PIXELFORMAT_RGB888, out.data(), 16, 4, 4))
      << "a colour key, which only SDL's conversion turns into alpha";
  SDL_SetColorKey(keyed, SDL_FALSE, 0);
  EXPECT_FALSE(scalePictureInto(keyed, SDL_PIXELFORMAT_RGB565, out.data(), 16, 4, 4))
      << "a format other than the texture formats";
  EXPECT_TRUE(scalePictureInto(keyed, SDL_PIXELFORMAT_RGB888, out.data(), 16, 4, 4));
  SDL_FreeSurface(keyed);
}

}  // namespace
}  // namespace eng
