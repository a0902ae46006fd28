// Render checks on the pixels of a captured PNG: the tree is drawn into a headless canvas,
// saved, loaded back and sampled. Fixture images are written here, so the tests do not depend
// on the app's artwork.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/DecodeAhead.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct RGBA {
  int r, g, b, a;
};

std::ostream& operator<<(std::ostream& os, const RGBA& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A pixel to sample and the colour it must have.
struct Probe {
  int x, y;
  RGBA want;
  const char* what;
};

// Fills rectangles of a new ARGB surface and writes it as a PNG.
struct Fill {
  SDL_Rect rect;
  RGBA colour;
};

void writePNG(const fs::path& file, int w, int h, std::initializer_list<Fill> fills) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, 0);
  for (const Fill& f : fills) {
    SDL_FillRect(
        s, &f.rect,
        SDL_MapRGBA(s->format, static_cast<Uint8>(f.colour.r), static_cast<Uint8>(f.colour.g),
                    static_cast<Uint8>(f.colour.b), static_cast<Uint8>(f.colour.a)));
  }
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

// Run twice: with unchanged objects kept as finished textures (the software renderer's way)
// and with everything drawn from batched triangles (the hardware renderers' way).
class Render : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kW = 200;
  static constexpr int kH = 200;

  void SetUp() override {
    stage->measurer = &resources;
    renderer.keepUnchanged = GetParam();
    dir = fs::temp_directory_path() / ("engine_display_" + std::to_string(getpid()));
    fs::create_directories(dir);
    stage->anchorX = stage->anchorY = 0;
  }
  void TearDown() override {
    if (shot) SDL_FreeSurface(shot);
    fs::remove_all(dir);
  }

  // The canvas has the pixels of a renderer that draws the stage as it is now, in one frame.
  void expectPixelsOfARendererDrawingItAtOnce() {
    HeadlessCanvas freshCanvas(kW, kH);
    StageRenderer fresh(freshCanvas.renderer(), resources);
    fresh.keepUnchanged = GetParam();
    fresh.draw(*stage, {1, 0, 0, kW, kH});
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const Color a = canvas.pixel(x, y);
        const Color b = freshCanvas.pixel(x, y);
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "at " << x << ", " << y;
      }
    }
  }

  // Draws the stage, saves the PNG and loads it back for sampling.
  void capture(Color clear = {0, 0, 0, 1}) {
    renderer.clearColor = clear;
    renderer.draw(*stage, {1, 0, 0, kW, kH});
    const fs::path png = dir / "capture.png";
    ASSERT_TRUE(canvas.savePNG(png));
    if (shot) SDL_FreeSurface(shot);
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr);
    shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(shot, nullptr);
  }

  RGBA at(int x, int y) const {
    const auto* row =
        static_cast<const Uint8*>(shot->pixels) + static_cast<ptrdiff_t>(y) * shot->pitch;
    const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, shot->format, &r, &g, &b, &a);
    return {r, g, b, a};
  }

  void expectColour(int x, int y, RGBA want, const std::string& what, int tolerance = 3) const {
    const RGBA got = at(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << what << " at (" << x << ", " << y << "): expected " << want << ", got " << got;
  }

  fs::path dir;
  Resources resources{PENNYRISE_RESOURCE_DIR};
  HeadlessCanvas canvas{kW, kH};
  StageRenderer renderer{canvas.renderer(), resources};
  std::shared_ptr<Group> stage = Group::create();
  SDL_Surface* shot = nullptr;
};

TEST_P(Render, CanvasWorksWithoutVideoAndSavesAReadablePNG) {
  ASSERT_TRUE(canvas.ok());
  RectShape::create(stage.get(), 50, 50, 20, 20)->setFillColor({0, 1, 0, 1});
  capture({0, 0, 1, 1});
  expectColour(50, 50, {0, 255, 0, 255}, "rect");
  expectColour(150, 150, {0, 0, 255, 255}, "clear colour");
  const Color direct = canvas.pixel(50, 50);
  EXPECT_NEAR(direct.g, 1, 0.02);
  EXPECT_FALSE(canvas.savePNG(dir / "no-such-folder" / "x.png"));
}

TEST_P(Render, TintMultipliesThePixels) {
  const fs::path file = dir / "tile.png";
  writePNG(file, 20, 20, {{{0, 0, 20, 20}, {200, 100, 240, 255}}});
  const struct {
    const char* what;
    Color tint;
    RGBA want;
  } cases[] = {
      {"no tint", {1, 1, 1, 1}, {200, 100, 240, 255}},
      {"halved red and blue", {0.5f, 1, 0.5f, 1}, {100, 100, 120, 255}},
      {"black", {0, 0, 0, 1}, {0, 0, 0, 255}},
  };
  auto img = ImageObject::create(stage.get(), file.string(), 100, 100);
  ASSERT_TRUE(img->loaded());
  EXPECT_FLOAT_EQ(img->width(), 20);
  auto sheet = ImageSheet::create(file.string(), {{{0, 0, 20, 20}}, 20, 20});
  auto frame = SheetImage::create(stage.get(), sheet, 1);
  frame->x = 40;
  frame->y = 40;
  for (const auto& c : cases) {
    img->setFillColor(c.tint);
    frame->setFillColor(c.tint);
    capture({0, 0, 0, 1});
    expectColour(100, 100, c.want, std::string("image, ") + c.what);
    expectColour(40, 40, c.want, std::string("sheet frame, ") + c.what);
  }
}

