// Triangles past what SDL's software rasteriser computes in 32 bits: a turned picture zoomed
// far past its texels read texels outside its texture (wrong colours, or a crash when that
// memory was not mapped), and a shape reaching far off the output filled the wrong pixels.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/Shapes.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/SoftwareTriangles.h"
#include "engine/render/StageRenderer.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A quad as two triangles, a-b-c-d around it, with texture coordinates over the whole texture.
struct Quad {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices{0, 1, 2, 0, 2, 3};
};

Quad turnedQuad(float cx, float cy, float w, float h, float degrees) {
  const float a = degrees * static_cast<float>(M_PI) / 180;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2};
  const float ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  Quad q;
  for (int i = 0; i < 4; ++i) {
    q.vertices.push_back({{cx + xs[i] * c - ys[i] * s, cy + xs[i] * s + ys[i] * c},
                          {255, 255, 255, 255},
                          {us[i], vs[i]}});
  }
  return q;
}

// Twice the covered area, from the triangles themselves.
double coveredArea(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
  double sum = 0;
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const SDL_FPoint a = v[static_cast<size_t>(idx[i])].position;
    const SDL_FPoint b = v[static_cast<size_t>(idx[i + 1])].position;
    const SDL_FPoint c = v[static_cast<size_t>(idx[i + 2])].position;
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  }
  return sum;
}

TEST(SoftwareTriangles, TrianglesPastTheRasterisersRangeAreCutAndSplitUntilTheyFit) {
  enum class Outcome { AsIs, Split, Cut, Dropped };
  const struct {
    const char* what;
    Quad quad;
    SoftwareTarget target;
    Outcome outcome;
  } cases[] = {
      {"a small turned picture",
       turnedQuad(100, 100, 120, 40, 10),
       {2048, 16, 200, 200},
       Outcome::AsIs},
      {"a turned picture 6000 pixels long, its texels up to 2048",
       turnedQuad(4000, 700, 6144, 64, 10),
       {2048, 16, 8000, 1400},
       Outcome::Split},
      {"the same with a texture of 64 texels",
       turnedQuad(100, 100, 6144, 64, 10),
       {64, 16, 200, 200},
       Outcome::AsIs},
      {"a turned shape a million pixels wide",
       turnedQuad(100, 100, 1e6f, 1e6f, 10),
       {0, 0, 200, 200},
       Outcome::Cut},
      {"an upright picture of that size: SDL copies it as a rectangle",
       turnedQuad(100, 100, 1e6f, 1e6f, 0),
       {2048, 16, 200, 200},
       Outcome::AsIs},
      {"a turned picture wholly off the output, far out",
       turnedQuad(9e6f, 9e6f, 4e6f, 4e6f, 10),
       {2048, 16, 200, 200},
       Outcome::Dropped},
  };
  for (const auto& c : cases) {
    std::vector<SDL_Vertex> vertices = c.quad.vertices;
    std::vector<int> indices = c.quad.indices;
    EXPECT_EQ(fitsSoftwareRasteriser(vertices, indices, c.target), c.outcome == Outcome::AsIs)
        << c.what;
    fitToSoftwareRasteriser(vertices, indices, c.target);
    EXPECT_TRUE(fitsSoftwareRasteriser(vertices, indices, c.target)) << c.what;
    for (const SDL_Vertex& v : vertices) {
      ASSERT_TRUE(v.tex_coord.x >= 0 && v.tex_coord.x <= 1 && v.tex_coord.y >= 0 &&
                  v.tex_coord.y <= 1)
          << c.what << ": texture coordinates stay inside the texture";
    }
    const double original = coveredArea(c.quad.vertices, c.quad.indices);
    const double now = coveredArea(vertices, indices);
    const double output = 2.0 * (c.target.outputWidth + 4) * (c.target.outputHeight + 4);
    switch (c.outcome) {
      case Outcome::AsIs:
        EXPECT_EQ(indices, c.quad.indices) << c.what << ": left as it was";
        EXPECT_EQ(vertices.size(), c.quad.vertices.size()) << c.what;
        break;
      case Outcome::Split:  // all of it lies on the output: the pieces cover it all
        EXPECT_GT(indices.size(), c.quad.indices.size()) << c.what;
        EXPECT_NEAR(now, original, original * 1e-3) << c.what;
        break;
      case Outcome::Cut:  // it covers the output, cut to it and a rim around
        EXPECT_NEAR(now, output, output * 1e-2) << c.what;
        break;
      case Outcome::Dropped:
        EXPECT_TRUE(indices.empty()) << c.what;
        break;
    }
  }
}

