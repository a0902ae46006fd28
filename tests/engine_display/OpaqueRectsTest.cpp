// Opaque whole-pixel rectangles on the software renderer are filled without blending: the
// pixels must be those SDL's triangles give, under clips and past the output's edges; pairs of
// triangles that do not make such a rectangle keep SDL's way.
// Textures count as opaque only when a copy of them shows nothing beneath.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/OpaqueTexture.h"
#include "engine/render/ScaledCopies.h"

namespace eng {
namespace {

constexpr int kCanvasW = 64;
constexpr int kCanvasH = 48;

struct Shape {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

// A rectangle as two triangles, a-b-c-d around it, split along a-c.
Shape rect(float x0, float y0, float x1, float y1, SDL_Color c) {
  return {
      {{{x0, y0}, c, {0, 0}}, {{x1, y0}, c, {0, 0}}, {{x1, y1}, c, {0, 0}}, {{x0, y1}, c, {0, 0}}},
      {0, 1, 2, 0, 2, 3}};
}

// A canvas with a pattern under whatever is drawn, so blended and unblended pixels differ.
struct PatternedCanvas {
  HeadlessCanvas canvas{kCanvasW, kCanvasH};
  PatternedCanvas() {
    SDL_Surface* s = canvas.surface();
    for (int y = 0; y < kCanvasH; ++y) {
      for (int x = 0; x < kCanvasW; ++x) {
        const SDL_Rect px{x, y, 1, 1};
        SDL_FillRect(s, &px,
                     SDL_MapRGBA(s->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 5),
                                 static_cast<Uint8>((x + y) * 3), static_cast<Uint8>(x * 2 + y)));
      }
    }
  }
  bool samePixels(const PatternedCanvas& other) const {
    const SDL_Surface* a = canvas.surface();
    const SDL_Surface* b = other.canvas.surface();
    return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * kCanvasH) == 0;
  }
};

TEST(OpaqueRects, FilledRectanglesGiveThePixelsOfSdlsTriangles) {
  const SDL_Color red{200, 30, 40, 255};
  const SDL_Color green{10, 220, 90, 255};
  const SDL_Color seeThrough{10, 20, 250, 128};
  struct Case {
    const char* what;
    std::vector<Shape> shapes;  // one command each
    std::optional<SDL_Rect> clip;
  };
  Shape sideSplit = rect(4, 4, 20, 20, red);
  sideSplit.indices = {0, 1, 2, 0, 1, 3};  // overlapping halves, one corner left empty
  Shape otherDiagonal = rect(8, 2, 30, 40, green);
  otherDiagonal.indices = {1, 2, 3, 3, 0, 1};
  Shape twoRects = rect(0, 0, 10, 10, red);
  const Shape second = rect(30, 20, 50, 44, green);
  for (const SDL_Vertex& v : second.vertices) twoRects.vertices.push_back(v);
  for (int i : second.indices) twoRects.indices.push_back(i + 4);
  Shape twoColours = rect(5, 5, 25, 25, red);
  twoColours.vertices[2].color = green;
  const Case cases[] = {
      {"the whole output", {rect(0, 0, kCanvasW, kCanvasH, red)}, std::nullopt},
      {"inside", {rect(3, 7, 41, 29, green)}, std::nullopt},
      {"past every edge", {rect(-20, -9, kCanvasW + 13, kCanvasH + 30, red)}, std::nullopt},
      {"under a clip", {rect(2, 2, 60, 40, green)}, SDL_Rect{10, 5, 17, 23}},
      {"split along the other diagonal", {otherDiagonal}, std::nullopt},
      {"two rectangles in one command, over others",
       {rect(0, 0, kCanvasW, kCanvasH, green), twoRects},
       std::nullopt},
      {"split along a side", {sideSplit}, std::nullopt},
      {"between pixels", {rect(2.5f, 3.25f, 30.75f, 20.5f, red)}, std::nullopt},
      {"see-through", {rect(4, 4, 40, 40, seeThrough)}, std::nullopt},
      {"two colours", {twoColours}, std::nullopt},
  };
  for (const Case& c : cases) {
    PatternedCanvas drawn;
    PatternedCanvas triangles;
    DrawList list;
    list.begin(kCanvasW, kCanvasH, true);
    list.setClip(c.clip);
    for (const Shape& s : c.shapes) list.triangles(nullptr, s.vertices, s.indices);
    ScaledCopies scaled;
    // The pattern stays: the replay starts from a picture of it rather than a clear.
    SDL_Texture* pattern =
        SDL_CreateTextureFromSurface(drawn.canvas.renderer(), drawn.canvas.surface());
    list.replay(drawn.canvas.renderer(), nullptr, {0, 0, 0, 0}, scaled, {pattern, 0});
    SDL_RenderFlush(drawn.canvas.renderer());
    SDL_DestroyTexture(pattern);

    SDL_Renderer* r = triangles.canvas.renderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    if (c.clip) SDL_RenderSetClipRect(r, &*c.clip);
    for (const Shape& s : c.shapes) {
      SDL_RenderGeometry(r, nullptr, s.vertices.data(), static_cast<int>(s.vertices.size()),
                         s.indices.data(), static_cast<int>(s.indices.size()));
    }
    SDL_RenderFlush(r);
    EXPECT_TRUE(drawn.samePixels(triangles)) << c.what;
  }
}

TEST(OpaqueRects, OnlyWholePixelRectanglesOfOneOpaqueColourAreFilled) {
  const SDL_Color red{200, 30, 40, 255};
  struct Case {
    const char* what;
    Shape shape;
    bool filled;
  };
  Shape sideSplit = rect(4, 4, 20, 20, red);
  sideSplit.indices = {0, 1, 2, 0, 1, 3};
  Shape sameTriangleTwice = rect(4, 4, 20, 20, red);
  sameTriangleTwice.indices = {0, 1, 2, 2, 1, 0};
  Shape thin = rect(4, 4, 4, 20, red);
  Shape notABox = rect(4, 4, 20, 20, red);
  notABox.vertices[2].position = {21, 20};
  Shape seeThrough = rect(4, 4, 20, 20, {200, 30, 40, 254});
  const Case cases[] = {
      {"a rectangle", rect(4, 4, 20, 20, red), true},
      {"split along a side", sideSplit, false},
      {"one triangle twice", sameTriangleTwice, false},
      {"no width", thin, false},
      {"a corner off the box", notABox, false},
      {"between pixels", rect(4, 4, 20.5f, 20, red), false},
      {"not quite opaque", seeThrough, false},
  };
  for (const Case& c : cases) {
    DrawList list;
    list.begin(kCanvasW, kCanvasH, true);
    list.triangles(nullptr, c.shape.vertices, c.shape.indices);
    ASSERT_EQ(list.commands().size(), 1u) << c.what;
    EXPECT_EQ(list.commands()[0].opaqueRects, c.filled) << c.what;
  }
  DrawList hardware;
  hardware.begin(kCanvasW, kCanvasH, false);
  const Shape r = rect(4, 4, 20, 20, red);
  hardware.triangles(nullptr, r.vertices, r.indices);
  EXPECT_FALSE(hardware.commands()[0].opaqueRects) << "other renderers draw triangles";
}

// A part redrawn starts from the topmost command that sets every pixel of it alone; whatever
// shows through a command, or beside it within the part, is still drawn under it. The part's
// pixels are left stale first: where the replay skipped too much, they show.
TEST(OpaqueRects, APartStartsFromWhatHidesAllOfItAndNothingThatShowsThroughIsSkipped) {
  const SDL_Rect part{8, 6, 20, 16};
  const SDL_Color red{200, 30, 40, 255};
  PatternedCanvas canvas;
  SDL_Renderer* r = canvas.canvas.renderer();
  SDL_Texture* pattern = SDL_CreateTextureFromSurface(r, canvas.canvas.surface());
  // Pictures of the whole canvas, the one opaque (no alpha), the other with alpha.
  const auto picture = [&](Uint32 format) {
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, kCanvasW, kCanvasH);
    std::vector<Uint32> texels(static_cast<std::size_t>(kCanvasW) * kCanvasH);
    for (std::size_t i = 0; i < texels.size(); ++i)
      texels[i] = static_cast<Uint32>(0x80000000U | ((i * 2654435761U) & 0x00FFFFFFU));
    SDL_UpdateTexture(t, nullptr, texels.data(), kCanvasW * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
  };
  SDL_Texture* opaque = picture(SDL_PIXELFORMAT_RGB888);
  SDL_Texture* withAlpha = picture(SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect whole{0, 0, kCanvasW, kCanvasH};
  const SDL_FRect wholeF{0, 0, kCanvasW, kCanvasH};
  struct Case {
    const char* what;
    std::function<void(DrawList&)> top;
  };
  const Case cases[] = {
      {"an opaque rectangle over the part",
       [&](DrawList& l) {
         const Shape s = rect(4, 2, 40, 30, red);
         l.triangles(nullptr, s.vertices, s.indices);
       }},
      {"a see-through one",
       [&](DrawList& l) {
         const Shape s = rect(4, 2, 40, 30, {200, 30, 40, 254});
         l.triangles(nullptr, s.vertices, s.indices);
       }},
      {"an opaque one under a clip narrower than the part",
       [&](DrawList& l) {
         l.setClip(SDL_Rect{10, 0, 40, kCanvasH});
         const Shape s = rect(4, 2, 40, 30, red);
         l.triangles(nullptr, s.vertices, s.indices);
         l.setClip(std::nullopt);
       }},
      {"an opaque one over most of the part",
       [&](DrawList& l) {
         const Shape s = rect(8, 6, 28, 21, red);
         l.triangles(nullptr, s.vertices, s.indices);
       }},
      {"an opaque picture copied one to one",
       [&](DrawList& l) {
         l.copy(opaque, whole, wholeF, {255, 255, 255, 255});
       }},
      {"the opaque picture at an alpha",
       [&](DrawList& l) {
         l.copy(opaque, whole, wholeF, {255, 255, 255, 254});
       }},
      {"a picture with alpha",
       [&](DrawList& l) {
         l.copy(withAlpha, whole, wholeF, {255, 255, 255, 255});
       }},
  };
  const auto pixels = [&] {
    const SDL_Surface* s = canvas.canvas.surface();
    const auto* p = static_cast<const Uint32*>(s->pixels);
    return std::vector<Uint32>(p, p + static_cast<std::ptrdiff_t>(s->pitch / 4) * kCanvasH);
  };
  for (const Case& c : cases) {
    DrawList list;
    list.begin(kCanvasW, kCanvasH, true);
    // Under it: something to show through, over the pattern.
    const Shape under = rect(0, 0, kCanvasW, kCanvasH, {10, 220, 90, 120});
    list.triangles(nullptr, under.vertices, under.indices);
    c.top(list);
    ScaledCopies scaled;
    list.replay(r, nullptr, {0, 0, 0, 0}, scaled, {pattern, 0});
    SDL_RenderFlush(r);
    const std::vector<Uint32> want = pixels();
    SDL_FillRect(canvas.canvas.surface(), &part, 0xFFFF00FFU);
    list.replay(r, &part, {0, 0, 0, 0}, scaled, {pattern, 0});
    SDL_RenderFlush(r);
    EXPECT_TRUE(pixels() == want) << c.what << ": the part against the whole";
  }
  SDL_DestroyTexture(withAlpha);
  SDL_DestroyTexture(opaque);
  SDL_DestroyTexture(pattern);
}

// A copy replaces what lies under it only when nothing of that shows through: no blending, or
// ordinary blending of texels without alpha. Additive and modulating blends keep the pixels
// beneath even from a texture without alpha, so a redraw must not start from such a copy.
TEST(OpaqueTexture, OnlyCopiesThatShowNothingBeneathCount) {
  HeadlessCanvas canvas{kCanvasW, kCanvasH};
  ASSERT_TRUE(canvas.ok());
  struct Case {
    Uint32 format;
    SDL_BlendMode blend;
    bool replaces;
  };
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_NONE, true},
      {SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_BLEND, true},
      {SDL_PIXELFORMAT_ARGB8888, SDL_BLENDMODE_BLEND, false},
      {SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_ADD, false},
      {SDL_PIXELFORMAT_RGB888, SDL_BLENDMODE_MOD, false},
  };
  for (const Case& c : cases) {
    SDL_Texture* t = SDL_CreateTexture(canvas.renderer(), c.format, SDL_TEXTUREACCESS_STATIC, 7, 5);
    ASSERT_NE(t, nullptr);
    SDL_SetTextureBlendMode(t, c.blend);
    const std::optional<SDL_Point> size = opaqueTextureSize(t);
    EXPECT_EQ(size.has_value(), c.replaces) << SDL_GetPixelFormatName(c.format) << " " << c.blend;
    if (size) {
      EXPECT_EQ(size->x, 7);
      EXPECT_EQ(size->y, 5);
    }
    SDL_DestroyTexture(t);
  }
  EXPECT_FALSE(opaqueTextureSize(nullptr).has_value());
}

}  // namespace
}  // namespace eng