// A sheet with a red 10x10 block whose untrimmed picture is 40x30, stored at offset (20, 5).
TEST_P(Render, ATrimmedFrameSitsAtItsSourceOffsetInTheUntrimmedRectangle) {
  const fs::path file = dir / "sheet.png";
  writePNG(file, 64, 32,
           {{{2, 2, 10, 10}, {255, 0, 0, 255}},   // frame 1: trimmed red block
            {{20, 2, 12, 20}, {0, 255, 0, 255}},  // frame 2: green, stored wider than untrimmed
            {{40, 0, 24, 32}, {255, 255, 255, 255}}});  // unused white, must never show
  SheetFrame red{2, 2, 10, 10, true, 20, 5, 40, 30};
  SheetFrame green{20, 2, 12, 20, true, 0, 0, 10, 20};
  auto sheet = ImageSheet::create(file.string(), {{red, green}, 64, 32});

  auto img = SheetImage::create(stage.get(), sheet, 1);
  img->x = 100;  // centred: the untrimmed rectangle spans 80..120 x 85..115
  img->y = 100;
  EXPECT_FLOAT_EQ(img->width(), 40);
  EXPECT_FLOAT_EQ(img->height(), 30);
  auto overhang = SheetImage::create(stage.get(), sheet, 2);
  overhang->anchorX = overhang->anchorY = 0;
  overhang->x = 20;
  overhang->y = 150;
  EXPECT_FLOAT_EQ(overhang->width(), 10);
  auto missing = SheetImage::create(stage.get(), sheet, 3);
  auto zero = SheetImage::create(stage.get(), sheet, 0);
  missing->x = zero->x = 160;
  missing->y = zero->y = 40;
  EXPECT_EQ(missing->width(), 0);
  capture();

  const Probe probes[] = {
      {100, 90, {255, 0, 0, 255}, "stored pixels at (80+20, 85+5)"},
      {109, 99, {255, 0, 0, 255}, "last stored pixel"},
      {98, 95, {0, 0, 0, 255}, "left of the stored pixels"},
      {111, 95, {0, 0, 0, 255}, "right of the stored pixels"},
      {100, 101, {0, 0, 0, 255}, "below the stored pixels"},
      {25, 160, {0, 255, 0, 255}, "overhanging frame inside its untrimmed width"},
      {30, 160, {0, 0, 0, 255}, "overhanging column cut at the untrimmed width"},
      {160, 40, {0, 0, 0, 255}, "frame numbers out of range draw nothing"},
  };
  for (const auto& p : probes) expectColour(p.x, p.y, p.want, p.what);
}

TEST_P(Render, RotationAndFlipsMoveThePixels) {
  // A 40x10 image: left half red, right half blue.
  const fs::path file = dir / "bar.png";
  writePNG(file, 40, 10, {{{0, 0, 20, 10}, {255, 0, 0, 255}}, {{20, 0, 20, 10}, {0, 0, 255, 255}}});
  const struct {
    const char* what;
    float rotation, xScale, yScale;
    Point redProbe, blueProbe;
  } cases[] = {
      {"upright", 0, 1, 1, {90, 100}, {110, 100}},
      {"rotated 90 clockwise: red on top", 90, 1, 1, {100, 90}, {100, 110}},
      {"rotated 180", 180, 1, 1, {110, 100}, {90, 100}},
      {"flipped horizontally", 0, -1, 1, {110, 100}, {90, 100}},
      {"rotated -90 (counter-clockwise)", -90, 1, 1, {100, 110}, {100, 90}},
  };
  auto img = ImageObject::create(stage.get(), file.string(), 100, 100);
  // Drawn right after the image, untextured: the two must not share one batch.
  RectShape::create(stage.get(), 20, 20, 10, 10)->setFillColor({0, 1, 0, 1});
  for (const auto& c : cases) {
    img->rotation = c.rotation;
    img->xScale = c.xScale;
    img->yScale = c.yScale;
    capture();
    expectColour(static_cast<int>(c.redProbe.x), static_cast<int>(c.redProbe.y), {255, 0, 0, 255},
                 std::string(c.what) + ", red");
    expectColour(static_cast<int>(c.blueProbe.x), static_cast<int>(c.blueProbe.y), {0, 0, 255, 255},
                 std::string(c.what) + ", blue");
    expectColour(20, 20, {0, 255, 0, 255}, std::string(c.what) + ", shape after it");
  }
  // A shape under a rotated group: a 60x10 bar turned upright covers (100, 75) but not (125, 100).
  img->isVisible = false;
  auto g = Group::create(stage.get());
  g->x = 100;
  g->y = 100;
  g->rotation = 90;
  RectShape::create(g.get(), 0, 0, 60, 10);
  capture();
  expectColour(100, 75, {255, 255, 255, 255}, "rotated group's bar");
  expectColour(125, 100, {0, 0, 0, 255}, "where the unrotated bar would be");
}

TEST_P(Render, AlphaAndGroupAlphaMultiply) {
  const struct {
    const char* what;
    float groupAlpha, alpha;
    bool groupVisible;
    int want;
  } cases[] = {
      {"opaque", 1, 1, true, 255},
      {"half", 1, 0.5f, true, 128},
      {"half in a half group", 0.5f, 0.5f, true, 64},
      {"alpha 0", 1, 0, true, 0},
      {"hidden group", 1, 1, false, 0},
  };
  const fs::path file = dir / "white.png";
  writePNG(file, 20, 20, {{{0, 0, 20, 20}, {255, 255, 255, 255}}});
  auto g = Group::create(stage.get());
  auto rect = RectShape::create(g.get(), 100, 100, 50, 50);
  auto circle = CircleShape::create(g.get(), 40, 40, 20);
  auto img = ImageObject::create(g.get(), file.string(), 160, 40);
  for (const auto& c : cases) {
    g->alpha = c.groupAlpha;
    g->isVisible = c.groupVisible;
    rect->alpha = circle->alpha = img->alpha = c.alpha;
    for (int frame = 1; frame <= 2; ++frame) {  // a repeated frame may be drawn another way
      capture();
      const std::string what = std::string(c.what) + ", frame " + std::to_string(frame);
      expectColour(100, 100, {c.want, c.want, c.want, 255}, "rect, " + what);
      expectColour(40, 40, {c.want, c.want, c.want, 255}, "circle, " + what);
      expectColour(160, 40, {c.want, c.want, c.want, 255}, "image, " + what);
    }
  }
}