// The quick answer by bounds must never call fitting what the triangle-by-triangle check
// refuses: SDL would then overflow. Random batches over many magnitudes, near the limit too.
TEST(SoftwareTriangles, TheQuickAnswerByBoundsNeverPassesATriangleThatDoesNotFit) {
  std::mt19937 random(31);
  const SoftwareTarget targets[] = {
      {0, 0, 200, 200}, {2048, 16, 200, 200}, {2048, 2048, 1080, 1920}, {64, 8192, 8000, 1400}};
  const float texelEdges[] = {0, 1};  // coordinates exactly on the far edge come up too
  int quickYes = 0;
  int exactNo = 0;
  for (int round = 0; round < 20000; ++round) {
    const SoftwareTarget& target = targets[random() % std::size(targets)];
    // A box of 10^0.5 to 10^6.5 pixels somewhere near the output, and a few triangles in it.
    std::uniform_real_distribution<float> exponent(0.5f, 6.5f);
    const float side = std::pow(10.0f, exponent(random));
    std::uniform_real_distribution<float> place(-side, side + 2000);
    std::uniform_real_distribution<float> within(0, side);
    std::uniform_real_distribution<float> unit(0, 1);
    const float ox = place(random);
    const float oy = place(random);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const int count = 1 + static_cast<int>(random() % 4);
    for (int t = 0; t < count; ++t) {
      for (int k = 0; k < 3; ++k) {
        SDL_FPoint uv{unit(random), unit(random)};
        if (random() % 4 == 0) uv.x = texelEdges[random() % 2];
        if (random() % 4 == 0) uv.y = texelEdges[random() % 2];
        indices.push_back(static_cast<int>(vertices.size()));
        vertices.push_back({{ox + within(random), oy + within(random)}, {255, 255, 255, 255}, uv});
      }
    }
    const bool quick = fitByBounds(vertices, indices, target);
    const bool exact = everyBlittedTriangleFits(vertices, indices, target);
    ASSERT_FALSE(quick && !exact) << "round " << round << ": a box of " << side << " pixels at ("
                                  << ox << ", " << oy << "), texture " << target.textureWidth
                                  << " x " << target.textureHeight;
    quickYes += quick ? 1 : 0;
    exactNo += exact ? 0 : 1;
  }
  // Both answers came up often, so the comparison covered the limit from both sides.
  EXPECT_GT(quickYes, 2000);
  EXPECT_GT(exactNo, 2000);
}

TEST(SoftwareTriangles, WhatAFrameDrawsIsAnsweredByBoundsAlone) {
  const SoftwareTarget phone{2048, 2048, 1080, 1920};
  const Quad arrow = turnedQuad(540, 900, 420, 90, 33);
  EXPECT_TRUE(fitByBounds(arrow.vertices, arrow.indices, phone)) << "a turned arrow";
  // A polyline's strip across the whole output, untextured: thousands of triangles.
  std::vector<SDL_Vertex> strip;
  std::vector<int> indices;
  for (int i = 0; i < 2000; ++i) {
    const float x = static_cast<float>(i) * 0.54f;
    strip.push_back({{x, 1900 - x}, {20, 40, 200, 255}, {0, 0}});
    strip.push_back({{x, 1903 - x}, {20, 40, 200, 0}, {0, 0}});
    if (i > 0)
      indices.insert(indices.end(), {2 * i - 2, 2 * i - 1, 2 * i, 2 * i - 1, 2 * i + 1, 2 * i});
  }
  EXPECT_TRUE(fitByBounds(strip, indices, {0, 0, 1080, 1920})) << "a graph's line";
}

