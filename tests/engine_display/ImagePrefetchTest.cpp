// Pictures decoded ahead: each one taken once, in the software renderer's formats (ARGB8888, or
// RGB888 for pictures without alpha); files not asked for, unreadable or already taken give
// nothing, and the image cache then decodes as usual.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/HeadlessCanvas.h"
#include "engine/render/ImageCache.h"
#include "engine/render/ImagePrefetch.h"
#include "engine/render/Resources.h"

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

TEST(ImagePrefetch, EachPictureIsTakenOnceInTheRenderersFormat) {
  Folder dir;
  writeRGB(dir.path / "a.png");
  writeRGB(dir.path / "b.png", true);
  ImagePrefetch prefetch(
      {dir.path / "a.png", dir.path / "missing.png", dir.path / "b.png", dir.path / "a.png"});
  // Taken out of order: b waits for the files before it.
  SDL_Surface* b = prefetch.take(dir.path / "b.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(b->w, 3);
  EXPECT_EQ(b->h, 2);
  const auto* row =
      reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + b->pitch);
  EXPECT_EQ(row[2], 0x80FA0000u) << "the red pixel, half transparent";
  EXPECT_EQ(row[0], 0xFF0AC81Eu);
  SDL_FreeSurface(b);
  EXPECT_EQ(prefetch.take(dir.path / "b.png"), nullptr) << "taken already";
  EXPECT_EQ(prefetch.take(dir.path / "missing.png"), nullptr);
  EXPECT_EQ(prefetch.take(dir.path / "other.png"), nullptr) << "never asked for";
  SDL_Surface* a = prefetch.take(dir.path / "a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->format->format, SDL_PIXELFORMAT_RGB888) << "no alpha: blended the fast way";
  EXPECT_EQ(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + a->pitch)[2] &
                0xFFFFFFu,
            0xFA0000u);
  SDL_FreeSurface(a);
}

TEST(ImagePrefetch, WhatIsNotTakenIsFreedAtTheEnd) {
  Folder dir;
  writeRGB(dir.path / "a.png");
  ImagePrefetch prefetch({dir.path / "a.png"});  // the sanitizer build's leak check sees it
}

TEST(ImagePrefetch, TheImageCacheTakesThePrefetchedPictureOrDecodesItself) {
  Folder dir;
  writeRGB(dir.path / "a.png", true);
  writeRGB(dir.path / "b.png", true);
  Resources resources(dir.path);
  auto prefetch = std::make_shared<ImagePrefetch>(std::vector<fs::path>{dir.path / "a.png"});
  resources.setPrefetch(prefetch);
  HeadlessCanvas canvas(8, 8);
  ImageCache images(canvas.renderer(), resources);
  for (const char* file : {"a.png", "b.png"}) {
    SDL_Texture* tex = images.texture(file);
    ASSERT_NE(tex, nullptr) << file;
    Uint32 format = 0;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(tex, &format, nullptr, &w, &h);
    EXPECT_EQ(format, SDL_PIXELFORMAT_ARGB8888) << file;
    EXPECT_EQ(w, 3) << file;
    EXPECT_EQ(h, 2) << file;
  }
  EXPECT_EQ(prefetch->take(dir.path / "a.png"), nullptr) << "the cache took it";
}

}  // namespace
}  // namespace eng
