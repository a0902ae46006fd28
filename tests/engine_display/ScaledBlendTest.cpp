// A scaled, blended copy written in place must give SDL's own pixels for the same copy drawn
// whole (a zoom's pictures shown either way must look the same), and drawn under a clip the
// pixels the whole copy puts there, and none outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/ScaledBlend.h"

namespace eng {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The unique_ptr owns the surface and calls SDL_FreeSurface on it when it goes out of scope, so
// callers only lend out get().
SurfacePtr surface(int w, int h, Uint32 format) {
  return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface};
}

// The pitch counts bytes, so the row offset is added to a Uint8 pointer before the cast to 32-bit
// pixels. This fits only surfaces with four bytes a pixel.
Uint32& at(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
}

// Texels with every kind of alpha: transparent, opaque and in between.
SurfacePtr texels(int w, int h) {
  SurfacePtr s = surface(w, h, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The tests run in order. At (0, 0) the sum is a multiple of 5, so alpha is 0; at (1, 2) the
      // sum is 3 and 7 + 2 = 9 divides by 3, so alpha is 255; at (1, 0) neither holds and alpha is
      // 37.
      const Uint32 a = (x + y) % 5 == 0 ? 0 : (x * 7 + y) % 3 == 0 ? 255 : (x * 37 + y * 11) % 256;
      at(s.get(), x, y) = a << 24 | static_cast<Uint32>((x * 29) % 256) << 16 |
                          static_cast<Uint32>((y * 53) % 256) << 8 |
                          static_cast<Uint32>((x * y) % 256);
    }
  }
  return s;
}

// An output with a pattern beneath, so that blending shows.
SurfacePtr output(Uint32 format) {
  SurfacePtr s = surface(40, 30, format);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      // The pattern depends only on position and format, so two calls give identical surfaces,
      // which the tests rely on when they compare two outputs. Alpha varies by column for ARGB8888
      // and stays 0 in the unused byte of RGB888.
      at(s.get(), x, y) = (format == SDL_PIXELFORMAT_ARGB8888 ? (x * 9 % 256) << 24 : 0) |
                          static_cast<Uint32>((x * 13 + y * 3) % 256) << 16 |
                          static_cast<Uint32>((y * 17) % 256) << 8 | 0x5A;
    }
  }
  return s;
}

// The pixels that matter: an RGB888 output has no alpha to compare.
Uint32 shown(const SDL_Surface* s, Uint32 v) {
  return s->format->format == SDL_PIXELFORMAT_RGB888 ? (v & 0xFFFFFF) : v;
}

// Scans row by row and returns "x, y" of the first mismatch, or an empty string when all pixels
// agree. The bounds come from a, so b must be at least as large.
std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      if (shown(a, at(a, x, y)) != shown(b, at(b, x, y))) {
        return std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  return "";
}

// from is in texels and to is in output pixels; mod holds the tint in r, g, b and the fade in a,
// with 255 leaving a channel unchanged.
struct Case {
  const char* what;
  SDL_Rect from;
  SDL_Rect to;
  SDL_Color mod;
};

// Each from fits the 23x19 texels and each to fits the 40x30 output, so no copy here is cut at an
// edge.
const Case kCases[] = {
    {"a little smaller (a stepped copy)", {0, 0, 23, 19}, {5, 4, 20, 16}, {255, 255, 255, 255}},
    {"magnified, from part of the texels", {3, 2, 9, 7}, {1, 1, 34, 25}, {255, 255, 255, 255}},
    {"faded", {0, 0, 23, 19}, {2, 3, 31, 22}, {255, 255, 255, 140}},
    {"tinted and faded", {1, 1, 20, 17}, {6, 2, 17, 25}, {200, 90, 255, 230}},
    {"one pixel wide", {0, 0, 23, 19}, {12, 2, 1, 20}, {255, 255, 255, 255}},
};

