// Finished copies on the software renderer: an object kept as a texture once it rests, and not
// read back again and again while it keeps changing with a frame of rest between changes (as a
// diagram under the mouse wheel, notch after notch).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"
#include "engine/testing/TempDir.h"

namespace eng {
namespace {

// A turned shape, and a tinted text, which is rasterised anew at every pause (and its copy
// dropped with its texture).
TEST(FinishedCopies, AnObjectThatKeepsChangingIsNotKeptAfterEveryPause) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<DisplayObject>(Group*)> make;
  };
  const std::vector<Case> cases = {
      {"a turned shape",
       [](Group* stage) {
         auto shape = RoundedRectShape::create(stage, 150, 150, 80, 40, 10);
         shape->rotation = 20;
         return shape;
       }},
      {"a tinted text",
       [](Group* stage) {
         auto text = TextObject::create(stage, "Year 10", 150, 150, "RobotoCondensed-Regular", 28);
         text->setFillColor({0.2f, 0.3f, 0.6f, 1});
         return text;
       }},
  };
  for (const Case& c : cases) {
    Resources resources{PENNYRISE_RESOURCE_DIR};
    HeadlessCanvas canvas(300, 300);
    StageRenderer renderer(canvas.renderer(), resources);
    auto stage = Group::create();
    stage->measurer = &resources;
    auto object = c.make(stage.get());
    const Viewport vp{1, 0, 0, 300, 300};
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) renderer.draw(*stage, vp);
    };
    frames(3);
    const long atFirst = renderer.finishedCopiesMade();
    EXPECT_EQ(atFirst, 1) << c.what << ": kept once it rested";

    // Zoomed by a step every other frame for 60 frames: kept at the first pauses only.
    for (int step = 0; step < 30; ++step) {
      object->xScale = object->yScale = 1 + 0.02f * static_cast<float>(step + 1);
      frames(2);
    }
    const long whileZooming = renderer.finishedCopiesMade() - atFirst;
    EXPECT_LE(whileZooming, 6) << c.what << ": a copy at every pause would be 30";

    // At rest again it is kept once it has stayed for its patience, then copied as before.
    frames(40);
    EXPECT_EQ(renderer.finishedCopiesMade() - atFirst - whileZooming, 1) << c.what;
    // Moved only: the same copy, at its new place.
    object->x += 7;
    frames(5);
    EXPECT_EQ(renderer.finishedCopiesMade() - atFirst - whileZooming, 1) << c.what;
  }
}

// A scene kept hidden (or taken off the stage) holds no copies and no rasterised texts once a
// sweep has passed, while what stays shown keeps its own; shown again, it looks as it did.
TEST(FinishedCopies, WhatIsNoLongerShownLetsItsCopiesGo) {
  struct Case {
    const char* what;
    std::function<void(Group&)> leave;
    std::function<void(Group&, Group&)> back;
  };
  const std::vector<Case> cases = {
      {"hidden", [](Group& scene) { scene.isVisible = false; },
       [](Group&, Group& scene) { scene.isVisible = true; }},
      {"faded out", [](Group& scene) { scene.alpha = 0; },
       [](Group&, Group& scene) { scene.alpha = 1; }},
      {"off the stage", [](Group& scene) { scene.removeSelf(); },
       [](Group& stage, Group& scene) { stage.insertObject(scene.shared_from_this()); }},
  };
  for (const Case& c : cases) {
    Resources resources{PENNYRISE_RESOURCE_DIR};
    HeadlessCanvas canvas(300, 300);
    StageRenderer renderer(canvas.renderer(), resources);
    auto stage = Group::create();
    stage->measurer = &resources;
    auto kept = RoundedRectShape::create(stage.get(), 60, 250, 80, 40, 10);
    kept->rotation = 15;
    auto scene = Group::create(stage.get());
    auto turned = RoundedRectShape::create(scene.get(), 150, 100, 120, 60, 12);
    turned->rotation = 20;
    TextObject::create(scene.get(), "Year 10", 150, 180, "RobotoCondensed-Regular", 28)
        ->setFillColor({0.2f, 0.3f, 0.6f, 1});
    const Viewport vp{1, 0, 0, 300, 300};
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) renderer.draw(*stage, vp);
    };
    auto pixels = [&] {
      std::vector<float> all;
      for (int y = 0; y < 300; y += 3) {
        for (int x = 0; x < 300; x += 3) {
          const Color px = canvas.pixel(x, y);
          all.insert(all.end(), {px.r, px.g, px.b, px.a});
        }
      }
      return all;
    };
    frames(4);
    const std::vector<float> before = pixels();
    const std::size_t allCopies = renderer.cachedCopyBytes();
    const long rasterised = renderer.textRasterisations();
    ASSERT_EQ(renderer.finishedCopiesMade(), 3) << c.what;

    c.leave(*scene);
    frames(60);  // past a sweep
    EXPECT_GT(renderer.cachedCopyBytes(), 0U) << c.what << ": the shape still shown keeps its copy";
    EXPECT_LT(renderer.cachedCopyBytes(), allCopies / 2) << c.what << ": the scene's copies gone";

    c.back(*stage, *scene);
    frames(4);
    EXPECT_EQ(renderer.textRasterisations(), rasterised + 1) << c.what << ": rasterised again";
    EXPECT_EQ(renderer.cachedCopyBytes(), allCopies) << c.what;
    EXPECT_TRUE(pixels() == before) << c.what << ": shown again as before";
  }
}