TEST_P(Render, ShapeEdgesAreAntiAliased) {
  // A white rect from x = 50.5: the pixel column 50 is half covered.
  auto rect = RectShape::create(stage.get(), 50.5f, 20, 40, 20);
  rect->anchorX = rect->anchorY = 0;
  // A rotated rect: its slanted edges must show grey steps, not only black and white.
  auto tilted = RectShape::create(stage.get(), 100, 120, 60, 60);
  tilted->rotation = 30;
  capture();
  const RGBA edge = at(50, 30);
  EXPECT_GT(edge.r, 60) << "edge pixel " << edge;
  EXPECT_LT(edge.r, 200) << "edge pixel " << edge;
  expectColour(49, 30, {0, 0, 0, 255}, "outside");
  expectColour(52, 30, {255, 255, 255, 255}, "inside");
  int partial = 0;
  for (int y = 80; y < 160; ++y) {
    for (int x = 50; x < 150; ++x) {
      const int v = at(x, y).r;
      if (v > 30 && v < 225) ++partial;
    }
  }
  EXPECT_GT(partial, 40) << "grey pixels along the rotated edges";
}

// The software rasteriser snaps triangle corners to whole pixels; a rectangle at any
// fractional place must still cover every pixel row it spans, and its edge rows only in part.
TEST_P(Render, AxisAlignedRectsLeaveNoGapAtAnyFraction) {
  struct Case {
    float top;
    float height;
  };
  for (const Case c : {Case{44.22f, 7.56f}, Case{46.59f, 7.56f}, Case{10.3f, 6.0f},
                       Case{13.7f, 3.0f}, Case{20.5f, 0.5f}, Case{30.0f, 8.0f}}) {
    stage = Group::create();
    stage->anchorX = stage->anchorY = 0;
    auto rect = RectShape::create(stage.get(), 20.4f, c.top, 60, c.height);
    rect->anchorX = rect->anchorY = 0;
    capture();
    const float bottom = c.top + c.height;
    for (int y = static_cast<int>(std::floor(c.top)); y < static_cast<int>(std::ceil(bottom));
         ++y) {
      const float covered = std::min<float>(bottom, y + 1) - std::max<float>(c.top, y);
      EXPECT_NEAR(at(50, y).r, 255 * covered, 4)
          << "rect from " << c.top << ", " << c.height << " high: row " << y;
    }
    EXPECT_EQ(at(50, static_cast<int>(std::ceil(bottom)) + 1).r, 0) << "below, from " << c.top;
  }
}

TEST_P(Render, StrokesLinesAndRoundedCorners) {
  auto box = RectShape::create(stage.get(), 50, 50, 60, 60);  // 20..80
  box->setFillColor({0, 0, 1, 1});
  box->strokeColor = {1, 0, 0, 1};
  box->strokeWidth = 6;  // 17..23 on the left edge
  auto line = LineShape::create(stage.get(), {120, 20}, {180, 20});
  line->append({180, 80});
  line->strokeWidth = 4;
  line->setStrokeColor({0, 1, 0, 1});
  auto rounded = RoundedRectShape::create(stage.get(), 150, 150, 80, 80, 30);  // 110..190
  capture();
  const Probe probes[] = {
      {20, 50, {255, 0, 0, 255}, "stroke on the edge"},
      {50, 50, {0, 0, 255, 255}, "fill inside"},
      {14, 50, {0, 0, 0, 255}, "outside the stroke"},
      {150, 20, {0, 255, 0, 255}, "horizontal segment"},
      {180, 50, {0, 255, 0, 255}, "vertical segment after the joint"},
      {150, 26, {0, 0, 0, 255}, "beside the line"},
      {112, 112, {0, 0, 0, 255}, "cut corner of the rounded rect"},
      {150, 112, {255, 255, 255, 255}, "rounded rect top edge"},
  };
  for (const auto& p : probes) expectColour(p.x, p.y, p.want, p.what, 8);
}

TEST_P(Render, TextIsDrawnInItsColourInsideItsMeasuredBox) {
  auto t = TextObject::create(stage.get(), "HHHH", 100, 100, "RobotoCondensed-Regular", 40);
  t->setFillColor({1, 1, 0, 1});
  capture();
  const Bounds b = t->contentBounds();
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const RGBA c = at(x, y);
      if (c.r < 128) continue;
      EXPECT_LT(c.b, 40) << "text must be yellow at (" << x << ", " << y << ")";
      if (b.contains({x + 0.5f, y + 0.5f}))
        ++inside;
      else
        ++outside;
    }
  }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);
}

TEST_P(Render, ANewTextOfTheSameSizeShowsAtOnce) {
  // Wrapped at a fixed width, the texture keeps its size while its pixels change.
  TextOptions o;
  o.text = "10";
  o.x = o.y = 100;
  o.font = "RobotoCondensed-Regular";
  o.fontSize = 60;
  o.wrapWidth = 80;
  auto t = TextObject::create(stage.get(), o);
  t->setFillColor({1, 1, 0, 1});
  std::map<std::string, std::string> seen;  // text -> its pixels
  for (const char* text : {"10", "10", "17", "17", "44", "10"}) {
    t->setText(text);
    capture();
    std::string pixels;
    for (int y = 70; y < 130; ++y) {
      for (int x = 60; x < 140; ++x) pixels += at(x, y).r > 128 ? '#' : '.';
    }
    for (const auto& [other, otherPixels] : seen) {
      EXPECT_EQ(pixels == otherPixels, other == text)
          << "\"" << text << "\" against \"" << other << "\"";
    }
    seen[text] = pixels;
  }
}

