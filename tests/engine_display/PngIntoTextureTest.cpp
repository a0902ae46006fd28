// An 8-bit RGBA PNG read straight into its texture gives the texels of the picture decoded whole
// and converted; every other file is left to the general decoder, unread. Decoded on a thread of
// its own into the texture (TextureDecode), any file gives those texels too, and a file that
// cannot be read, or a decoding stopped, gives none.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/HeadlessCanvas.h"
#include "engine/render/ImagePrefetch.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/PngIntoTexture.h"
#include "engine/render/TextureDecode.h"
#include "tests/engine_display/TestCanvas.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path = fs::temp_directory_path() / ("png_into_texture_" + std::to_string(getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
};

// Every alpha from clear to opaque under colours that differ in each channel, so that a
// channel swapped, an alpha premultiplied or a row misplaced shows.
void writePicture(const fs::path& file, Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 9, 32, format);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      const SDL_Rect px{x, y, 1, 1};
      SDL_FillRect(s, &px,
                   SDL_MapRGBA(s->format, static_cast<Uint8>(7 * x), static_cast<Uint8>(29 * y),
                               static_cast<Uint8>(255 - 3 * x), static_cast<Uint8>(x * 255 / 36)));
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

std::vector<Uint8> texelsOf(SDL_Texture* texture, Uint32& format, int& w, int& h) {
  SDL_QueryTexture(texture, &format, nullptr, &w, &h);
  void* pixels = nullptr;
  int pitch = 0;
  std::vector<Uint8> texels;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return texels;
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
    texels.insert(texels.end(), row, row + static_cast<std::ptrdiff_t>(w) * 4);
  }
  SDL_UnlockTexture(texture);
  return texels;
}

// The texels of the file decoded whole and converted into its texture's format.
void expectTexelsOfTheFileDecodedWhole(SDL_Renderer* renderer, SDL_Texture* texture,
                                       const fs::path& file) {
  SDL_Surface* decoded = decodeImageFile(file);
  ASSERT_NE(decoded, nullptr) << file;
  SDL_Texture* converted = createPictureTexture(renderer, decoded);
  SDL_FreeSurface(decoded);
  ASSERT_NE(converted, nullptr) << file;
  Uint32 fa = 0;
  Uint32 fb = 0;
  int wa = 0;
  int ha = 0;
  int wb = 0;
  int hb = 0;
  const std::vector<Uint8> a = texelsOf(texture, fa, wa, ha);
  const std::vector<Uint8> b = texelsOf(converted, fb, wb, hb);
  EXPECT_EQ(fa, fb) << file;
  EXPECT_EQ(wa, wb) << file;
  EXPECT_EQ(ha, hb) << file;
  ASSERT_FALSE(a.empty()) << file;
  EXPECT_TRUE(a == b) << file << ": the texels differ";
  SDL_DestroyTexture(converted);
}

TEST(PngIntoTexture, ReadsTheTexelsOfThePictureDecodedWholeAndConverted) {
  Folder dir;
  writePicture(dir.path / "fixture.png", SDL_PIXELFORMAT_RGBA32);
  HeadlessCanvas canvas(4, 4);
  for (const fs::path& file : {dir.path / "fixture.png",
                               fs::path(PENNYRISE_RESOURCE_DIR) / "images/modelArrows3200.png"}) {
    SDL_Texture* direct = decodePngIntoTexture(canvas.renderer(), file);
    ASSERT_NE(direct, nullptr) << file;
    expectTexelsOfTheFileDecodedWhole(canvas.renderer(), direct, file);
    SDL_DestroyTexture(direct);
  }
}

