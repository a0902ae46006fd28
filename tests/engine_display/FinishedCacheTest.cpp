// Finished copies on the software renderer: an object kept as a texture once it rests, and not
// read back again and again while it keeps changing with a frame of rest between changes (as a
// diagram under the mouse wheel, notch after notch).
#include <gtest/gtest.h>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"

namespace eng {
namespace {

TEST(FinishedCopies, AnObjectThatKeepsChangingIsNotKeptAfterEveryPause) {
  Resources resources{PENNYRISE_RESOURCE_DIR};
  HeadlessCanvas canvas(300, 300);
  StageRenderer renderer(canvas.renderer(), resources);
  auto stage = Group::create();
  stage->measurer = &resources;
  auto shape = RoundedRectShape::create(stage.get(), 150, 150, 80, 40, 10);
  shape->rotation = 20;
  const Viewport vp{1, 0, 0, 300, 300};
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) renderer.draw(*stage, vp);
  };
  frames(3);
  const long atFirst = renderer.finishedCopiesMade();
  EXPECT_EQ(atFirst, 1) << "kept once it rested";

  // Zoomed by a step every other frame for 60 frames: kept at the first pauses only.
  for (int step = 0; step < 30; ++step) {
    shape->xScale = shape->yScale = 1 + 0.02f * static_cast<float>(step + 1);
    frames(2);
  }
  const long whileZooming = renderer.finishedCopiesMade() - atFirst;
  EXPECT_LE(whileZooming, 6) << "a copy at every pause would be 30";

  // At rest again it is kept once it has stayed for its patience, then copied as before.
  frames(40);
  EXPECT_EQ(renderer.finishedCopiesMade() - atFirst - whileZooming, 1);
  // Moved only: the same copy, at its new place.
  shape->x += 7;
  frames(5);
  EXPECT_EQ(renderer.finishedCopiesMade() - atFirst - whileZooming, 1);
}

}  // namespace
}  // namespace eng
