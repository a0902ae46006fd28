// Pictures decoded ahead: each one taken once, as decoded; files not asked for, unreadable or
// already taken give nothing, and the image cache then decodes as usual. Either way its textures
// are in the software renderer's formats (ARGB8888, or RGB888 for pictures without alpha) with
// the decoded pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/HeadlessCanvas.h"
#include "engine/render/ImageCache.h"
#include "engine/render/ImagePrefetch.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/Resources.h"
#include "engine/render/ScaledBlend.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path = fs::temp_directory_path() / ("image_prefetch_" + std::to_string(getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

// A 3x2 picture with one red pixel: without alpha (as a JPEG's decode gives) or with.
void writeRGB(const fs::path& file, bool alpha = false) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
      0, 3, 2, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
  SDL_Rect red{2, 1, 1, 1};
  SDL_FillRect(s, &red, SDL_MapRGBA(s->format, 250, 0, 0, alpha ? 128 : 255));
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
  SDL_FreeSurface(s);
}

TEST(ImagePrefetch, EachPictureIsTakenOnce) {
  Folder dir;
  writeRGB(dir.path / "a.png");
  writeRGB(dir.path / "b.png", true);
  ImagePrefetch prefetch(
      {dir.path / "a.png", dir.path / "missing.png", dir.path / "b.png", dir.path / "a.png"});
  // Taken out of order: b waits for the files before it.
  SDL_Surface* b = prefetch.take(dir.path / "b.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->w, 3);
  EXPECT_EQ(b->h, 2);
  EXPECT_NE(b->format->Amask, 0u);
  SDL_FreeSurface(b);
  EXPECT_EQ(prefetch.take(dir.path / "b.png"), nullptr) << "taken already";
  EXPECT_EQ(prefetch.take(dir.path / "missing.png"), nullptr);
  EXPECT_EQ(prefetch.take(dir.path / "other.png"), nullptr) << "never asked for";
  SDL_Surface* a = prefetch.take(dir.path / "a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->format->Amask, 0u);
  SDL_FreeSurface(a);
}

TEST(ImagePrefetch, ForOtherRenderersThanTheSoftwareOneThePicturesAreConvertedAhead) {
  struct Case {
    bool software;
    Uint32 withAlpha;
    Uint32 without;
  };
  for (const Case& c : {Case{true, SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24},
                        Case{false, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}}) {
    Folder dir;
    writeRGB(dir.path / "a.png");
    writeRGB(dir.path / "b.png", true);
    ImagePrefetch prefetch({dir.path / "a.png", dir.path / "b.png"});
    prefetch.rendererChosen(c.software);
    SDL_Surface* b = prefetch.take(dir.path / "b.png");
    SDL_Surface* a = prefetch.take(dir.path / "a.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->format->format, c.withAlpha) << "software " << c.software;
    EXPECT_EQ(a->format->format, c.without) << "software " << c.software;
    const auto* row =
        reinterpret_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(b->pitch);
    Uint32 red = 0;
    std::memcpy(&red, row + 2 * 4, sizeof red);
    SDL_Color px{};
    SDL_GetRGBA(red, b->format, &px.r, &px.g, &px.b, &px.a);
    EXPECT_EQ(px.r, 250) << "software " << c.software;
    EXPECT_EQ(px.a, 128) << "software " << c.software;
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

TEST(ImagePrefetch, WhatIsNotTakenIsFreedAtTheEnd) {
  Folder dir;
  writeRGB(dir.path / "a.png");
  ImagePrefetch prefetch({dir.path / "a.png"});  // the sanitizer build's leak check sees it
}

// The texels of a texture as ARGB, read back by copying it unblended into the top left corner
// of the canvas of its renderer.
std::vector<Uint32> texelsOf(HeadlessCanvas& canvas, SDL_Texture* tex, int w, int h) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  const SDL_Rect corner{0, 0, w, h};
  SDL_RenderCopy(canvas.renderer(), tex, nullptr, &corner);
  SDL_RenderFlush(canvas.renderer());
  std::vector<Uint32> texels;
  SDL_Surface* s = canvas.surface();
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < w; ++x) {
      SDL_Color c{};
      SDL_GetRGBA(row[x], s->format, &c.r, &c.g, &c.b, &c.a);
      texels.push_back(static_cast<Uint32>(c.a) << 24 | static_cast<Uint32>(c.r) << 16 |
                       static_cast<Uint32>(c.g) << 8 | c.b);
    }
  }
  return texels;
}

TEST(ImagePrefetch, TheImageCacheTakesThePrefetchedPictureOrDecodesItself) {
  Folder dir;
  writeRGB(dir.path / "a.png", true);
  writeRGB(dir.path / "b.png", true);
  writeRGB(dir.path / "c.png");
  writeRGB(dir.path / "d.png");
  Resources resources(dir.path);
  auto prefetch = std::make_shared<ImagePrefetch>(
      std::vector<fs::path>{dir.path / "a.png", dir.path / "c.png"});
  resources.setPrefetch(prefetch);
  HeadlessCanvas canvas(8, 8);
  ImageCache images(canvas.renderer(), resources);
  struct Case {
    const char* file;
    Uint32 format;
    Uint32 red;  // the pixel at (2, 1) as ARGB
  };
  // Prefetched or not, with alpha or without: the renderer's format and the decoded pixels.
  for (const Case& c : {Case{"a.png", SDL_PIXELFORMAT_ARGB8888, 0x80FA0000u},
                        Case{"b.png", SDL_PIXELFORMAT_ARGB8888, 0x80FA0000u},
                        Case{"c.png", SDL_PIXELFORMAT_RGB888, 0xFFFA0000u},
                        Case{"d.png", SDL_PIXELFORMAT_RGB888, 0xFFFA0000u}}) {
    SDL_Texture* tex = images.texture(c.file);
    ASSERT_NE(tex, nullptr) << c.file;
    Uint32 format = 0;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(tex, &format, nullptr, &w, &h);
    EXPECT_EQ(format, c.format) << c.file;
    ASSERT_EQ(w, 3) << c.file;
    ASSERT_EQ(h, 2) << c.file;
    const std::vector<Uint32> texels = texelsOf(canvas, tex, w, h);
    for (int i = 0; i < w * h; ++i) {
      EXPECT_EQ(texels[i], i == 5 ? c.red : 0xFF0AC81Eu) << c.file << ", texel " << i;
    }
  }
  EXPECT_EQ(prefetch->take(dir.path / "a.png"), nullptr) << "the cache took it";
}

// A picture converted ahead into the texture's format (as a sheet decoded ahead of a zoom is)
// gets a texture on the software renderer whose texels can be read in place, as one converted
// on the way into its texture does, with the same texels.
TEST(ImagePrefetch, APictureConvertedAheadIsReadableInPlaceOnTheSoftwareRenderer) {
  Folder dir;
  writeRGB(dir.path / "a.png", true);
  HeadlessCanvas canvas(8, 8);
  for (const bool convertedAhead : {true, false}) {
    ImagePrefetch prefetch({dir.path / "a.png"});
    prefetch.rendererChosen(!convertedAhead);
    SDL_Surface* picture = prefetch.take(dir.path / "a.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->format->format == SDL_PIXELFORMAT_ARGB8888, convertedAhead);
    SDL_Texture* tex = createPictureTexture(canvas.renderer(), picture);
    SDL_FreeSurface(picture);
    ASSERT_NE(tex, nullptr);
    EXPECT_TRUE(readableInPlace(tex)) << "converted ahead " << convertedAhead;
    const std::vector<Uint32> texels = texelsOf(canvas, tex, 3, 2);
    EXPECT_EQ(texels[5], 0x80FA0000u) << "converted ahead " << convertedAhead;
    SDL_DestroyTexture(tex);
  }
}

}  // namespace
}  // namespace eng
