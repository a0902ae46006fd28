#include "engine/render/PngIntoTexture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "engine/render/PictureTexture.h"

namespace eng {

namespace {

// Errors jump back to readInto; warnings (a profile libpng finds odd) are no concern of a
// picture that reads whole.
[[noreturn]] void onError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void onWarning(png_structp /*png*/, png_const_charp /*message*/) {}

struct Reader {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  SDL_Texture* texture = nullptr;
  bool locked = false;

  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (locked) SDL_UnlockTexture(texture);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (file != nullptr) std::fclose(file);
  }
};

// libpng reports errors by a long jump back into this function, which therefore holds nothing
// that needs a destructor: the reader's state lives in `r`, cleaned up by its caller.
bool readInto(Reader& r, SDL_Renderer* renderer) {
  if (setjmp(png_jmpbuf(r.png)) != 0) return false;  // NOLINT(cert-err52-cpp)
  png_init_io(r.png, r.file);
  png_read_info(r.png, r.info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  png_get_IHDR(r.png, r.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // Only the one layout whose rows are already the texels: anything else (a palette, grey,
  // 16 bits, a transparent colour, interlacing) takes the general decoder and its conversions.
  if (colour != PNG_COLOR_TYPE_RGB_ALPHA || depth != 8 || interlace != PNG_INTERLACE_NONE ||
      png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0 || width == 0 || height == 0 ||
      width > 16384 || height > 16384) {
    return false;
  }
  png_set_bgr(r.png);  // B, G, R, A in memory: ARGB8888 on a little-endian machine
  png_read_update_info(r.png, r.info);
  r.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                static_cast<int>(width), static_cast<int>(height));
  if (r.texture == nullptr) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(r.texture, nullptr, &pixels, &pitch) != 0) return false;
  r.locked = true;
  auto* row = static_cast<png_bytep>(pixels);
  for (png_uint_32 y = 0; y < height; ++y, row += pitch) png_read_row(r.png, row, nullptr);
  png_read_end(r.png, nullptr);
  SDL_UnlockTexture(r.texture);
  r.locked = false;
  return true;
}

}  // namespace

SDL_Texture* decodePngIntoTexture(SDL_Renderer* renderer, const std::filesystem::path& file) {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || renderer == nullptr || !isSoftwareRenderer(renderer) ||
      file.extension() != ".png") {
    return nullptr;
  }
  Reader r;
  r.file = std::fopen(file.string().c_str(), "rb");
  if (r.file == nullptr) return nullptr;
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, r.file) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return nullptr;
  }
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (r.png == nullptr) return nullptr;
  r.info = png_create_info_struct(r.png);
  if (r.info == nullptr) return nullptr;
  png_set_sig_bytes(r.png, sizeof signature);
  if (!readInto(r, renderer)) return nullptr;
  SDL_Texture* texture = r.texture;
  r.texture = nullptr;
  return texture;
}

}  // namespace eng
