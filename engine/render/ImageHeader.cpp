/*
 * Finds the size of PNG and JPEG files from their leading bytes. The first byte chooses the
 * parser, which checks the format's own marks and passes the sides it reads to sized() for a range
 * check. Whatever does not match ends in an empty result.
 */
#include "engine/render/ImageHeader.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace eng {

namespace {

// Takes at most four bytes, the highest first: 0x01, 0x02 gives 258.
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

std::optional<ImageSize> sized(std::uint32_t w, std::uint32_t h) {
  // Larger than any texture can be: take the header as damaged.
  constexpr std::uint32_t kMaxSide = 1U << 16;
  // A side of 65536 passes and 65537 does not. Checking before the casts keeps both values within
  // int.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(h)};
}

// IHDR must be a PNG's first chunk, so its fields stand at fixed offsets and 24 bytes are enough.
std::optional<ImageSize> pngSize(std::ifstream& in) {
  // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (head[static_cast<size_t>(i)] != kSignature[i]) return std::nullopt;
  }
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
  return sized(bigEndian(&head[16], 4), bigEndian(&head[20], 4));
}

std::optional<ImageSize> jpegSize(std::ifstream& in) {
  unsigned char soi[2];
  if (!in.read(reinterpret_cast<char*>(soi), 2) || soi[0] != 0xFF || soi[1] != 0xD8) {
    return std::nullopt;
  }
  // Walk the segments up to the first start of frame (SOF0..SOF15 but DHT, JPG and DAC).
  for (int guard = 0; guard < 10000; ++guard) {
    int byte = in.get();
    if (byte != 0xFF) return std::nullopt;
    int marker = 0;
    // Extra 0xFF bytes may pad the space before a marker.
    do {
      marker = in.get();
    } while (marker == 0xFF);
    if (marker == EOF) return std::nullopt;
    // These markers stand alone, with no length to read or skip.
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before a frame
    unsigned char len[2];
    if (!in.read(reinterpret_cast<char*>(len), 2)) return std::nullopt;
    const std::uint32_t length = bigEndian(len, 2);
    // The length counts its own two bytes; a smaller value would wrap round in the subtraction
    // below.
    if (length < 2) return std::nullopt;
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      unsigned char sof[5];  // precision, height, width
      // Two length bytes and the five read here make the least of 7.
      if (length < 7 || !in.read(reinterpret_cast<char*>(sof), 5)) return std::nullopt;
      // JPEG stores the height before the width, so the later pair is passed first.
      return sized(bigEndian(&sof[3], 2), bigEndian(&sof[1], 2));
    }
    // A length of 16 skips 14 bytes, to where the next marker must begin.
    if (!in.seekg(static_cast<std::streamoff>(length - 2), std::ios::cur)) return std::nullopt;
  }
  // The bound on the loop ends the walk through a damaged file.
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> readImageHeaderSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Peeking leaves the byte in the stream, as both parsers check it again.
  const int first = in.peek();
  if (first == 0x89) return pngSize(in);
  if (first == 0xFF) return jpegSize(in);
  return std::nullopt;
}

}  // namespace eng
