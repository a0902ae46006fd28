// A turned picture resampled into a copy of its own must show the texels SDL's textured
// triangles put at each pixel (the copy stands in for them while a zoom moves), but for pixels
// on its edges, and nothing outside the quad.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/HeadlessCanvas.h"
#include "engine/render/TurnedPicture.h"

namespace eng {
namespace {

constexpr int kCopyW = 120;
constexpr int kCopyH = 100;

// An opaque picture whose every texel differs from its neighbours, in a streaming texture.
SDL_Texture* busyTexture(SDL_Renderer* renderer, int w, int h) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* pixels = nullptr;
  int pitch = 0;
  if (t == nullptr || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return t;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x) {
      row[x] = 0xFF000000u | static_cast<std::uint32_t>((x * 29) % 256) << 16 |
               static_cast<std::uint32_t>((y * 53) % 256) << 8 |
               static_cast<std::uint32_t>((x * y * 7) % 256);
    }
  }
  SDL_UnlockTexture(t);
  return t;
}

// A textured quad as the renderer writes one: corners top left, top right, bottom right,
// bottom left of texels [u0,u1]x[v0,v1], turned by `degrees` and scaled about (cx, cy).
std::vector<SDL_Vertex> quad(float degrees, float scale, float u0, float v0, float u1, float v1,
                             float w, float h, SDL_Color c) {
  const float a = degrees * 3.14159265f / 180;
  const float cx = kCopyW / 2.0f;
  const float cy = kCopyH / 2.0f;
  const auto at = [&](float x, float y, float u, float v) {
    const float px = (x - w / 2) * scale;
    const float py = (y - h / 2) * scale;
    return SDL_Vertex{
        {cx + px * std::cos(a) - py * std::sin(a), cy + px * std::sin(a) + py * std::cos(a)},
        c,
        {u, v}};
  };
  return {at(0, 0, u0, v0), at(w, 0, u1, v0), at(w, h, u1, v1), at(0, h, u0, v1)};
}

// The texel a pixel of the busy picture shows: its red and green are x * 29 and y * 53 modulo
// 256, and 53 and 29 undo them.
SDL_Point texelOf(std::uint32_t pixel) {
  return {static_cast<int>((((pixel >> 16) & 0xFF) * 53) % 256),
          static_cast<int>((((pixel >> 8) & 0xFF) * 29) % 256)};
}

// The quad drawn by SDL's textured triangles onto transparent pixels, replacing them.
std::vector<std::uint32_t> drawnBySDL(SDL_Renderer* r, SDL_Texture* atlas,
                                      const std::vector<SDL_Vertex>& v) {
  const std::vector<int> indices{0, 1, 2, 0, 2, 3};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kCopyW) * kCopyH);
  SDL_Texture* target =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kCopyW, kCopyH);
  if (target == nullptr) return pixels;
  SDL_SetRenderTarget(r, target);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_NONE);
  SDL_RenderGeometry(r, atlas, v.data(), 4, indices.data(), 6);
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), kCopyW * 4);
  SDL_SetRenderTarget(r, nullptr);
  SDL_DestroyTexture(target);
  return pixels;
}

// Each pixel inside the quad shows the texel SDL's triangles show there, or one of the next
// beside it (SDL takes them up to two texels off the pixel's centre), modulated as SDL
// modulates; a pixel wholly outside it is transparent.
TEST(TurnedPicture, ShowsTheTexelsOfSDLsTrianglesAndNothingOutside) {
  HeadlessCanvas canvas(kCopyW, kCopyH);
  SDL_Renderer* r = canvas.renderer();
  SDL_Texture* atlas = busyTexture(r, 40, 30);
  ASSERT_NE(atlas, nullptr);
  const std::vector<int> indices{0, 1, 2, 0, 2, 3};
  const SDL_Color white{255, 255, 255, 255};
  const struct {
    const char* what;
    float degrees;
    float scale;
    SDL_Color colour;
    float u0, v0, u1, v1;  // of the 40 x 30 texels
  } cases[] = {
      {"turned, magnified", 33, 2.3f, white, 0, 0, 1, 1},
      {"turned back, smaller, a frame of an atlas", -10, 0.8f, white, 0.25f, 0.2f, 0.75f, 0.9f},
      {"upside down", 180, 1.5f, white, 0, 0, 1, 1},
      {"tinted and faded", 22, 1.7f, {255, 180, 90, 200}, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    const float w = 40 * (c.u1 - c.u0);
    const float h = 30 * (c.v1 - c.v0);
    const std::vector<SDL_Vertex> plain =
        quad(c.degrees, c.scale, c.u0, c.v0, c.u1, c.v1, w, h, white);
    const std::vector<SDL_Vertex> tinted =
        quad(c.degrees, c.scale, c.u0, c.v0, c.u1, c.v1, w, h, c.colour);
    ASSERT_TRUE(isTurnedPicture(atlas, tinted, indices)) << c.what;
    const std::vector<std::uint32_t> sdlPlain = drawnBySDL(r, atlas, plain);
    const std::vector<std::uint32_t> sdlTinted = drawnBySDL(r, atlas, tinted);
    std::vector<std::uint32_t> ours(static_cast<std::size_t>(kCopyW) * kCopyH, 0x12345678u);
    std::vector<std::uint32_t> oursTinted = ours;
    ASSERT_TRUE(drawTurnedPicture(atlas, plain, ours.data(), kCopyW * 4, kCopyW, kCopyH)) << c.what;
    ASSERT_TRUE(drawTurnedPicture(atlas, tinted, oursTinted.data(), kCopyW * 4, kCopyW, kCopyH))
        << c.what;
    const auto covered = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < kCopyW && y < kCopyH && (sdlPlain[y * kCopyW + x] >> 24) != 0;
    };
    int inside = 0;
    for (int y = 0; y < kCopyH; ++y) {
      for (int x = 0; x < kCopyW; ++x) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) neighbours += covered(x + dx, y + dy) ? 1 : 0;
        }
        const std::size_t i = static_cast<std::size_t>(y) * kCopyW + x;
        if (neighbours == 0) {
          ASSERT_EQ(ours[i], 0u) << c.what << ": outside, at " << x << ", " << y;
          continue;
        }
        if (neighbours < 9) continue;  // an edge
        ++inside;
        const SDL_Point a = texelOf(sdlPlain[i]);
        const SDL_Point b = texelOf(ours[i]);
        ASSERT_TRUE(std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2)
            << c.what << ": at " << x << ", " << y << " texel " << b.x << ", " << b.y
            << " where SDL shows " << a.x << ", " << a.y;
        if (sdlPlain[i] != ours[i]) continue;
        for (int shift : {0, 8, 16, 24}) {
          const int want = static_cast<int>((sdlTinted[i] >> shift) & 0xFF);
          const int got = static_cast<int>((oursTinted[i] >> shift) & 0xFF);
          ASSERT_LE(std::abs(want - got), 1)
              << c.what << ": modulated, at " << x << ", " << y << ", bits " << shift;
        }
      }
    }
    EXPECT_GT(inside, 100) << c.what;
  }
  SDL_DestroyTexture(atlas);
}

}  // namespace
}  // namespace eng