TEST_P(Render, ViewportScalesAndOffsetsTheContent) {
  auto rect = RectShape::create(stage.get(), 10, 10, 10, 10);  // 5..15
  rect->setFillColor({1, 0, 0, 1});
  renderer.draw(*stage, {4, 20, 30, kW, kH});  // 5..15 -> 40..100, +offset
  EXPECT_GT(canvas.pixel(62, 72).r, 0.95f);
  EXPECT_LT(canvas.pixel(118, 72).r, 0.05f);
  EXPECT_LT(canvas.pixel(62, 128).r, 0.05f);
}

TEST_P(Render, MissingImagesDrawNothingAndLogOnce) {
  LogCapture log;
  auto img = ImageObject::createSized(stage.get(), (dir / "absent.png").string(), 50, 50);
  img->x = img->y = 100;
  EXPECT_FALSE(img->loaded());
  capture();
  capture();
  expectColour(100, 100, {0, 0, 0, 255}, "missing image");
  EXPECT_GE(log.lines().size(), 1u);
  EXPECT_LE(log.lines().size(), 2u);  // once when made, at most once more when drawn
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// On the software renderer an object that stays the same is drawn into a texture of its own
// and then only copied. The copies must look like the direct drawing, also under a fade.
TEST_P(Render, RepeatedFramesLookLikeTheFirst) {
  const fs::path file = dir / "tile.png";
  writePNG(file, 30, 30,
           {{{0, 0, 30, 30}, {250, 200, 100, 255}}, {{10, 10, 10, 10}, {0, 0, 0, 0}}});
  auto g = Group::create(stage.get());
  auto circle = CircleShape::create(g.get(), 50.3f, 50.6f, 30);
  circle->setFillColor({0.2f, 0.8f, 0.4f, 0.7f});
  circle->strokeWidth = 3;
  auto img = ImageObject::create(g.get(), file.string(), 140, 60);
  auto turned = ImageObject::create(g.get(), file.string(), 60, 150);
  turned->rotation = 33;
  turned->setFillColor({0.5f, 1, 1, 1});
  auto line = LineShape::create(g.get(), {110, 120}, {190, 190});
  line->strokeWidth = 2.5f;
  auto text = TextObject::create(g.get(), "Pay", 150, 150, "RobotoCondensed-Regular", 30);
  text->setFillColor({1, 0.3f, 0.3f, 1});
  for (float groupAlpha : {1.0f, 0.6f}) {
    g->alpha = groupAlpha;
    capture({0.1f, 0.1f, 0.3f, 1});
    SDL_Surface* first = SDL_DuplicateSurface(shot);
    for (int frame = 2; frame <= 3; ++frame) {
      capture({0.1f, 0.1f, 0.3f, 1});
      int worst = 0;
      int worstX = 0;
      int worstY = 0;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          std::swap(first, shot);
          const RGBA a = at(x, y);
          std::swap(first, shot);
          const RGBA b = at(x, y);
          const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
          if (d > worst) {
            worst = d;
            worstX = x;
            worstY = y;
          }
        }
      }
      EXPECT_LE(worst, 3) << "group alpha " << groupAlpha << ", frame " << frame
                          << ": differs most at (" << worstX << ", " << worstY << ")";
    }
    SDL_FreeSurface(first);
  }
}

TEST_P(Render, AMovedObjectKeepsItsLookAtItsNewPlace) {
  auto circle = CircleShape::create(stage.get(), 50.5f, 60.25f, 15);
  circle->setFillColor({1, 0.5f, 0, 1});
  circle->strokeWidth = 2;
  capture();
  capture();  // unchanged: now copied from its own texture
  SDL_Surface* before = SDL_DuplicateSurface(shot);
  const struct {
    const char* what;
    int dx, dy;
  } moves[] = {{"right and down", 70, 40}, {"back left", -30, 0}, {"up", 0, -30}};
  int totalX = 0;
  int totalY = 0;
  for (const auto& mv : moves) {
    circle->x += static_cast<float>(mv.dx);
    circle->y += static_cast<float>(mv.dy);
    totalX += mv.dx;
    totalY += mv.dy;
    capture();
    for (int y = 40; y < 80; ++y) {
      for (int x = 30; x < 70; ++x) {
        std::swap(before, shot);
        const RGBA a = at(x, y);
        std::swap(before, shot);
        const RGBA b = at(x + totalX, y + totalY);
        ASSERT_TRUE(std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3)
            << mv.what << ": pixel (" << x << ", " << y << ") was " << a << ", moved it is " << b;
      }
    }
  }
  SDL_FreeSurface(before);
}

INSTANTIATE_TEST_SUITE_P(Modes, Render, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "KeepUnchanged" : "Batched";
                         });