TEST(ScaledBlend, GivesSdlsPixelsForACopyDrawnWhole) {
  const SurfacePtr src = texels(23, 19);
  SDL_SetSurfaceBlendMode(src.get(), SDL_BLENDMODE_BLEND);
  for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    for (const Case& c : kCases) {
      const SurfacePtr bySdl = output(format);
      const SurfacePtr inPlace = output(format);
      SDL_SetSurfaceColorMod(src.get(), c.mod.r, c.mod.g, c.mod.b);
      SDL_SetSurfaceAlphaMod(src.get(), c.mod.a);
      // SDL_BlitScaled takes a non-const target rectangle and may write the clipped result back,
      // so it gets copies and the table stays intact.
      SDL_Rect from = c.from;
      SDL_Rect to = c.to;
      ASSERT_EQ(SDL_BlitScaled(src.get(), &from, bySdl.get(), &to), 0) << SDL_GetError();
      const SDL_Rect everywhere{0, 0, inPlace->w, inPlace->h};
      // This call gets bare pixels rather than a surface, so the tint and fade set on src for SDL
      // must be passed again as c.mod.
      ASSERT_TRUE(blendScaledNearest(src->pixels, src->pitch, c.from, inPlace.get(), c.to,
                                     everywhere, c.mod));
      EXPECT_EQ(firstDifference(inPlace.get(), bySdl.get()), "")
          << c.what << " onto " << SDL_GetPixelFormatName(format) << ": first differing pixel";
    }
  }
}

TEST(ScaledBlend, UnderAClipDrawsWhatTheWholeCopyPutsThereAndNothingElse) {
  const SurfacePtr src = texels(23, 19);
  const SDL_Rect from{0, 0, 23, 19};
  // Past the output's edges too: the texels stay where the whole copy puts them.
  const SDL_Rect to{-7, -5, 51, 38};
  const SDL_Color plain{255, 255, 255, 255};
  // The reference is drawn by blendScaledNearest itself, so this test checks clipping, not
  // agreement with SDL.
  const SurfacePtr whole = output(SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect everywhere{0, 0, whole->w, whole->h};
  ASSERT_TRUE(
      blendScaledNearest(src->pixels, src->pitch, from, whole.get(), to, everywhere, plain));
  // The last clip overhangs the corner: only pixel (39, 29) of it lies on the output.
  const SDL_Rect clips[] = {{0, 0, 40, 30}, {3, 4, 11, 9}, {20, 0, 20, 30}, {39, 29, 5, 5}};
  for (const SDL_Rect& clip : clips) {
    const SurfacePtr before = output(SDL_PIXELFORMAT_ARGB8888);
    // A fresh output for each clip, since blending over an earlier result would change the pixels.
    const SurfacePtr parts = output(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(blendScaledNearest(src->pixels, src->pitch, from, parts.get(), to, clip, plain));
    for (int y = 0; y < parts->h; ++y) {
      for (int x = 0; x < parts->w; ++x) {
        const SDL_Point p{x, y};
        const Uint32 want =
            SDL_PointInRect(&p, &clip) ? at(whole.get(), x, y) : at(before.get(), x, y);
        ASSERT_EQ(at(parts.get(), x, y), want)
            << "clip " << clip.x << ", " << clip.y << ", " << clip.w << "x" << clip.h << " at " << x
            << ", " << y;
      }
    }
  }
}

TEST(ScaledBlend, LeavesAnOutputOfAnotherFormatToSdl) {
  const SurfacePtr src = texels(8, 8);
  // RGB565 has two bytes a pixel, so at() must not be used on this surface; only the false return
  // is checked.
  const SurfacePtr other = surface(16, 16, SDL_PIXELFORMAT_RGB565);
  EXPECT_FALSE(blendScaledNearest(src->pixels, src->pitch, {0, 0, 8, 8}, other.get(),
                                  {0, 0, 16, 16}, {0, 0, 16, 16}, {255, 255, 255, 255}));
}

}  // namespace
}  // namespace eng
