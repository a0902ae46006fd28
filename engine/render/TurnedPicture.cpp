/*
 * Draws a textured parallelogram into a pixel buffer by going backwards: each pixel's centre is
 * mapped to a place in the quad, and the nearest texel there is copied, without blending.
 * isTurnedPicture() checks the conditions that drawTurnedPicture() relies on and does not test
 * again: four corners in a set order, one colour, and texels that can be read in place. The rest
 * of the buffer is cleared to zero.
 */
#include "engine/render/TurnedPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/ScaledBlend.h"

namespace eng {

namespace {

bool sameColour(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The half-open range of x where a + k x lies in [0, 1), cut to [lo, hi).
void keepInUnit(float a, float k, float& lo, float& hi) {
  // The value is the same along the whole row, so the row is either left as it is or emptied.
  if (k == 0) {
    if (a < 0 || a >= 1) hi = lo;
    return;
  }
  // Where the value reaches 0 and 1; a negative k swaps the two, hence the min and max. With a =
  // -0.5 and k = 0.25 they are 2 and 6.
  const float x0 = -a / k;
  const float x1 = (1 - a) / k;
  lo = std::max(lo, std::min(x0, x1));
  hi = std::min(hi, std::max(x0, x1));
}

// texel * mod / 255 in each channel, as SDL modulates.
std::uint32_t modulated(std::uint32_t texel, SDL_Color mod) {
  // The division rounds down: alpha 200 with a modulation of 128 gives 25600 / 255 = 100.
  const std::uint32_t a = (texel >> 24) * mod.a / 255;
  const std::uint32_t r = ((texel >> 16) & 0xFF) * mod.r / 255;
  const std::uint32_t g = ((texel >> 8) & 0xFF) * mod.g / 255;
  const std::uint32_t b = (texel & 0xFF) * mod.b / 255;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

bool isTurnedPicture(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                     const std::vector<int>& indices) {
  if (vertices.size() != 4 || indices != std::vector<int>{0, 1, 2, 0, 2, 3}) return false;
  const SDL_Vertex& a = vertices[0];
  const SDL_Vertex& b = vertices[1];
  const SDL_Vertex& c = vertices[2];
  const SDL_Vertex& d = vertices[3];
  // Corners as a textured quad is written: top left, top right, bottom right, bottom left.
  const bool texelsAligned = a.tex_coord.y == b.tex_coord.y && b.tex_coord.x == c.tex_coord.x &&
                             c.tex_coord.y == d.tex_coord.y && d.tex_coord.x == a.tex_coord.x;
  constexpr float kTolerance = 0.01f;  // pixels
  // The diagonals of a parallelogram share their midpoint, so a + c equals b + d. Three corners
  // then fix the whole mapping, and the drawing leaves the third vertex out.
  const bool parallelogram =
      std::fabs(a.position.x + c.position.x - b.position.x - d.position.x) < kTolerance &&
      std::fabs(a.position.y + c.position.y - b.position.y - d.position.y) < kTolerance;
  return texelsAligned && parallelogram && sameColour(a.color, b.color) &&
         sameColour(a.color, c.color) && sameColour(a.color, d.color) && readableInPlace(texture);
}

bool drawTurnedPicture(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, void* pixels,
                       int pitch, int w, int h) {
  int texW = 0;
  int texH = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0) return false;
  void* texels = nullptr;
  int texPitch = 0;
  // A failure up to here returns before any pixel is written.
  if (SDL_LockTexture(texture, nullptr, &texels, &texPitch) != 0) return false;
  const SDL_FPoint p0 = vertices[0].position;
  const SDL_FPoint e1{vertices[1].position.x - p0.x, vertices[1].position.y - p0.y};
  const SDL_FPoint e2{vertices[3].position.x - p0.x, vertices[3].position.y - p0.y};
  // Zero when the edges are parallel or one has no length: the quad covers no area, and every row
  // is just cleared.
  const float det = e1.x * e2.y - e1.y * e2.x;
  // The texels of the quad's corners, and their whole range, which no sample leaves.
  const float u0 = vertices[0].tex_coord.x * static_cast<float>(texW);
  const float v0 = vertices[0].tex_coord.y * static_cast<float>(texH);
  const float du = vertices[1].tex_coord.x * static_cast<float>(texW) - u0;
  const float dv = vertices[3].tex_coord.y * static_cast<float>(texH) - v0;
  // Corners at texels 10 and 26 give the range 10 to 25, also when the picture is mirrored and du
  // is negative.
  const int tx0 = std::clamp(static_cast<int>(std::lround(std::min(u0, u0 + du))), 0, texW - 1);
  const int tx1 =
      std::clamp(static_cast<int>(std::lround(std::max(u0, u0 + du))) - 1, tx0, texW - 1);
  const int ty0 = std::clamp(static_cast<int>(std::lround(std::min(v0, v0 + dv))), 0, texH - 1);
  const int ty1 =
      std::clamp(static_cast<int>(std::lround(std::max(v0, v0 + dv))) - 1, ty0, texH - 1);
  const SDL_Color mod = vertices[0].color;
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  // (s, t) in [0, 1)^2 across the quad, affine in the pixel's centre.
  const float dsdx = det != 0 ? e2.y / det : 0;
  const float dsdy = det != 0 ? -e2.x / det : 0;
  const float dtdx = det != 0 ? -e1.y / det : 0;
  const float dtdy = det != 0 ? e1.x / det : 0;
  const auto* from = static_cast<const std::uint8_t*>(texels);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    // s and t at the centre of pixel 0 of the row.
    const float cy = static_cast<float>(y) + 0.5f - p0.y;
    const float s0 = (0.5f - p0.x) * dsdx + cy * dsdy;
    const float t0 = (0.5f - p0.x) * dtdx + cy * dtdy;
    float lo = 0;
    float hi = static_cast<float>(w);
    if (det != 0) {
      keepInUnit(s0, dsdx, lo, hi);
      keepInUnit(t0, dtdx, lo, hi);
    } else {
      hi = lo;
    }
    // s0 and t0 already include the half pixel, so whole x values are pixel centres. A range from
    // 2.3 to 5 draws pixels 3 and 4; an empty one gives end = first.
    const int first = std::clamp(static_cast<int>(std::ceil(lo)), 0, w);
    const int end = std::clamp(static_cast<int>(std::ceil(hi)), first, w);
    std::memset(row, 0, static_cast<std::size_t>(first) * 4);
    // The texel under each centre, stepped along the row in 16.16 fixed point.
    const auto fixed = [](float v) { return static_cast<std::int64_t>(std::floor(v * 65536)); };
    // 65536 stands for one texel, so a step of half a texel is 32768. Rounding a step down loses
    // less than 1/65536 texel per pixel, under 1/16 over 4096 pixels.
    std::int64_t u = fixed(u0 + (s0 + static_cast<float>(first) * dsdx) * du);
    std::int64_t v = fixed(v0 + (t0 + static_cast<float>(first) * dtdx) * dv);
    const std::int64_t uStep = fixed(dsdx * du);
    const std::int64_t vStep = fixed(dtdx * dv);
    for (int x = first; x < end; ++x, u += uStep, v += vStep) {
      // Rounding can carry a sample just past the quad's edge; the clamp keeps it from picking up
      // texels next to the picture's own range.
      const auto tx = std::clamp(static_cast<int>(u >> 16), tx0, tx1);
      const auto ty = std::clamp(static_cast<int>(v >> 16), ty0, ty1);
      const std::uint32_t texel = reinterpret_cast<const std::uint32_t*>(
          from + static_cast<std::ptrdiff_t>(ty) * texPitch)[tx];
      row[x] = plain ? texel : modulated(texel, mod);
    }
    // With the clearing before first, this writes every pixel of the row, so the buffer need not
    // be cleared beforehand.
    std::memset(row + end, 0, static_cast<std::size_t>(w - end) * 4);
  }
  SDL_UnlockTexture(texture);
  return true;
}

}  // namespace eng