// The same triangles drawn by the renderer: the right colours where they lie, nothing outside.
class SoftwareTrianglesDrawn : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kSide = 200;

  void SetUp() override {
    stage->measurer = &resources;
    stage->anchorX = stage->anchorY = 0;
    renderer.keepUnchanged = GetParam();
    dir = fs::temp_directory_path() / ("software_triangles_" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Draws twice: the second frame of an unchanged object comes from its finished copy.
  void drawTwice() {
    for (int i = 0; i < 2; ++i) renderer.draw(*stage, {1, 0, 0, kSide, kSide});
  }

  void expectColour(int x, int y, Color want, const std::string& what) {
    const Color got = canvas.pixel(x, y);
    EXPECT_TRUE(std::fabs(got.r - want.r) < 0.02f && std::fabs(got.g - want.g) < 0.02f &&
                std::fabs(got.b - want.b) < 0.02f)
        << what << " at (" << x << ", " << y << "): got (" << got.r << ", " << got.g << ", "
        << got.b << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
  }

  fs::path dir;
  Resources resources{PENNYRISE_RESOURCE_DIR};
  HeadlessCanvas canvas{kSide, kSide};
  StageRenderer renderer{canvas.renderer(), resources};
  std::shared_ptr<Group> stage = Group::create();
};

TEST_P(SoftwareTrianglesDrawn, ATurnedPictureZoomedFarPastItsTexelsShowsItsOwnTexels) {
  // 2048 x 16 texels, blue left of texel 1024 and red from there: a texel taken from elsewhere
  // in the row shows in the wrong colour.
  const fs::path file = dir / "wide.png";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2048, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  const SDL_Rect left{0, 0, 1024, 16};
  const SDL_Rect right{1024, 0, 1024, 16};
  SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 0, 0, 255));
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
  SDL_FreeSurface(s);
  // 16384 x 120 pixels, turned by 10 degrees: a triangle's area times its texels overflows, and
  // the texel it wraps to lies 136 texels and a row before the right one.
  constexpr float kScaleX = 8;
  constexpr float kScaleY = 7.5f;
  constexpr float kTurn = 10 * static_cast<float>(M_PI) / 180;
  const float length = 2048 * kScaleX;
  const float height = 16 * kScaleY;
  // Where the point (u, v) of the picture lands, with texel u = 1030 on the output's centre.
  const float shift = (1030.0f / 2048 - 0.5f) * length;
  const Point centre{100 - shift * std::cos(kTurn), 100 - shift * std::sin(kTurn)};
  auto at = [&](float u, float v) {
    const float x = (u - 0.5f) * length;
    const float y = (v - 0.5f) * height;
    return Point{centre.x + x * std::cos(kTurn) - y * std::sin(kTurn),
                 centre.y + x * std::sin(kTurn) + y * std::cos(kTurn)};
  };
  auto img = ImageObject::create(stage.get(), file.string(), centre.x, centre.y);
  img->rotation = 10;
  img->xScale = kScaleX;
  img->yScale = kScaleY;
  drawTwice();
  const struct {
    float u, v;
    Color want;
    const char* what;
  } probes[] = {
      {1036.0f / 2048, 0.25f, {1, 0, 0, 1}, "red, upper triangle"},
      {1030.0f / 2048, 0.1f, {1, 0, 0, 1}, "red near its left end, upper triangle"},
      {1022.0f / 2048, 0.3f, {0, 0, 1, 1}, "blue, upper triangle"},
      {1036.0f / 2048, 0.8f, {1, 0, 0, 1}, "red, lower triangle"},
      {1022.0f / 2048, 0.9f, {0, 0, 1, 1}, "blue, lower triangle"},
  };
  for (const auto& p : probes) {
    const Point q = at(p.u, p.v);
    ASSERT_TRUE(q.x >= 0 && q.x < kSide && q.y >= 0 && q.y < kSide) << p.what;
    expectColour(static_cast<int>(q.x), static_cast<int>(q.y), p.want, p.what);
  }
}

TEST_P(SoftwareTrianglesDrawn, AShapeReachingFarOffTheOutputFillsOnlyItsOwnPixels) {
  // A turned square a million pixels wide whose left edge runs through the output's centre.
  auto g = Group::create(stage.get());
  g->x = 100;
  g->y = 100;
  g->rotation = 10;
  auto r = RectShape::create(g.get(), 0, 0, 1e6f, 1e6f);
  r->anchorX = 0;
  r->setFillColor({0, 1, 0, 1});
  drawTwice();
  expectColour(130, 100, {0, 1, 0, 1}, "right of the edge");
  expectColour(190, 20, {0, 1, 0, 1}, "far right");
  expectColour(70, 100, {0, 0, 0, 1}, "left of the edge");
  expectColour(10, 190, {0, 0, 0, 1}, "far left");
}

INSTANTIATE_TEST_SUITE_P(BothWaysOfDrawing, SoftwareTrianglesDrawn, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "FinishedCopies" : "Triangles";
                         });

}  // namespace
}  // namespace eng
