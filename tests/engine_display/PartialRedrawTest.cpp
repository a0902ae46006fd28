// Redrawing only what changed must give the very pixels of a whole redraw. Two renderers draw
// the same stage frame after frame, one into a canvas it redraws in part, the other redrawing
// its canvas whole; after every change of the stage the canvases are compared pixel for pixel,
// and a small change must cost a small part of the output. On the software renderer the canvas
// keeps its pixels; on OpenGL (a real window) the frame is kept in a texture, copied whole onto
// a back buffer that a swap leaves undefined, or in parts onto one that keeps the frame.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/Damage.h"
#include "engine/render/DrawList.h"
#include "engine/render/StageRenderer.h"
#include "tests/engine_display/TestCanvas.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 320;
constexpr int kH = 480;

// A noisy background (so a texel off shows) and a two-frame atlas with holes and soft edges.
void writeFixtures(const fs::path& dir) {
  SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, 97, 131, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<Uint32*>(bg->pixels);
  for (int y = 0; y < bg->h; ++y) {
    for (int x = 0; x < bg->w; ++x) {
      const auto v = static_cast<Uint8>((x * 37 + y * 91 + (x * y) % 53) & 0xFF);
      px[y * (bg->pitch / 4) + x] =
          SDL_MapRGBA(bg->format, v, static_cast<Uint8>(255 - v), static_cast<Uint8>(v / 2), 200);
    }
  }
  IMG_SavePNG(bg, (dir / "bg.png").string().c_str());
  SDL_FreeSurface(bg);
  SDL_Surface* at = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* ap = static_cast<Uint32*>(at->pixels);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int cx = x % 32 - 16;
      const int cy = y - 16;
      const int d2 = cx * cx + cy * cy;
      const Uint8 a = d2 < 100 ? 255 : d2 < 196 ? static_cast<Uint8>(255 - (d2 - 100) * 2) : 0;
      ap[y * (at->pitch / 4) + x] =
          SDL_MapRGBA(at->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 8), 120, a);
    }
  }
  IMG_SavePNG(at, (dir / "atlas.png").string().c_str());
  SDL_FreeSurface(at);
}

struct RedrawCase {
  CanvasKind canvas;
  bool keepUnchanged;  // finished copies (software only)
};

void PrintTo(const RedrawCase& c, std::ostream* out) {
  *out << canvasKindName(c.canvas) << (c.keepUnchanged ? ", finished copies" : "");
}

