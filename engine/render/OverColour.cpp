#include "engine/render/OverColour.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {

namespace {

// v / 255 rounded to the nearest whole number, for v up to 255 * 255 (no division).
constexpr unsigned roundedBy255(unsigned v) {
  const unsigned t = v + 128;
  return (t + (t >> 8)) >> 8;
}
static_assert(roundedBy255(0) == 0 && roundedBy255(127) == 0 && roundedBy255(128) == 1 &&
              roundedBy255(255 * 255) == 255 && roundedBy255(382) == 1 && roundedBy255(383) == 2);

// The bytes of a pixel in memory, for both formats: blue, green, red, then alpha or unused.
constexpr int kBytesPerPixel = 4;

}  // namespace

bool sameOverColour(const OverColour& a, const OverColour& b) {
  return a.alpha == b.alpha && a.beneath.r == b.beneath.r && a.beneath.g == b.beneath.g &&
         a.beneath.b == b.beneath.b;
}

void layOverColour(void* pixels, int count, Uint32 format, const OverColour& over) {
  if (pixels == nullptr || count <= 0) return;
  auto* bytes = static_cast<std::uint8_t*>(pixels);
  const auto n = static_cast<std::size_t>(count);
  const unsigned beneath[3] = {over.beneath.b, over.beneath.g, over.beneath.r};
  if (format == SDL_PIXELFORMAT_ARGB8888) {
    // Each pixel's own alpha weighs in too.
    for (std::size_t i = 0; i < n; ++i) {
      std::uint8_t* p = bytes + i * kBytesPerPixel;
      const unsigned a = roundedBy255(static_cast<unsigned>(p[3]) * over.alpha);
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(roundedBy255(p[c] * a + beneath[c] * (255 - a)));
      p[3] = 255;
    }
    return;
  }
  // One alpha for every pixel: a multiply and an add per channel. The unused fourth byte is
  // weighed by nothing over 255, which gives 255.
  const unsigned a = over.alpha;
  const unsigned rest = 255 - a;
  const unsigned weight[4] = {a, a, a, 0};
  const unsigned add[4] = {beneath[0] * rest, beneath[1] * rest, beneath[2] * rest, 255U * 255};
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto lane = [](const unsigned(&v)[4], unsigned bias) {
    const auto s = [&](int c) { return static_cast<short>(v[c] + bias); };
    return _mm_setr_epi16(s(0), s(1), s(2), s(3), s(0), s(1), s(2), s(3));
  };
  const __m128i weights = lane(weight, 0);
  const __m128i adds = lane(add, 128);  // with the rounding's half
  const auto layEight = [&](__m128i eight) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(eight, weights), adds);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  for (; i + 4 <= n; i += 4) {
    auto* at = reinterpret_cast<__m128i*>(bytes + i * kBytesPerPixel);
    const __m128i four = _mm_loadu_si128(at);
    const __m128i low = layEight(_mm_unpacklo_epi8(four, zero));
    const __m128i high = layEight(_mm_unpackhi_epi8(four, zero));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i) {
    std::uint8_t* p = bytes + i * kBytesPerPixel;
    for (int c = 0; c < 4; ++c)
      p[c] = static_cast<std::uint8_t>(roundedBy255(p[c] * weight[c] + add[c]));
  }
}

}  // namespace eng
