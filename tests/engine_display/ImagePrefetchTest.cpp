// Pictures decoded ahead: each one taken once, in ARGB8888, the same pixels as a plain decode;
// files not asked for, unreadable or already taken give nothing, and the image cache then
// decodes as usual.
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

// A 3x2 picture without alpha, as a JPEG's decode would give, with one red pixel.
void writeRGB(const fs::path& file) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 30));
  SDL_Rect red{2, 1, 1, 1};
  SDL_FillRect(s, &red, SDL_MapRGB(s->format, 250, 0, 0));
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
  SDL_FreeSurface(s);
}

TEST(ImagePrefetch, EachPictureIsTakenOnceAsARGB) {
  Folder dir;
  writeRGB(dir.path / "a.png");
  writeRGB(dir.path / "b.png");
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
  EXPECT_EQ(row[2], 0xFFFA0000u) << "the red pixel, opaque";
  EXPECT_EQ(row[0], 0xFF0AC81Eu);
  SDL_FreeSurface(b);
  EXPECT_EQ(prefetch.take(dir.path / "b.png"), nullptr) << "taken already";
  EXPECT_EQ(prefetch.take(dir.path / "missing.png"), nullptr);
  EXPECT_EQ(prefetch.take(dir.path / "other.png"), nullptr) << "never asked for";
  // "a" is left for the destructor to free (the leak checker of the sanitizer build sees it).
}

TEST(ImagePrefetch, TheImageCacheTakesThePrefetchedPictureOrDecodesItself) {
  Folder dir;
  writeRGB(dir.path / "a.png");
  writeRGB(dir.path / "b.png");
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