// Round caps and joins: a line's ends reach half its width past its end points, a turn is
// rounded (not mitred), and two separate segments meeting at an angle leave no notch.
TEST_P(Render, LinesHaveRoundCapsAndJoins) {
  auto grown = LineShape::create(stage.get(), {40, 60}, {100, 60});  // then up to (100, 10)
  grown->append({100, 10});
  auto first = LineShape::create(stage.get(), {40, 150}, {100, 150});  // then up to (100, 100)
  auto second = LineShape::create(stage.get(), {100, 150}, {100, 100});
  for (auto* l : {grown.get(), first.get(), second.get()}) {
    l->strokeWidth = 20;
    l->setStrokeColor({0, 1, 0, 1});
  }
  capture();
  const RGBA green{0, 255, 0, 255};
  const RGBA black{0, 0, 0, 255};
  const Probe probes[] = {
      {33, 60, green, "round cap past the start"},
      {27, 60, black, "beyond the cap"},
      {105, 65, green, "round join, outer side"},
      {108, 68, black, "where a mitred corner would reach"},
      {105, 155, green, "two segments meet without a notch"},
  };
  for (const auto& p : probes) expectColour(p.x, p.y, p.want, p.what, 8);
}

// A graph line grows one point per tick: only the new points are stroked, and the result looks
// like the same line built whole.
TEST_P(Render, AGrownLineStrokesOnlyItsNewPointsAndLooksBuiltWhole) {
  std::vector<Point> pts;
  for (int k = 0; k < 12; ++k) pts.push_back({15.0f + 15 * k, 100.0f + ((k % 3) - 1) * 30.0f});
  auto line = LineShape::create(stage.get(), pts[0], pts[1]);
  line->strokeWidth = 5;
  line->setStrokeColor({1, 0.5f, 0, 1});
  const Viewport vp{1, 0, 0, kW, kH};
  renderer.draw(*stage, vp);
  for (size_t k = 2; k < pts.size(); ++k) {
    line->append(pts[k]);
    renderer.draw(*stage, vp);
    renderer.draw(*stage, vp);
  }
  EXPECT_EQ(renderer.linePointsStroked(), static_cast<long>(pts.size()));
  std::vector<Color> grownPixels;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) grownPixels.push_back(canvas.pixel(x, y));

  auto whole = LineShape::create(nullptr, pts[0], pts[1]);
  for (size_t k = 2; k < pts.size(); ++k) whole->append(pts[k]);
  whole->strokeWidth = 5;
  whole->setStrokeColor({1, 0.5f, 0, 1});
  line->removeSelf();
  stage->insert(whole);
  StageRenderer fresh{canvas.renderer(), resources};
  fresh.keepUnchanged = GetParam();
  fresh.draw(*stage, vp);
  float worst = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const Color a = grownPixels[static_cast<size_t>(y * kW + x)];
      const Color b = canvas.pixel(x, y);
      worst = std::max({worst, std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
    }
  }
  EXPECT_LE(worst, 3.0f / 255) << "grown against whole";
}

// Image sizes come from the file's header; only a format without a header reader is decoded.
TEST_P(Render, ImageSizesAreReadFromTheHeader) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  ASSERT_EQ(IMG_SavePNG(s, (dir / "a.png").string().c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, (dir / "a.jpg").string().c_str(), 80), 0);
  ASSERT_EQ(SDL_SaveBMP(s, (dir / "a.bmp").string().c_str()), 0);
  SDL_FreeSurface(s);
  {
    std::ofstream cut(dir / "cut.png", std::ios::binary);
    cut.write("\x89PNG\r\n\x1a\n\0\0", 10);
    std::ofstream text(dir / "text.jpg");
    text << "not an image";
  }
  LogCapture log;
  const struct {
    const char* file;
    std::optional<ImageSize> want;
    long decoded;  // decodes for the size, counted from the start of the table
  } cases[] = {{"a.png", ImageSize{37, 23}, 0},
               {"a.jpg", ImageSize{37, 23}, 0},
               {"a.bmp", ImageSize{37, 23}, 1},
               {"cut.png", std::nullopt, 1},
               {"text.jpg", std::nullopt, 1}};
  for (const auto& c : cases) {
    const auto got = resources.imageSize((dir / c.file).string());
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.file;
    if (got) {
      EXPECT_EQ(got->width, c.want->width) << c.file;
      EXPECT_EQ(got->height, c.want->height) << c.file;
    }
    EXPECT_EQ(resources.imagesDecodedForSize(), c.decoded) << c.file;
  }
  EXPECT_TRUE(log.contains("Image not found: " + (dir / "cut.png").string()));
  EXPECT_EQ(ImageObject::create(stage.get(), (dir / "a.jpg").string())->width(), 37);
}

// A picture (1100 x 1000 texels unless told) whose every pixel differs from its neighbours, so
// that any other scaling shows.
void writeBusyPNG(const fs::path& file, int w = 1100, int h = 1000) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                          static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7), static_cast<Uint8>(y * 5),
                           static_cast<Uint8>(x ^ y), 255);
    }
  }
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
}

TEST_P(Render, ALargePictureShownSmallerKeepsOnlyItsShownSizeWithTheSamePixels) {
  writeBusyPNG(dir / "kept.png");
  fs::copy_file(dir / "kept.png", dir / "whole.png");
  constexpr std::size_t kWhole = 1100UL * 1000 * 4;
  auto place = [&](const std::string& file, float x, float y, float w, float h) {
    auto img = ImageObject::createSized(stage.get(), (dir / file).string(), w, h);
    img->anchorX = img->anchorY = 0;
    img->x = x;
    img->y = y;
    img->alpha = 0.7f;
    return img;
  };
  // One file shown at one size, the same pixels shown at two sizes (drawn from scaled copies of
  // its whole texels, as before).
  auto kept = place("kept.png", 0, 0, 90, 80);
  place("whole.png", 100, 0, 90, 80);
  place("whole.png", 100, 100, 40, 30);
  auto same = [&](int ax, int ay, int bx, int by, int w, int h, const char* what) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const RGBA a = at(ax + x, ay + y);
        const RGBA b = at(bx + x, by + y);
        if (a.r != b.r || a.g != b.g || a.b != b.b) {
          ADD_FAILURE() << what << ": at (" << x << ", " << y << ") " << a << " against " << b;
          return;
        }
      }
    }
  };
  capture({1, 1, 1, 1});
  capture({1, 1, 1, 1});  // the second frame draws the twice-shown file from its texels
  same(0, 0, 100, 0, 90, 80, "kept at its shown size");
  EXPECT_EQ(renderer.pictureBytes(), kWhole + 90UL * 80 * 4) << "kept.png's texels let go";

  // Shown at a second size: decoded again, and drawn as the twice-shown file is.
  kept->setWidth(40);
  kept->setHeight(30);
  capture({1, 1, 1, 1});
  capture({1, 1, 1, 1});
  same(0, 0, 100, 100, 40, 30, "whole again at another size");
  EXPECT_EQ(renderer.pictureBytes(), 2 * kWhole);
}

