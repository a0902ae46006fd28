#include "engine/render/PngRows.h"

#include <SDL_endian.h>
#include <png.h>

#include <csetjmp>

namespace eng {

namespace {

// Errors jump back to the function that called libpng; warnings (a profile libpng finds odd)
// are no concern of a picture that reads whole.
[[noreturn]] void onPngError(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void onPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

constexpr png_uint_32 kLargestSide = 16384;

}  // namespace

std::unique_ptr<PngRows> PngRows::open(const std::filesystem::path& file) {
  if (SDL_BYTEORDER != SDL_LIL_ENDIAN || file.extension() != ".png") return nullptr;
  std::unique_ptr<PngRows> rows(new PngRows);
  rows->file_ = std::fopen(file.string().c_str(), "rb");
  if (rows->file_ == nullptr) return nullptr;
  png_byte signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, rows->file_) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return nullptr;
  }
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (png == nullptr) return nullptr;
  rows->png_ = png;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) return nullptr;
  rows->info_ = info;
  png_set_sig_bytes(png, sizeof signature);
  if (!rows->readHeader()) return nullptr;
  return rows;
}

PngRows::~PngRows() {
  if (png_ != nullptr) {
    auto png = static_cast<png_structp>(png_);
    auto info = static_cast<png_infop>(info_);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
  if (file_ != nullptr) std::fclose(file_);
}

// libpng reports errors by a long jump back into this function and readInto, which therefore
// hold nothing that needs a destructor.
bool PngRows::readHeader() {
  auto png = static_cast<png_structp>(png_);
  auto info = static_cast<png_infop>(info_);
  if (setjmp(png_jmpbuf(png)) != 0) return false;  // NOLINT(cert-err52-cpp)
  png_init_io(png, file_);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  // Only the one layout whose rows are already the texels.
  if (colour != PNG_COLOR_TYPE_RGB_ALPHA || depth != 8 || interlace != PNG_INTERLACE_NONE ||
      png_get_valid(png, info, PNG_INFO_tRNS) != 0 || width == 0 || height == 0 ||
      width > kLargestSide || height > kLargestSide) {
    return false;
  }
  png_set_bgr(png);  // B, G, R, A in memory: ARGB8888 on a little-endian machine
  png_read_update_info(png, info);
  width_ = static_cast<int>(width);
  height_ = static_cast<int>(height);
  return true;
}

bool PngRows::readInto(void* pixels, int pitch, const std::atomic<bool>* stop) {
  auto png = static_cast<png_structp>(png_);
  if (png == nullptr || width_ == 0 || read_) return false;
  read_ = true;
  if (setjmp(png_jmpbuf(png)) != 0) return false;  // NOLINT(cert-err52-cpp)
  auto* row = static_cast<png_bytep>(pixels);
  for (int y = 0; y < height_; ++y, row += pitch) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    png_read_row(png, row, nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

bool PngRows::readEach(const std::function<void(int y, const unsigned char* texels)>& row,
                       const std::atomic<bool>* stop) {
  auto png = static_cast<png_structp>(png_);
  if (png == nullptr || width_ == 0 || read_) return false;
  read_ = true;
  row_.resize(static_cast<std::size_t>(width_) * 4);
  if (setjmp(png_jmpbuf(png)) != 0) return false;  // NOLINT(cert-err52-cpp)
  for (int y = 0; y < height_; ++y) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    png_read_row(png, row_.data(), nullptr);
    row(y, row_.data());
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace eng