class PartialRedraw : public ::testing::TestWithParam<RedrawCase> {
 protected:
  void SetUp() override {
    if (!partialCanvas.ok() || !wholeCanvas.ok()) GTEST_SKIP() << partialCanvas.error();
    dir = fs::temp_directory_path() / ("partial_redraw_" + std::to_string(getpid()));
    fs::create_directories(dir);
    writeFixtures(dir);
    for (StageRenderer* r : {&partial, &whole}) {
      r->keepUnchanged = GetParam().keepUnchanged;
      r->clearColor = {1, 1, 1, 1};
    }
    whole.redrawChangesOnly = false;
    partial.outputKeepsShownFrame = GetParam().canvas == CanvasKind::OpenGlShownInParts;
    stage->measurer = &resources;
    stage->anchorX = stage->anchorY = 0;
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Draws a frame with both renderers and compares the canvases.
  void drawAndCompare(const std::string& what) {
    partial.draw(*stage, {1, 0, 0, kW, kH});
    whole.draw(*stage, {1, 0, 0, kW, kH});
    const std::string differs = firstDifference(partialCanvas.pixels(), wholeCanvas.pixels(), kW);
    EXPECT_EQ(differs, "") << what << ": first differing pixel, redrawn in part against whole";
    partialCanvas.present();
    wholeCanvas.present();
  }

  // The cases every renderer shares.
  void everyKindOfChangeLooksAsAWholeRedraw();
  void invalidatingOrAnotherClearColourRedrawsTheWholeOutput();

  fs::path dir;
  Resources resources{PENNYRISE_RESOURCE_DIR};
  TestCanvas partialCanvas{GetParam().canvas, kW, kH};
  TestCanvas wholeCanvas{GetParam().canvas, kW, kH};
  StageRenderer partial{partialCanvas.renderer(), resources};
  StageRenderer whole{wholeCanvas.renderer(), resources};
  std::shared_ptr<Group> stage = Group::create();
};

void PartialRedraw::everyKindOfChangeLooksAsAWholeRedraw() {
  // A background stretched over the whole stage, so every part redrawn cuts a scaled image.
  auto bg = ImageObject::createSized(stage.get(), (dir / "bg.png").string(), kW, kH);
  bg->x = kW / 2.0f;
  bg->y = kH / 2.0f;
  // Many small things, to move all at once: more parts than are joined one by one. (Made
  // here, below the pictures, so their triangles are not batched with the line's.)
  std::vector<std::shared_ptr<CircleShape>> dots;
  for (int i = 0; i < 40; ++i) {
    dots.push_back(CircleShape::create(stage.get(), static_cast<float>(15 + (i % 8) * 38),
                                       static_cast<float>(20 + (i / 8) * 90), 4));
    dots.back()->setFillColor({0.1f, 0.1f, 0.1f, 1});
  }
  SheetDescription desc;
  desc.frames.push_back({0, 0, 32, 32, false, 0, 0, 32, 32});
  desc.frames.push_back({32, 0, 32, 32, false, 0, 0, 32, 32});
  desc.sheetContentWidth = 64;
  desc.sheetContentHeight = 32;
  auto sheet = ImageSheet::create((dir / "atlas.png").string(), desc);
  auto dot = SheetImage::create(stage.get(), sheet, 1);
  dot->x = 60.3f;
  dot->y = 70.6f;
  dot->setScale(2.37f);
  auto spinner = SheetImage::create(stage.get(), sheet, 2);
  spinner->x = 200;
  spinner->y = 90;
  spinner->rotation = 30;
  auto label = TextObject::create(stage.get(), "Year 1", 160, 200, "RobotoCondensed-Regular", 28);
  label->setFillColor({0.1f, 0.1f, 0.3f, 1});
  auto bar = RectShape::create(stage.get(), 40, 300, 10, 24);
  bar->anchorX = 0;
  bar->setFillColor({0.9f, 0.5f, 0.1f, 1});
  auto box = RoundedRectShape::create(stage.get(), 240, 380, 90, 60, 12);
  box->setFillColor({0.2f, 0.6f, 0.3f, 0.7f});
  box->strokeWidth = 3;
  box->setStrokeColor({0, 0, 0, 1});
  auto window = Group::create(stage.get());
  window->clip = Bounds{20, 400, 140, 470};
  auto slider = CircleShape::create(window.get(), 30, 435, 18);
  slider->setFillColor({0.3f, 0.3f, 0.9f, 1});
  auto line = LineShape::create(stage.get(), {20, 240}, {60, 260});
  line->strokeWidth = 4;
  line->setStrokeColor({0.8f, 0.1f, 0.1f, 1});
  drawAndCompare("first frame");

  struct Step {
    const char* what;
    std::function<void()> change;
    bool small;  // expected to redraw well under the whole output
  };
  const std::vector<Step> steps = {
      {"nothing changes", [] {}, true},
      {"the bar grows", [&] { bar->setWidth(57.5f); }, true},
      {"the bar grows again", [&] { bar->setWidth(103.25f); }, true},
      {"the label fades", [&] { label->alpha = 0.45f; }, true},
      {"the label says another thing of its size", [&] { label->setText("Year 2"); }, true},
      {"the label grows", [&] { label->setText("Year 10 of 10"); }, true},
      {"a scaled frame moves by a fraction", [&] { dot->x += 13.4f; }, true},
      {"a scaled frame is tinted",
       [&] {
         dot->setFillColor({1, 0.5f, 0.5f, 1});
       },
       true},
      {"a rotated frame turns", [&] { spinner->rotation = 47; }, true},
      {"the line grows",
       [&] {
         line->append({110, 230});
       },
       true},
      {"the line grows again",
       [&] {
         line->append({150, 270});
       },
       true},
      {"a child slides inside its clip", [&] { slider->x = 95.5f; }, true},
      {"the child slides past the clip", [&] { slider->x = 150; }, true},
      {"the clip moves", [&] { window->y = -12; }, true},
      {"an object is hidden", [&] { box->isVisible = false; }, true},
      {"and shown again", [&] { box->isVisible = true; }, true},
      {"an object goes to the front", [&] { dot->toFront(); }, false},
      {"an object is removed", [&] { spinner->removeSelf(); }, true},
      {"a new object comes", [&] { CircleShape::create(stage.get(), 280, 40, 25); }, true},
      {"the background is tinted",
       [&] {
         bg->setFillColor({0.8f, 0.9f, 1, 1});
       },
       false},
      {"forty dots move at once",
       [&] {
         for (auto& d : dots) d->x += 3.5f;
       },
       false},
      {"two far apart things change",
       [&] {
         bar->setWidth(20);
         box->rotation = 10;
       },
       true},
  };
  for (const Step& step : steps) {
    // A changed object becomes a finished copy in the frame after: let that happen first.
    drawAndCompare(std::string("before: ") + step.what);
    step.change();
    drawAndCompare(step.what);
    if (step.small) {
      std::string parts;
      for (const SDL_Rect& r : partial.lastRedrawnParts()) {
        parts += " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) +
                 "x" + std::to_string(r.h);
      }
      EXPECT_LT(partial.lastRedrawnArea(), kW * kH / 3) << step.what << ", redrawn:" << parts;
    }
  }
  // Nothing changed since the last frame: nothing is redrawn (but for objects that have just
  // become finished copies, in the first frame after their change).
  drawAndCompare("a repeated frame");
  drawAndCompare("another repeated frame");
  EXPECT_EQ(partial.lastRedrawnArea(), 0);
}

void PartialRedraw::invalidatingOrAnotherClearColourRedrawsTheWholeOutput() {
  auto dot = CircleShape::create(stage.get(), 100, 100, 20);
  drawAndCompare("first frame");
  drawAndCompare("second frame");
  drawAndCompare("third frame");
  EXPECT_EQ(partial.lastRedrawnArea(), 0);
  // Something else drew over the canvas: only a whole redraw mends it.
  SDL_Renderer* r = partialCanvas.renderer();
  SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
  SDL_RenderClear(r);
  partial.invalidate();
  drawAndCompare("after invalidate");
  EXPECT_EQ(partial.lastRedrawnArea(), kW * kH);
  partial.clearColor = whole.clearColor = {0, 0, 0, 1};
  drawAndCompare("another clear colour");
  EXPECT_EQ(partial.lastRedrawnArea(), kW * kH);
}

// A picture whose size changes frame after frame (a playback, a zoom), with a small thing
// crossing it that cuts it with its own redrawn parts.
TEST_P(PartialRedraw, APictureThatKeepsChangingSizeLooksAsAWholeRedrawAndComesToRestExact) {
  auto bg = ImageObject::createSized(stage.get(), (dir / "bg.png").string(), kW, kH);
  bg->x = kW / 2.0f;
  bg->y = kH / 2.0f;
  auto picture = ImageObject::create(stage.get(), (dir / "bg.png").string(), 160, 220);
  auto dot = CircleShape::create(stage.get(), 100, 150, 6);
  dot->setFillColor({0.1f, 0.1f, 0.1f, 1});
  drawAndCompare("first frame");
  const long before = partial.scaledCopiesMade();
  constexpr int kFrames = 40;
  for (int i = 0; i < kFrames; ++i) {
    picture->setScale(0.41f + 0.013f * static_cast<float>(i));  // 40 to 89 pixels wide
    dot->x = 100 + 3.0f * static_cast<float>(i);
    drawAndCompare("growing, frame " + std::to_string(i));
    // The first change is drawn sharp at once; a picture that keeps changing is not.
    EXPECT_EQ(partial.wantsSharpFrame(), i > 0) << "frame " << i;
  }
  // A size per frame, but copies only at a few fixed sizes: about 5 for this octave and more,
  // and the first frame's own.
  EXPECT_LE(partial.scaledCopiesMade() - before, 8) << "copies made while it grew";
  // The picture rests while the dot goes on crossing it: the dot's parts cut the picture drawn
  // from its stepped copy.
  for (int i = 0; i < 2; ++i) {
    dot->x -= 17.3f;
    dot->y += 23.7f;
    drawAndCompare("the dot alone moves, frame " + std::to_string(i));
  }
  // At rest: the frames asked for redraw nothing until the picture is drawn from a copy of its
  // own size, and then no more frames are asked for.
  int restFrames = 0;
  while (partial.wantsSharpFrame() && restFrames < 10) {
    ++restFrames;
    drawAndCompare("resting, frame " + std::to_string(restFrames));
    if (partial.wantsSharpFrame()) {
      EXPECT_EQ(partial.lastRedrawnArea(), 0) << "resting, frame " << restFrames;
    }
  }
  EXPECT_FALSE(partial.wantsSharpFrame());
  EXPECT_GT(partial.lastRedrawnArea(), 0) << "the picture drawn sharp at last";
  EXPECT_LT(partial.lastRedrawnArea(), kW * kH / 3);
  // The dot's finished copy (kept) is not the same as its triangles drawn anew: it goes.
  dot->isVisible = false;
  drawAndCompare("the dot hidden");
  // The very pixels of a renderer that never saw it move.
  TestCanvas freshCanvas{CanvasKind::Software, kW, kH};
  StageRenderer fresh{freshCanvas.renderer(), resources};
  fresh.keepUnchanged = GetParam().keepUnchanged;
  fresh.clearColor = {1, 1, 1, 1};
  fresh.draw(*stage, {1, 0, 0, kW, kH});
  EXPECT_EQ(firstDifference(partialCanvas.pixels(), freshCanvas.pixels(), kW), "")
      << "against a renderer that never saw the picture move";
}

// A turned picture and a soft-edged shape zoomed frame after frame, out and back, are drawn
// from copies at a few fixed scales while they move, and those the way out made serve the way
// back. A dot crosses them, so parts redrawn cut the copies; once they rest they are drawn
// exact, the pixels of a renderer that never saw them move.
TEST_P(PartialRedraw, ObjectsZoomedOutAndBackComeFromCopiesAtFixedScalesAndRestExact) {
  auto bg = ImageObject::createSized(stage.get(), (dir / "bg.png").string(), kW, kH);
  bg->x = kW / 2.0f;
  bg->y = kH / 2.0f;
  auto zoomed = Group::create(stage.get());
  zoomed->x = 60;
  zoomed->y = 90;
  auto arrow = ImageObject::create(zoomed.get(), (dir / "bg.png").string(), 30, 40);
  arrow->rotation = 33;
  arrow->setFillColor({1, 0.8f, 0.9f, 1});
  auto box = RoundedRectShape::create(zoomed.get(), 60, 20, 50, 30, 9);
  box->setFillColor({0.2f, 0.5f, 0.9f, 0.6f});
  box->strokeWidth = 3;
  box->setStrokeColor({0.9f, 0.3f, 0.1f, 1});
  auto dot = CircleShape::create(stage.get(), 40, 60, 6);
  dot->setFillColor({0.1f, 0.1f, 0.1f, 1});
  drawAndCompare("first frame");
  constexpr int kSteps = 24;
  const auto zoomTo = [&](int i, const std::string& what) {
    zoomed->setScale(1 + 0.06f * static_cast<float>(i));  // 1 to 2.4: five fixed scales
    dot->x = 40 + 5.0f * static_cast<float>(i);
    dot->y = 60 + 4.0f * static_cast<float>(i);
    drawAndCompare(what + ", step " + std::to_string(i));
  };
  const long made0 = partial.steppedCopiesMade();
  for (int i = 1; i <= kSteps; ++i) zoomTo(i, "out");
  const long madeOut = partial.steppedCopiesMade() - made0;
  for (int i = kSteps - 1; i >= 1; --i) zoomTo(i, "back");
  const long madeBack = partial.steppedCopiesMade() - made0 - madeOut;
  if (GetParam().keepUnchanged) {
    EXPECT_GT(partial.steppedDraws(), 2 * kSteps) << "both objects drawn stepped while moving";
    EXPECT_LE(madeOut, 2 * 6) << "copies at fixed scales made on the way out";
    EXPECT_EQ(madeBack, 0) << "the way back passes the same fixed scales";
  } else {
    EXPECT_EQ(partial.steppedDraws(), 0) << "without finished copies every object is exact";
  }
  // At rest, a few frames are asked for, until both are drawn exact; the copies wait for a zoom
  // that goes on, with no more frames, until they are let go.
  int restFrames = 0;
  while (partial.wantsSharpFrame() && restFrames < 60) {
    ++restFrames;
    drawAndCompare("resting, frame " + std::to_string(restFrames));
  }
  EXPECT_FALSE(partial.wantsSharpFrame());
  EXPECT_LE(restFrames, 4) << "frames asked for at rest";
  EXPECT_EQ(partial.holdsSteppedCopies(), GetParam().keepUnchanged) << "kept for the zoom";
  partial.dropSteppedCopies();
  EXPECT_FALSE(partial.holdsSteppedCopies());
  EXPECT_EQ(partial.cachedCopyBytes() > std::size_t{kW} * kH * 4, false) << "copies let go";
  // Both then rest until every object is kept as a finished copy, as at rest they are.
  TestCanvas freshCanvas{CanvasKind::Software, kW, kH};
  StageRenderer fresh{freshCanvas.renderer(), resources};
  fresh.keepUnchanged = GetParam().keepUnchanged;
  fresh.clearColor = {1, 1, 1, 1};
  for (int i = 0; i < 40; ++i) {
    drawAndCompare("at rest, frame " + std::to_string(i));
    fresh.draw(*stage, {1, 0, 0, kW, kH});
  }
  EXPECT_EQ(firstDifference(partialCanvas.pixels(), freshCanvas.pixels(), kW), "")
      << "against a renderer that never saw them move";
}

// A stretched background is drawn once into the still background; its scaled copy is not kept
// beside it, and is made again when the background changes.
TEST_P(PartialRedraw, AStretchedBackgroundKeepsNoScaledCopyBesideTheStillBackground) {
  auto bg = ImageObject::createSized(stage.get(), (dir / "bg.png").string(), kW, kH);
  bg->x = kW / 2.0f;
  bg->y = kH / 2.0f;
  auto dot = CircleShape::create(stage.get(), 100, 150, 6);
  for (int i = 0; i < 4; ++i) {
    dot->x += 7;
    drawAndCompare("the dot moves, frame " + std::to_string(i));
  }
  const std::size_t backgroundCopy = std::size_t{kW} * kH * 4;
  EXPECT_LT(partial.cachedCopyBytes(), backgroundCopy / 4);
  bg->setFillColor({0.9f, 0.8f, 1, 1});
  drawAndCompare("the background is tinted");
  dot->x += 7;
  drawAndCompare("the dot moves again");
}

// An opaque picture laid pixel for pixel over the whole output is itself the still background:
// no picture of the output's size is made beside it. One with alpha, or not at the output's
// size, still gets a picture of its own. Either way a part redrawn is what a whole redraw gives,
// also once the picture is no longer at the bottom.
TEST_P(PartialRedraw, AnOpaquePictureOverTheWholeOutputIsTheStillBackground) {
  if (GetParam().canvas != CanvasKind::Software) GTEST_SKIP() << "the software renderer's";
  SDL_Surface* paper = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(paper, nullptr);
  for (int y = 0; y < kH; ++y) {
    auto* row = static_cast<Uint8*>(paper->pixels) + static_cast<std::ptrdiff_t>(y) * paper->pitch;
    for (int x = 0; x < kW * 3; ++x) row[x] = static_cast<Uint8>((x * 13 + y * 7) & 0xFF);
  }
  ASSERT_EQ(IMG_SavePNG(paper, (dir / "paper.png").string().c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(paper);
  struct Case {
    const char* what;
    std::string file;
    float w;
    bool ownPicture;
  };
  const std::vector<Case> cases = {
      {"opaque, at the output's size", (dir / "paper.png").string(), kW, false},
      {"with alpha, at the output's size", (dir / "bg.png").string(), kW, true},
      {"opaque, a pixel narrower", (dir / "paper.png").string(), kW - 1, true},
  };
  for (const Case& c : cases) {
    stage = Group::create();
    stage->measurer = &resources;
    stage->anchorX = stage->anchorY = 0;
    auto page = RectShape::create(stage.get(), 0, 0, kW, kH);
    page->anchorX = page->anchorY = 0;
    page->setFillColor({0.3f, 0.9f, 0.4f, 1});
    auto bg = ImageObject::createSized(stage.get(), c.file, c.w, kH);
    bg->anchorX = bg->anchorY = 0;
    auto dot = CircleShape::create(stage.get(), 100, 150, 6);
    for (int i = 0; i < 4; ++i) {
      dot->x += 7;
      drawAndCompare(std::string(c.what) + ": the dot moves, frame " + std::to_string(i));
    }
    EXPECT_LT(partial.lastRedrawnArea(), kW * kH / 10) << c.what << ": a part redrawn";
    EXPECT_EQ(partial.stillBackgroundBytes() > 0, c.ownPicture) << c.what;
    // A shape put under the dot and over the picture: the still background is the picture
    // still, and the shape is drawn over it in every part.
    auto patch = RectShape::create(stage.get(), 60, 120, 160, 90);
    patch->setFillColor({0.8f, 0.2f, 0.5f, 0.6f});
    dot->toFront();
    for (int i = 0; i < 4; ++i) {
      dot->x += 7;
      drawAndCompare(std::string(c.what) + ": over a shape, frame " + std::to_string(i));
    }
    EXPECT_EQ(partial.stillBackgroundBytes() > 0, c.ownPicture) << c.what << ": under a shape";
    bg->removeSelf();
    drawAndCompare(std::string(c.what) + ": the picture taken away");
    dot->x += 7;
    drawAndCompare(std::string(c.what) + ": and the dot moves");
  }
}

// A large picture laid at some alpha over an opaque page, with the renderer told what lies
// under it, is kept laid over the page: the output shows what it shows untold, within a step of
// rounding per channel, the picture is the still background with no picture of the output's
// size beside it, and a part redrawn is what a whole redraw gives. Drawn at another alpha later,
// it is drawn from its texels again, as it is untold.
TEST_P(PartialRedraw, APictureLaidOverAKnownPageShowsWhatItShowsUntold) {
  if (GetParam().canvas != CanvasKind::Software) GTEST_SKIP() << "the software renderer's";
  // Large enough to be kept at the size it shows; every texel unlike its neighbours.
  constexpr int kTexelsW = 1030;
  constexpr int kTexelsH = 1100;
  for (const auto& [file, format] : {std::pair{"paper.png", SDL_PIXELFORMAT_RGB24},
                                     std::pair{"tracing.png", SDL_PIXELFORMAT_RGBA32}}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kTexelsW, kTexelsH, 32, format);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < kTexelsH; ++y) {
      auto* row = static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      for (int x = 0; x < kTexelsW; ++x) {
        const Uint32 texel =
            SDL_MapRGBA(s->format, static_cast<Uint8>(x * 7 + y), static_cast<Uint8>(y * 5),
                        static_cast<Uint8>(x ^ y), static_cast<Uint8>(255 - (x + 3 * y) % 160));
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * s->format->BytesPerPixel, &texel,
                    s->format->BytesPerPixel);
      }
    }
    ASSERT_EQ(IMG_SavePNG(s, (dir / file).string().c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
  }
  struct Case {
    const char* what;
    const char* file;
    Color page;
    float alpha;
  };
  const std::vector<Case> cases = {
      {"an opaque picture over white at 0.7", "paper.png", {1, 1, 1, 1}, 0.7f},
      {"over a dark page at 0.35", "paper.png", {0.2f, 0.3f, 0.55f, 1}, 0.35f},
      {"a picture with alpha of its own, over white", "tracing.png", {1, 1, 1, 1}, 0.7f},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    // A file of its own: the renderers keep what they made of the cases before.
    const fs::path file = dir / ("case" + std::to_string(n) + ".png");
    fs::copy_file(dir / c.file, file);
    const std::size_t picturesBefore = partial.pictureBytes();
    // The same stage twice, told and untold, each drawn by its own renderers.
    std::shared_ptr<ImageObject> pictures[2];
    std::shared_ptr<CircleShape> dots[2];
    const std::shared_ptr<Group> untoldStage = Group::create();
    stage = Group::create();
    for (int told = 0; told < 2; ++told) {
      Group* root = told != 0 ? stage.get() : untoldStage.get();
      root->measurer = &resources;
      root->anchorX = root->anchorY = 0;
      auto page = RectShape::create(root, 0, 0, kW, kH);
      page->anchorX = page->anchorY = 0;
      page->setFillColor(c.page);
      auto& picture = pictures[told];
      picture = ImageObject::createSized(root, file.string(), kW, kH);
      picture->anchorX = picture->anchorY = 0;
      picture->alpha = c.alpha;
      if (told != 0) picture->opaqueColorBeneath = c.page;
      dots[told] = CircleShape::create(root, 100, 150, 6);
    }
    TestCanvas untoldCanvas{CanvasKind::Software, kW, kH};
    StageRenderer untold{untoldCanvas.renderer(), resources};
    untold.keepUnchanged = GetParam().keepUnchanged;
    untold.clearColor = {1, 1, 1, 1};
    const auto compareWithUntold = [&](const std::string& what) {
      untold.draw(*untoldStage, {1, 0, 0, kW, kH});
      const std::vector<Uint32> a = partialCanvas.pixels();
      const std::vector<Uint32> b = untoldCanvas.pixels();
      int worst = 0;
      std::size_t at = 0;
      for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
          const int off = std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                   static_cast<int>((b[i] >> shift) & 0xFF));
          if (off > worst) {
            worst = off;
            at = i;
          }
        }
      }
      EXPECT_LE(worst, 1) << what << ": " << worst << " steps off at (" << at % kW << ", "
                          << at / kW << "), told against untold";
    };
    for (int i = 0; i < 4; ++i) {
      for (auto& dot : dots) dot->x += 7;
      const std::string frame = std::string(c.what) + ", frame " + std::to_string(i);
      drawAndCompare(frame);
      compareWithUntold(frame);
    }
    EXPECT_LT(partial.lastRedrawnArea(), kW * kH / 10) << c.what << ": a part redrawn";
    EXPECT_EQ(partial.stillBackgroundBytes(), 0U) << c.what << ": the picture is the background";
    EXPECT_GT(untold.stillBackgroundBytes(), 0U) << c.what << ": untold, a picture beside it";
    EXPECT_EQ(partial.pictureBytes() - picturesBefore, untold.pictureBytes())
        << c.what << ": one copy each";
    for (auto& picture : pictures) picture->alpha = c.alpha / 2;
    for (int i = 0; i < 2; ++i) {
      for (auto& dot : dots) dot->x += 7;
      const std::string frame =
          std::string(c.what) + ", at another alpha, frame " + std::to_string(i);
      drawAndCompare(frame);
      compareWithUntold(frame);
    }
  }
}