// Two large shapes or turned pictures zoomed together, a new size at every frame: a frame makes
// the copy at a new fixed scale of one of them only (their pixels together are over a frame's
// share), and the other is drawn meanwhile from the copy it has at the step next to it, in its
// place, not from its triangles: also a circle, whose outline has more triangles at a larger
// scale. So every frame of the zoom after its first two draws both from copies.
TEST(FinishedCopies, AnObjectWaitingForItsCopyAtANewStepIsDrawnFromItsNeighbouringStep) {
  constexpr int kSide = 1000;
  // A picture of smooth ramps: a copy a few texels off would show, a texel's rounding not.
  TempDir dir;
  const std::string picture = (dir.path() / "ramps.png").string();
  SDL_Surface* ramps = SDL_CreateRGBSurfaceWithFormat(0, 150, 210, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < ramps->h; ++y) {
    for (int x = 0; x < ramps->w; ++x) {
      static_cast<Uint32*>(ramps->pixels)[y * (ramps->pitch / 4) + x] =
          SDL_MapRGBA(ramps->format, static_cast<Uint8>(x * 255 / ramps->w),
                      static_cast<Uint8>(y * 255 / ramps->h), 90, 255);
    }
  }
  ASSERT_EQ(IMG_SavePNG(ramps, picture.c_str()), 0);
  SDL_FreeSurface(ramps);
  struct Case {
    const char* what;
    std::function<void(Group*, float side)> make;
  };
  const std::vector<Case> cases = {
      {"turned rectangles",
       [](Group* zoomed, float side) {
         auto shape = RectShape::create(zoomed, side * 160, 0, 300, 420);
         shape->rotation = side * 12;
         shape->setFillColor({0.2f, 0.4f, 0.8f, side < 0 ? 1 : 0.7f});
       }},
      {"circles",
       [](Group* zoomed, float side) {
         CircleShape::create(zoomed, side * 170, 0, 160)->setFillColor({0.8f, 0.3f, 0.2f, 1});
       }},
      {"turned pictures",
       [&picture](Group* zoomed, float side) {
         auto image = ImageObject::createSized(zoomed, picture, 300, 420);
         image->x = side * 160;
         image->rotation = side * 12;
       }},
  };
  for (const Case& c : cases) {
    Resources resources{PENNYRISE_RESOURCE_DIR};
    HeadlessCanvas canvas(kSide, kSide);
    HeadlessCanvas exactCanvas(kSide, kSide);
    StageRenderer renderer(canvas.renderer(), resources);
    StageRenderer exact(exactCanvas.renderer(), resources);
    exact.keepUnchanged = false;  // every frame from the triangles
    auto stage = Group::create();
    auto zoomed = Group::create(stage.get());
    zoomed->x = kSide / 2.0f;
    zoomed->y = kSide / 2.0f;
    c.make(zoomed.get(), -1);
    c.make(zoomed.get(), 1);
    const Viewport vp{1, 0, 0, kSide, kSide};
    renderer.draw(*stage, vp);
    std::vector<int> framesNotAllFromCopies;
    for (int frame = 1; frame <= 40; ++frame) {
      zoomed->setScale(1 + 0.02f * static_cast<float>(frame));  // 1.02 to 1.8: four fixed scales
      const long draws0 = renderer.steppedDraws();
      renderer.draw(*stage, vp);
      exact.draw(*stage, vp);
      if (frame > 2 && renderer.steppedDraws() - draws0 != 2) {
        framesNotAllFromCopies.push_back(frame);
      }
      // A copy of another step stands in at the object's place and size: only pixels along the
      // edges differ from the exact frame.
      long differing = 0;
      for (int y = 0; y < kSide; y += 2) {
        for (int x = 0; x < kSide; x += 2) {
          const Color a = canvas.pixel(x, y);
          const Color b = exactCanvas.pixel(x, y);
          const float most =
              std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
          if (most > 0.1f) ++differing;
        }
      }
      EXPECT_LT(differing, kSide * kSide / 4 / 100)
          << c.what << ", frame " << frame << ": over 1 % differs";
    }
    EXPECT_EQ(framesNotAllFromCopies, std::vector<int>{})
        << c.what << ": frames that drew one exact";
    EXPECT_GT(renderer.steppedCopiesMade(), 4) << c.what << ": copies made at the new steps";
  }
}

