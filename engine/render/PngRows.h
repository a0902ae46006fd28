#pragma once
// A PNG of 8-bit RGBA (every atlas sheet) read row by row into texels that someone else holds:
// a streaming texture's locked pixels, or one buffer of the texture's format, so that the
// picture never lives twice (decoded, then converted). The texels come out ARGB8888 with alpha as
// stored, the same as the file decoded whole and converted into its texture's format.
//
// The header is read when it is opened, the rows later, on another thread if need be (one at a
// time: a reader is not shared).
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class PngRows {
 public:
  // The reader of the file with its header read, or null when the file cannot be read or is not
  // such a PNG (a palette, grey, 16 bits, a transparent colour, interlacing; any other file):
  // those take the general decoder. Null also on a big-endian machine, whose ARGB8888 is laid
  // out otherwise.
  static std::unique_ptr<PngRows> open(const std::filesystem::path& file);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Reads every row into `pixels` (rows `pitch` bytes apart, width() x height() texels of 4
  // bytes). False when the file turns out broken, or when `stop` is set between two rows; the
  // rows not read are left as they were. Once only.
  bool readInto(void* pixels, int pitch, const std::atomic<bool>* stop = nullptr);
  // Reads every row into a row of its own and hands it to `row` (its number, its texels), for a
  // caller that keeps only parts of each. False as readInto.
  bool readEach(const std::function<void(int y, const unsigned char* texels)>& row,
                const std::atomic<bool>* stop = nullptr);

 private:
  PngRows() = default;
  bool readHeader();

  std::FILE* file_ = nullptr;
  void* png_ = nullptr;   // png_structp
  void* info_ = nullptr;  // png_infop
  int width_ = 0;
  int height_ = 0;
  bool read_ = false;
  std::vector<unsigned char> row_;  // readEach's row, made before libpng may jump
};

}  // namespace eng