// A copy too large to scale once must be redrawn whole wherever a part touches it, and that
// part may reach the next such copy, and so on. Listed against the chain's order, each pass
// over the commands reaches one copy further: the parts must grow until nothing grows, however
// long the chain.
TEST(Damage, APartReachesEveryCopyThatMustBeRedrawnWhole) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1000, 1000, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* texel =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  ASSERT_NE(texel, nullptr);
  constexpr int kChain = 8;
  auto frame = [&](int dotX) {
    DrawList list;
    list.begin(1000, 1000, true);
    // Each copy is 5000 pixels wide, seen through a 12-pixel clip that overlaps the next one's.
    for (int k = kChain - 1; k >= 0; --k) {
      list.setClip(SDL_Rect{10 + 10 * k, 10, 12, 12});
      list.copy(texel, {0, 0, 1, 1}, {0, 0, 5000, 30}, {255, 255, 255, 255});
    }
    list.setClip(std::nullopt);
    list.copy(texel, {0, 0, 1, 1}, {static_cast<float>(dotX), 12, 1, 1}, {255, 0, 0, 255});
    return list;
  };
  const DrawList before = frame(11);
  const DrawList now = frame(12);  // the dot moves inside the first copy of the chain
  const Damage damage = findDamage(drawnCommands(before), now);
  ASSERT_FALSE(damage.whole) << "the chain is a small part of the output";
  for (const DrawCommand& cmd : now.commands()) {
    if (cmd.clipExact) continue;
    const bool covered =
        std::any_of(damage.parts.begin(), damage.parts.end(), [&](const SDL_Rect& r) {
          SDL_Rect both;
          return SDL_IntersectRect(&r, &cmd.bounds, &both) == SDL_TRUE &&
                 std::memcmp(&both, &cmd.bounds, sizeof both) == 0;
        });
    EXPECT_TRUE(covered) << "the copy at x " << cmd.bounds.x << " is not redrawn whole";
  }
  SDL_DestroyTexture(texel);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The same cases on OpenGL, which needs a display: label `engine_display_window`.