TEST(PngIntoTexture, LeavesEveryOtherFileToTheGeneralDecoder) {
  Folder dir;
  writePicture(dir.path / "whole.png", SDL_PIXELFORMAT_RGBA32);
  // No alpha: the general decoder gives it an RGB888 texture.
  writePicture(dir.path / "rgb.png", SDL_PIXELFORMAT_RGB888);
  {
    std::ifstream in(dir.path / "whole.png", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.path / "cut.png", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  }
  std::ofstream(dir.path / "text.png") << "not a picture at all";
  fs::copy_file(dir.path / "whole.png", dir.path / "named.jpg");
  HeadlessCanvas canvas(4, 4);
  for (const char* file : {"rgb.png", "cut.png", "text.png", "named.jpg", "missing.png"}) {
    EXPECT_EQ(decodePngIntoTexture(canvas.renderer(), dir.path / file), nullptr) << file;
  }
  EXPECT_EQ(decodePngIntoTexture(nullptr, dir.path / "whole.png"), nullptr);
}

// Both ways of the thread: rows straight into the locked texture, and a file of another layout
// decoded whole and converted there.
TEST(TextureDecode, GivesTheTexelsOfThePictureDecodedWholeAndConverted) {
  Folder dir;
  writePicture(dir.path / "rgba.png", SDL_PIXELFORMAT_RGBA32);
  writePicture(dir.path / "rgb.png", SDL_PIXELFORMAT_RGB888);
  HeadlessCanvas canvas(4, 4);
  for (const fs::path& file : {dir.path / "rgba.png", dir.path / "rgb.png",
                               fs::path(PENNYRISE_RESOURCE_DIR) / "images/modelArrows3200.png"}) {
    TextureDecode decoding(canvas.renderer(), file);
    decoding.start();
    SDL_Texture* texture = decoding.take();
    ASSERT_NE(texture, nullptr) << file;
    EXPECT_TRUE(decoding.ready()) << file;
    EXPECT_EQ(decoding.take(), nullptr) << file << ": taken once";
    expectTexelsOfTheFileDecodedWhole(canvas.renderer(), texture, file);
    SDL_DestroyTexture(texture);
  }
}

// Parts of a sheet come each into a texture of its own, with the texels of those parts of the
// whole; parts that cover half of it or more, or that stray outside it, or a file of another
// size than the parts were given in, are decoded whole.
TEST(TextureDecode, DecodesPartsOfAPictureIntoTexturesOfTheirOwn) {
  HeadlessCanvas canvas(4, 4);
  const fs::path sheet = fs::path(PENNYRISE_RESOURCE_DIR) / "images/modelArrows3200.png";
  const SDL_Point size{964, 1892};
  TextureDecode whole(canvas.renderer(), sheet);
  SDL_Texture* all = whole.take();
  ASSERT_NE(all, nullptr);
  Uint32 format = 0;
  int w = 0;
  int h = 0;
  const std::vector<Uint8> texels = texelsOf(all, format, w, h);
  SDL_DestroyTexture(all);
  ASSERT_EQ(w, size.x);
  ASSERT_EQ(h, size.y);

  const std::vector<SDL_Rect> parts = {{812, 1104, 136, 684}, {4, 4, 636, 356}, {0, 1891, 1, 1}};
  TextureDecode apart(canvas.renderer(), sheet, parts, size);
  ASSERT_TRUE(apart.inParts());
  apart.start();
  const std::vector<TexturePiece> pieces = apart.takeParts();
  ASSERT_EQ(pieces.size(), parts.size());
  for (const TexturePiece& piece : pieces) {
    int pw = 0;
    int ph = 0;
    const std::vector<Uint8> got = texelsOf(piece.texture, format, pw, ph);
    EXPECT_EQ(format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(pw, piece.part.w);
    ASSERT_EQ(ph, piece.part.h);
    std::vector<Uint8> want;
    for (int y = piece.part.y; y < piece.part.y + piece.part.h; ++y) {
      const auto from = texels.begin() + (static_cast<std::ptrdiff_t>(y) * w + piece.part.x) * 4;
      want.insert(want.end(), from, from + static_cast<std::ptrdiff_t>(piece.part.w) * 4);
    }
    EXPECT_TRUE(got == want) << "the part at " << piece.part.x << ", " << piece.part.y;
    SDL_DestroyTexture(piece.texture);
  }

  const struct {
    std::vector<SDL_Rect> parts;
    SDL_Point size;
    const char* what;
  } wholeCases[] = {
      {{{0, 0, 964, 1000}}, size, "half of it or more"},
      {{{900, 4, 100, 100}}, size, "straying outside it"},
      {{{4, 4, 100, 100}}, {964, 1890}, "given in a sheet of another size"},
  };
  for (const auto& c : wholeCases) {
    TextureDecode decoding(canvas.renderer(), sheet, c.parts, c.size);
    EXPECT_FALSE(decoding.inParts()) << c.what;
    EXPECT_TRUE(decoding.takeParts().empty()) << c.what;
    SDL_Texture* texture = decoding.take();
    EXPECT_NE(texture, nullptr) << c.what;
    SDL_DestroyTexture(texture);
  }
}

// A broken or missing file gives no texture (the caller falls back and logs it), nor does a
// decoding that no one wants any more; one let go while its thread still reads rows stops and
// frees what it made (the sanitizer build would report a leak or a write after the free).
TEST(TextureDecode, GivesNothingForAFileItCannotReadOrADecodingStopped) {
  Folder dir;
  writePicture(dir.path / "whole.png", SDL_PIXELFORMAT_RGBA32);
  {
    std::ifstream in(dir.path / "whole.png", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.path / "cut.png", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  }
  std::ofstream(dir.path / "text.png") << "not a picture at all";
  HeadlessCanvas canvas(4, 4);
  for (const char* file : {"cut.png", "text.png", "missing.png"}) {
    TextureDecode decoding(canvas.renderer(), dir.path / file);
    decoding.start();
    EXPECT_EQ(decoding.take(), nullptr) << file;
  }
  const fs::path sheet = fs::path(PENNYRISE_RESOURCE_DIR) / "images/modelArrows3200.png";
  {
    TextureDecode decoding(canvas.renderer(), sheet);
    decoding.start();
    decoding.cancel();
    EXPECT_EQ(decoding.take(), nullptr) << "stopped";
  }
  TextureDecode(canvas.renderer(), sheet).start();
  { TextureDecode neverStarted(canvas.renderer(), sheet); }
}

// On a renderer other than the software one the rows go into one buffer, uploaded when taken:
// drawn, it shows what the file decoded whole and converted shows.
TEST(TextureDecodeOnOpenGl, ShowsThePictureDecodedWholeAndConverted) {
  TestCanvas canvas(CanvasKind::OpenGl, 37, 9);
  if (!canvas.ok()) GTEST_SKIP() << canvas.error();
  Folder dir;
  writePicture(dir.path / "rgba.png", SDL_PIXELFORMAT_RGBA32);
  const auto shown = [&canvas](SDL_Texture* texture) {
    SDL_SetRenderDrawColor(canvas.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(canvas.renderer());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(canvas.renderer(), texture, nullptr, nullptr);
    return canvas.pixels();
  };
  TextureDecode decoding(canvas.renderer(), dir.path / "rgba.png");
  decoding.start();
  SDL_Texture* decoded = decoding.take();
  ASSERT_NE(decoded, nullptr);
  SDL_Surface* whole = decodeImageFile(dir.path / "rgba.png");
  ASSERT_NE(whole, nullptr);
  SDL_Texture* converted = createPictureTexture(canvas.renderer(), whole);
  SDL_FreeSurface(whole);
  ASSERT_NE(converted, nullptr);
  const std::vector<Uint32> a = shown(decoded);
  const std::vector<Uint32> b = shown(converted);
  EXPECT_EQ(::eng::firstDifference(a, b, canvas.width()), "");
  SDL_DestroyTexture(decoded);
  SDL_DestroyTexture(converted);
}

}  // namespace
}  // namespace eng