// A zoom that comes to rest makes the objects' copies at their resting size while the copies at
// fixed scales are still kept for the zoom going on. Those the rest does not draw make room for
// them, the least recently drawn first: the rest holds no more copies than the moving zoom did
// (with a copy it was making), where keeping them all would add the picture's copy and the
// shapes' own, and it still keeps some for the zoom going on.
TEST(FinishedCopies, AZoomAtRestHoldsNoMoreCopiesThanWhileItMoved) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("zoom_rest_" + std::to_string(getpid()) + ".png");
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 150, 120, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(picture, nullptr);
  SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, 200, 90, 40, 220));
  ASSERT_EQ(IMG_SavePNG(picture, file.string().c_str()), 0);
  SDL_FreeSurface(picture);
  constexpr int kSide = 700;
  Resources resources{PENNYRISE_RESOURCE_DIR};
  HeadlessCanvas canvas(kSide, kSide);
  StageRenderer renderer(canvas.renderer(), resources);
  auto stage = Group::create();
  stage->measurer = &resources;
  auto zoomed = Group::create(stage.get());
  zoomed->x = 10;
  zoomed->y = 10;
  for (int i = 0; i < 6; ++i) {
    auto shape = RoundedRectShape::create(zoomed.get(), 40 + 60 * static_cast<float>(i % 3),
                                          40 + 60 * static_cast<float>(i / 3), 50, 30, 8);
    shape->rotation = 20;
  }
  ImageObject::create(zoomed.get(), file.string(), 90, 220);
  const Viewport vp{1, 0, 0, kSide, kSide};
  for (int i = 0; i < 3; ++i) renderer.draw(*stage, vp);
  std::size_t moving = 0;
  for (int i = 1; i <= 24; ++i) {
    zoomed->setScale(1 + 0.06f * static_cast<float>(i));  // to 2.44: five fixed scales
    renderer.draw(*stage, vp);
    moving = std::max(moving, renderer.cachedCopyBytes());
  }
  ASSERT_GT(renderer.steppedDraws(), 0) << "the shapes drawn from copies at fixed scales";
  const long madeWhileMoving = renderer.scaledCopiesMade();
  std::size_t resting = 0;
  for (int frame = 0; frame < 10; ++frame) {  // the picture and the shapes copied exact
    renderer.draw(*stage, vp);
    resting = std::max(resting, renderer.cachedCopyBytes());
  }
  std::filesystem::remove(file);
  EXPECT_GT(renderer.scaledCopiesMade(), madeWhileMoving) << "the picture copied at its rest";
  const std::size_t pictureCopy = std::size_t{366} * 293 * 4;  // 150 x 120 at 2.44
  EXPECT_LT(resting, moving + pictureCopy)
      << "copies held at rest; the most while moving " << moving;
  EXPECT_TRUE(renderer.holdsSteppedCopies()) << "some kept for the zoom going on";
}

// A shape kept as a finished copy at rest, given a new size once (a wheel's first notch): that
// frame draws the copy scaled in its place instead of the triangles, asks for the next frame,
// and the next frame is exact, the pixels of a renderer that draws every frame from triangles.
TEST(FinishedCopies, AFirstNewSizeAfterARestIsDrawnFromTheRestingCopyThenExact) {
  constexpr int kSide = 400;
  Resources resources{PENNYRISE_RESOURCE_DIR};
  HeadlessCanvas canvas(kSide, kSide);
  HeadlessCanvas exactCanvas(kSide, kSide);
  StageRenderer renderer(canvas.renderer(), resources);
  StageRenderer exact(exactCanvas.renderer(), resources);
  exact.keepUnchanged = false;
  auto stage = Group::create();
  auto zoomed = Group::create(stage.get());
  zoomed->x = 150;
  zoomed->y = 180;
  auto shape = RoundedRectShape::create(zoomed.get(), 20, 10, 160, 90, 14);
  shape->rotation = 25;
  shape->setFillColor({0.2f, 0.5f, 0.9f, 0.8f});
  shape->strokeWidth = 3;
  shape->setStrokeColor({0.9f, 0.3f, 0.1f, 1});
  const Viewport vp{1, 0, 0, kSide, kSide};
  const auto differing = [&] {
    long found = 0;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const Color a = canvas.pixel(x, y);
        const Color b = exactCanvas.pixel(x, y);
        if (std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}) > 0.02f) {
          ++found;
        }
      }
    }
    return found;
  };
  const auto frame = [&] {
    renderer.draw(*stage, vp);
    exact.draw(*stage, vp);
  };
  for (int i = 0; i < 4; ++i) frame();
  ASSERT_EQ(renderer.finishedCopiesMade(), 1) << "kept at rest";
  ASSERT_FALSE(renderer.wantsSharpFrame());

  zoomed->setScale(1.1f);
  frame();
  const long standIn = differing();
  EXPECT_GT(standIn, 0) << "drawn from the resting copy, scaled";
  EXPECT_LT(standIn, kSide * kSide / 100) << "the copy in the shape's place and size";
  EXPECT_TRUE(renderer.wantsSharpFrame()) << "a frame to draw it exact";
  frame();
  EXPECT_EQ(differing(), 0) << "exact in the frame after";
  EXPECT_FALSE(renderer.wantsSharpFrame());
}

}  // namespace
}  // namespace eng