class PartialRedrawOnOpenGl : public PartialRedraw {};

TEST_P(PartialRedraw, EveryKindOfChangeLooksAsAWholeRedraw) {
  everyKindOfChangeLooksAsAWholeRedraw();
}
TEST_P(PartialRedrawOnOpenGl, EveryKindOfChangeLooksAsAWholeRedraw) {
  everyKindOfChangeLooksAsAWholeRedraw();
}
TEST_P(PartialRedraw, InvalidatingOrAnotherClearColourRedrawsTheWholeOutput) {
  invalidatingOrAnotherClearColourRedrawsTheWholeOutput();
}
TEST_P(PartialRedrawOnOpenGl, InvalidatingOrAnotherClearColourRedrawsTheWholeOutput) {
  invalidatingOrAnotherClearColourRedrawsTheWholeOutput();
}

std::string caseName(const ::testing::TestParamInfo<RedrawCase>& info) {
  const RedrawCase& c = info.param;
  if (c.canvas != CanvasKind::Software) return canvasKindName(c.canvas);
  return c.keepUnchanged ? "Kept" : "Triangles";
}

INSTANTIATE_TEST_SUITE_P(Renderers, PartialRedraw,
                         ::testing::Values(RedrawCase{CanvasKind::Software, true},
                                           RedrawCase{CanvasKind::Software, false}),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Renderers, PartialRedrawOnOpenGl,
                         ::testing::Values(RedrawCase{CanvasKind::OpenGl, false},
                                           RedrawCase{CanvasKind::OpenGlShownInParts, false}),
                         caseName);

}  // namespace
}  // namespace eng