// A picture that changes size once (maybe the first of many notches of a wheel) is drawn
// straight from its texels, with no copy of its new size made for that frame, and exact once it
// rests: with the pixels of a renderer that drew it there at once. A copy of millions of pixels
// would cost that frame tens of milliseconds, one of a few hundred thousand (a picture shown
// large at full zoom) a few.
TEST_P(Render, APictureChangingSizeIsCopiedAtItsNewSizeOnlyOnceItRests) {
  struct Case {
    const char* what;
    int w, h;
  };
  for (const Case& c : {Case{"huge", 600, 500}, Case{"large", 300, 250}}) {
    SCOPED_TRACE(c.what);
    const std::string file = std::string(c.what) + ".png";
    writeBusyPNG(dir / file, c.w, c.h);
    auto img = ImageObject::create(stage.get(), (dir / file).string(), 0, 0);
    img->anchorX = img->anchorY = 0;
    img->setScale(1.5f);
    capture();
    capture();
    const long before = renderer.scaledCopiesMade();
    img->setScale(1.4f);
    capture();
    EXPECT_EQ(renderer.scaledCopiesMade(), before) << "its first new size";
    int restFrames = 0;
    while (renderer.wantsSharpFrame() && restFrames < 10) {
      ++restFrames;
      capture();
    }
    EXPECT_GT(restFrames, 0) << "frames asked for until it rests";
    EXPECT_EQ(renderer.scaledCopiesMade(), before + 1) << "copied at its size once at rest";
    expectPixelsOfARendererDrawingItAtOnce();
    img->removeSelf();
  }
}

// A picture that comes into sight while others zoom (a zoom going out brings it in) is drawn
// straight from its texels as it goes on moving with them, with no copy of a size it leaves at
// the next notch, and copied at its size once it rests.
TEST_P(Render, APictureComingIntoSightDuringAZoomIsCopiedOnlyOnceItRests) {
  writeBusyPNG(dir / "shown.png", 60, 50);
  writeBusyPNG(dir / "comingIn.png", 50, 40);
  auto zoomed = Group::create(stage.get());
  auto shown = ImageObject::create(zoomed.get(), (dir / "shown.png").string(), 20, 20);
  auto comingIn = ImageObject::create(zoomed.get(), (dir / "comingIn.png").string(), 110, 110);
  shown->anchorX = shown->anchorY = comingIn->anchorX = comingIn->anchorY = 0;
  comingIn->isVisible = false;
  zoomed->setScale(1.6f);
  capture();
  capture();
  const long before = renderer.scaledCopiesMade();
  for (int notch = 1; notch <= 8; ++notch) {
    zoomed->setScale(1.6f - 0.05f * static_cast<float>(notch));  // to 1.2
    comingIn->isVisible = notch >= 4;
    capture();
  }
  EXPECT_EQ(renderer.scaledCopiesMade(), before + 1) << "the first notch's copy alone";
  int restFrames = 0;
  while (renderer.wantsSharpFrame() && restFrames < 10) {
    ++restFrames;
    capture();
  }
  EXPECT_EQ(renderer.scaledCopiesMade(), before + 3) << "both copied at their size at rest";
  expectPixelsOfARendererDrawingItAtOnce();
}

TEST(ImageSheet, SharperCopyIsTheLeastDenseThatNeedsNoMagnifying) {
  auto own = ImageSheet::create("own.png", {});
  auto four = ImageSheet::create("four.png", {});
  auto two = ImageSheet::create("two.png", {});
  own->addSharperCopy(four, 4);
  own->addSharperCopy(two, 2);
  own->addSharperCopy(ImageSheet::create("same.png", {}), 1);  // not sharper: ignored
  own->addSharperCopy(nullptr, 8);
  ASSERT_EQ(own->sharperCopies().size(), 2u);
  // The sheet chosen, and the one chosen next as the magnification grows (from the
  // magnification past which it is).
  const struct {
    float magnification;
    const char* file;
    float density;
    const char* next;
    float from;
  } cases[] = {{0.25f, "own.png", 1, "two.png", 1.01f},
               {1, "own.png", 1, "two.png", 1.01f},
               {1.005f, "own.png", 1, "two.png", 1.01f},
               {1.5f, "two.png", 2, "four.png", 2.02f},
               {2.01f, "two.png", 2, "four.png", 2.02f},
               {2.5f, "four.png", 4, "", 0},
               {4, "four.png", 4, "", 0},
               {9, "four.png", 4, "", 0}};
  for (const auto& c : cases) {
    float density = 0;
    EXPECT_EQ(own->sheetFor(c.magnification, density).file(), c.file) << c.magnification;
    EXPECT_EQ(density, c.density) << c.magnification;
    float from = 0;
    const ImageSheet* next = own->nextSheetFor(c.magnification, from);
    EXPECT_EQ(next != nullptr ? next->file() : std::string(), c.next) << c.magnification;
    if (next != nullptr) {
      EXPECT_FLOAT_EQ(from, c.from) << c.magnification;
    }
  }
  float density = 0;
  EXPECT_EQ(&two->sheetFor(3, density), two.get()) << "a sheet without copies draws itself";
}

