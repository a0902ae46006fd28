#include "engine/render/ScaledPicture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/FilledTexture.h"
#include "engine/render/PictureTexture.h"

namespace eng {

namespace {

constexpr int kFractionBits = 7;
constexpr unsigned kWhole = 1U << kFractionBits;
// Rows of the decode converted at a time: a few hundred kilobytes for a wide picture.
constexpr int kBandRows = 32;

// Where each of `out` pixels along a side samples `in` texels: the first texel and the weight
// of the one after it, in 1/128. Pixel centres map onto texel centres in 16.16 fixed point with
// SDL's rounding of the first centre; before the first texel's centre and past the last one's
// the edge texel is taken whole.
struct Samples {
  std::vector<int> first;
  std::vector<unsigned> weight;
};

Samples samplesAlong(int in, int out) {
  Samples s;
  s.first.resize(static_cast<std::size_t>(out));
  s.weight.resize(static_cast<std::size_t>(out));
  constexpr std::int64_t kHalf = std::int64_t{1} << 15;
  const std::int64_t step = (std::int64_t{in} << 16) / out;
  const std::int64_t start = ((step * kHalf + kHalf) >> 16) - kHalf;
  for (int i = 0; i < out; ++i) {
    const std::int64_t at = start + step * i;
    int first = 0;
    unsigned weight = 0;
    if (at >= 0) {
      first = static_cast<int>(at >> 16);
      weight = static_cast<unsigned>(at >> (16 - kFractionBits)) & (kWhole - 1);
      if (first > in - 2) {
        first = in - 1;
        weight = 0;
      }
    }
    s.first[static_cast<std::size_t>(i)] = first;
    s.weight[static_cast<std::size_t>(i)] = weight;
  }
  return s;
}

// Each byte of two rows weighed (`weight` of the lower one, in 1/128), kept unrounded (at most
// 255 * 128) for the weighing across: whole rows at once.
void blendRows(const std::uint8_t* upper, const std::uint8_t* lower, std::uint16_t* out,
               std::size_t n, unsigned weight) {
  const unsigned keep = kWhole - weight;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i keeps = _mm_set1_epi16(static_cast<short>(keep));
  const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), keeps),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), weights));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), keeps),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), weights));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), high);
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<std::uint16_t>(upper[i] * keep + lower[i] * weight);
}

// The four bytes of two such blended texels weighed across, rounded down once at the end.
void blendAcross(const std::uint16_t* left, const std::uint16_t* right, unsigned weight,
                 std::uint8_t* out) {
  const unsigned keep = kWhole - weight;
#if defined(__SSE2__)
  // Each left channel beside its right one, both weighed and summed in one step.
  const __m128i pairs =
      _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(left)),
                         _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right)));
  const __m128i sums =
      _mm_madd_epi16(pairs, _mm_set1_epi32(static_cast<int>(keep | (weight << 16))));
  const __m128i channels = _mm_srli_epi32(sums, 2 * kFractionBits);
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
  const int packed = _mm_cvtsi128_si32(bytes);
  std::memcpy(out, &packed, 4);
#else
  for (int c = 0; c < 4; ++c)
    out[c] = static_cast<std::uint8_t>((left[c] * keep + right[c] * weight) >> (2 * kFractionBits));
#endif
}

}  // namespace

bool scalePictureInto(SDL_Surface* picture, Uint32 format, void* pixels, int pitch, int w, int h,
                      const OverColour* over) {
  if (picture == nullptr || picture->pixels == nullptr || pixels == nullptr || w <= 0 || h <= 0 ||
      picture->w <= 0 || picture->h <= 0 || SDL_ISPIXELFORMAT_INDEXED(picture->format->format) ||
      SDL_HasColorKey(picture) ||
      (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)) {
    return false;
  }
  const int texelsW = picture->w;
  const int texelsH = picture->h;
  const Samples across = samplesAlong(texelsW, w);
  const Samples down = samplesAlong(texelsH, h);
  const auto rowPixels = static_cast<std::size_t>(texelsW);
  std::vector<Uint32> band(rowPixels * kBandRows);
  std::vector<std::uint16_t> blended(rowPixels * 4);
  int bandFirst = 0;
  int bandRows = 0;
  const auto* decoded = static_cast<const std::uint8_t*>(picture->pixels);
  for (int y = 0; y < h; ++y) {
    const int top = down.first[static_cast<std::size_t>(y)];
    const int bottom = std::min(top + 1, texelsH - 1);
    if (bandRows == 0 || bottom >= bandFirst + bandRows) {
      bandFirst = top;
      bandRows = std::min(kBandRows, texelsH - top);
      if (SDL_ConvertPixels(texelsW, bandRows, picture->format->format,
                            decoded + static_cast<std::ptrdiff_t>(top) * picture->pitch,
                            picture->pitch, format, band.data(),
                            static_cast<int>(rowPixels * sizeof(Uint32))) != 0) {
        return false;
      }
    }
    const Uint32* upper = band.data() + static_cast<std::size_t>(top - bandFirst) * rowPixels;
    const Uint32* lower = band.data() + static_cast<std::size_t>(bottom - bandFirst) * rowPixels;
    blendRows(reinterpret_cast<const std::uint8_t*>(upper),
              reinterpret_cast<const std::uint8_t*>(lower), blended.data(), rowPixels * 4,
              down.weight[static_cast<std::size_t>(y)]);
    std::uint8_t* out = static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      const auto i = static_cast<std::size_t>(x);
      const auto left = static_cast<std::size_t>(across.first[i]);
      const std::size_t right = std::min(left + 1, rowPixels - 1);
      blendAcross(&blended[4 * left], &blended[4 * right], across.weight[i], out + 4 * i);
    }
    if (over != nullptr) layOverColour(out, w, format, *over);  // while the row is at hand
  }
  return true;
}

SDL_Texture* createScaledPictureTexture(SDL_Renderer* renderer, SDL_Surface* picture, int w, int h,
                                        const OverColour* over) {
  if (renderer == nullptr || picture == nullptr) return nullptr;
  const Uint32 format = pictureTextureFormat(picture);
  SDL_Texture* texture =
      filledStreamingTexture(renderer, format, w, h, [&](void* pixels, int pitch) {
        return scalePictureInto(picture, format, pixels, pitch, w, h, over);
      });
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, over != nullptr ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

}  // namespace eng