// A 10x10 red frame with copies at twice (a green right half, trimmed) and four times (blue)
// the pixels. Each picture keeps its own frame's rectangle, whichever copy it is drawn from.
TEST_P(Render, FramesDrawnLargerThanTheirPixelsComeFromASharperCopy) {
  writePNG(dir / "own.png", 12, 12, {{{1, 1, 10, 10}, {255, 0, 0, 255}}});
  writePNG(dir / "two.png", 24, 24, {{{2, 2, 10, 20}, {0, 255, 0, 255}}});
  writePNG(dir / "four.png", 44, 44, {{{2, 2, 40, 40}, {0, 0, 255, 255}}});
  auto own = ImageSheet::create((dir / "own.png").string(), {{{1, 1, 10, 10}}, 12, 12});
  own->addSharperCopy(ImageSheet::create((dir / "two.png").string(),
                                         {{{2, 2, 10, 20, true, 10, 0, 20, 20}}, 24, 24}),
                      2);
  own->addSharperCopy(ImageSheet::create((dir / "four.png").string(), {{{2, 2, 40, 40}}, 44, 44}),
                      4);
  auto unreadable = ImageSheet::create((dir / "own.png").string(), {{{1, 1, 10, 10}}, 12, 12});
  unreadable->addSharperCopy(
      ImageSheet::create((dir / "missing.png").string(), {{{0, 0, 20, 20}}, 20, 20}), 2);

  auto place = [&](const std::shared_ptr<ImageSheet>& sheet, float x, float y, float scale) {
    auto img = SheetImage::create(stage.get(), sheet, 1);
    img->x = x;
    img->y = y;
    img->xScale = img->yScale = scale;
    return img;
  };
  place(own, 20, 20, 1);
  place(own, 20, 60, 0.5f);
  place(own, 60, 40, 2);  // spans 50..70: left half empty, right half green
  place(own, 120, 40, 3);
  auto sized = SheetImage::createSized(stage.get(), own, 1, 40, 40);
  sized->x = 60;
  sized->y = 120;
  place(unreadable, 150, 150, 2);
  LogCapture log;
  capture();

  const Probe probes[] = {
      {20, 20, {255, 0, 0, 255}, "own size: own pixels"},
      {20, 60, {255, 0, 0, 255}, "scaled down: own pixels"},
      {66, 40, {0, 255, 0, 255}, "twice the size: the copy of twice the pixels"},
      {54, 40, {0, 0, 0, 255}, "the copy's trimmed frame fitted into the same rectangle"},
      {71, 40, {0, 0, 0, 255}, "the rectangle keeps the frame's own size"},
      {120, 40, {0, 0, 255, 255}, "three times: the copy of four times the pixels"},
      {134, 40, {0, 0, 255, 255}, "inside the 30 pixel rectangle"},
      {136, 40, {0, 0, 0, 255}, "outside the 30 pixel rectangle"},
      {60, 120, {0, 0, 255, 255}, "a frame given a larger size also"},
      {150, 150, {255, 0, 0, 255}, "an unreadable copy falls back to the own sheet"},
  };
  for (const auto& p : probes) expectColour(p.x, p.y, p.want, p.what);
  EXPECT_TRUE(log.contains("Image not found: " + (dir / "missing.png").string()));
}

// A picture growing frame by frame towards a sharper copy has it decoded ahead, once; one that
// rests near it has none decoded. The frame that switches draws the copy's pixels.
TEST_P(Render, ASharperCopyIsDecodedAheadOfAPictureGrowingTowardsIt) {
  writePNG(dir / "own.png", 12, 12, {{{1, 1, 10, 10}, {255, 0, 0, 255}}});
  writePNG(dir / "two.png", 24, 24, {{{2, 2, 20, 20}, {0, 255, 0, 255}}});
  writePNG(dir / "four.png", 44, 44, {{{2, 2, 40, 40}, {0, 0, 255, 255}}});
  auto own = ImageSheet::create((dir / "own.png").string(), {{{1, 1, 10, 10}}, 12, 12});
  own->addSharperCopy(ImageSheet::create((dir / "two.png").string(), {{{2, 2, 20, 20}}, 24, 24}),
                      2);
  own->addSharperCopy(ImageSheet::create((dir / "four.png").string(), {{{2, 2, 40, 40}}, 44, 44}),
                      4);
  auto img = SheetImage::create(stage.get(), own, 1);
  img->anchorX = img->anchorY = 0;
  img->x = img->y = 20;
  const struct {
    float scale;
    long decodedAhead;
    RGBA colour;
    const char* what;
  } frames[] = {
      {1.2f, 0, {0, 255, 0, 255}, "twice the pixels, four times far off"},
      {1.5f, 0, {0, 255, 0, 255}, "near four times, first seen there"},
      {1.5f, 0, {0, 255, 0, 255}, "resting near it"},
      {1.5f, 0, {0, 255, 0, 255}, "still resting"},
      {1.7f, 1, {0, 255, 0, 255}, "growing near it: decoded ahead"},
      {1.9f, 1, {0, 255, 0, 255}, "growing on: no second decode"},
      {2.5f, 1, {0, 0, 255, 255}, "past it: drawn from the copy decoded ahead"},
  };
  for (const auto& f : frames) {
    img->xScale = img->yScale = f.scale;
    capture();
    EXPECT_EQ(renderer.picturesDecodedAhead(), f.decodedAhead) << f.what;
    expectColour(22, 22, f.colour, f.what);
  }
}

// A sharper copy of which one small frame is drawn has that frame alone decoded ahead, into a
// texture of its own, and drawn from it where it belongs (a frame with a red left half and a
// trimmed frame show a shift or a flip). A frame of it that nothing decoded ahead is drawn from
// the whole copy, decoded then.
TEST_P(Render, OnlyTheFramesDrawnFromASharperCopyAreDecodedAhead) {
  writePNG(dir / "own.png", 36, 12,
           {{{1, 1, 10, 10}, {255, 255, 255, 255}},
            {{1, 1, 5, 7}, {255, 0, 0, 255}},
            {{6, 1, 5, 7}, {0, 255, 0, 255}},
            {{13, 1, 10, 10}, {0, 0, 255, 255}}});
  // Twice the pixels; the first frame red and green over a white foot, the second trimmed to
  // its right half.
  writePNG(dir / "two.png", 72, 24,
           {{{2, 2, 20, 20}, {255, 255, 255, 255}},
            {{2, 2, 10, 15}, {255, 0, 0, 255}},
            {{12, 2, 10, 15}, {0, 255, 0, 255}},
            {{30, 2, 10, 20}, {0, 0, 255, 255}}});
  auto own =
      ImageSheet::create((dir / "own.png").string(), {{{1, 1, 10, 10}, {13, 1, 10, 10}}, 36, 12});
  own->addSharperCopy(
      ImageSheet::create((dir / "two.png").string(),
                         {{{2, 2, 20, 20}, {30, 2, 10, 20, true, 10, 0, 20, 20}}, 72, 24}),
      2);
  auto first = SheetImage::create(stage.get(), own, 1);
  first->anchorX = first->anchorY = 0;
  first->x = first->y = 20;
  for (const float scale : {0.7f, 0.8f, 0.9f, 0.95f}) {
    first->xScale = first->yScale = scale;
    renderer.draw(*stage, {1, 0, 0, kW, kH});
  }
  ASSERT_EQ(renderer.picturesDecodedAhead(), 1);
  first->xScale = first->yScale = 6;  // 60 px: three screen pixels to a texel of the copy
  auto second = SheetImage::create(stage.get(), own, 2);
  second->anchorX = second->anchorY = 0;
  second->x = 100;
  second->y = 20;
  second->xScale = second->yScale = 6;
  capture();
  const Probe probes[] = {
      {47, 30, {255, 0, 0, 255}, "the frame decoded ahead: red up to its middle"},
      {53, 30, {0, 255, 0, 255}, "the frame decoded ahead: green from its middle"},
      {53, 62, {0, 255, 0, 255}, "the frame decoded ahead: green down to its foot"},
      {53, 68, {255, 255, 255, 255}, "the frame decoded ahead: its white foot"},
      {82, 30, {0, 0, 0, 255}, "outside the frame"},
      {127, 30, {0, 0, 0, 255}, "the trimmed frame's empty left half"},
      {133, 30, {0, 0, 255, 255}, "the trimmed frame, from the whole copy"},
  };
  for (const auto& p : probes) expectColour(p.x, p.y, p.want, p.what);
  EXPECT_EQ(renderer.picturesDecodedAhead(), 1);
}

// A picture that stops growing short of a sharper copy does not keep it decoded for as long as
// it rests there: the decode goes after a while (or once frames stop: letGoOfDecodesAhead), and
// growing on decodes it anew. Either way the switch draws the copy's pixels.
TEST_P(Render, ASheetDecodedAheadGoesWhenItsPictureRestsShortOfIt) {
  writePNG(dir / "own.png", 12, 12, {{{1, 1, 10, 10}, {255, 0, 0, 255}}});
  writePNG(dir / "two.png", 24, 24, {{{2, 2, 20, 20}, {0, 255, 0, 255}}});
  auto own = ImageSheet::create((dir / "own.png").string(), {{{1, 1, 10, 10}}, 12, 12});
  own->addSharperCopy(ImageSheet::create((dir / "two.png").string(), {{{2, 2, 20, 20}}, 24, 24}),
                      2);
  auto img = SheetImage::create(stage.get(), own, 1);
  img->anchorX = img->anchorY = 0;
  img->x = img->y = 20;
  const auto drawAt = [&](float scale, int frames) {
    img->xScale = img->yScale = scale;
    for (int i = 0; i < frames; ++i) renderer.draw(*stage, {1, 0, 0, kW, kH});
  };
  drawAt(0.7f, 1);
  drawAt(0.8f, 1);
  ASSERT_EQ(renderer.picturesDecodedAhead(), 1) << "growing near it";
  EXPECT_TRUE(renderer.holdsDecodesAhead());
  drawAt(0.8f, static_cast<int>(DecodeAhead::kRestFrames) - 2);
  drawAt(0.85f, 1);
  EXPECT_EQ(renderer.picturesDecodedAhead(), 1) << "growing again before the rest is over";
  drawAt(0.85f, static_cast<int>(DecodeAhead::kRestFrames));
  drawAt(0.9f, 1);
  EXPECT_EQ(renderer.picturesDecodedAhead(), 2) << "growing after a rest: decoded anew";
  renderer.letGoOfDecodesAhead();
  EXPECT_FALSE(renderer.holdsDecodesAhead()) << "let go once frames stop";
  drawAt(0.95f, 1);
  EXPECT_EQ(renderer.picturesDecodedAhead(), 3) << "and decoded anew after that";
  img->xScale = img->yScale = 1.2f;
  capture();
  expectColour(22, 22, {0, 255, 0, 255}, "past it: drawn from the copy");
}

}  // namespace
}  // namespace eng
