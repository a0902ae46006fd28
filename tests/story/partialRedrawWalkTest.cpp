// The whole story drawn frame by frame as a window draws it, redrawing only what changed, must
// look exactly as the same frames redrawn whole: every scene is compared pixel for pixel, and
// over the walk most of the output is left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"
#include "storyApp.h"

namespace app {
namespace {

using testing::storyApp;

constexpr int kW = 540;
constexpr int kH = 960;

// The first row and column where two canvases differ, or "" when they are alike.
std::string firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
  for (int y = 0; y < kH; ++y) {
    const auto* ra =
        static_cast<const Uint32*>(a->pixels) + static_cast<ptrdiff_t>(y) * (a->pitch / 4);
    const auto* rb =
        static_cast<const Uint32*>(b->pixels) + static_cast<ptrdiff_t>(y) * (b->pitch / 4);
    for (int x = 0; x < kW; ++x) {
      if (ra[x] != rb[x]) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return "";
}

TEST(PartialRedrawWalkTest, EveryStorySceneLooksAsAWholeRedraw) {
  storyApp app({.width = kW, .height = kH});
  eng::HeadlessCanvas partialCanvas(kW, kH);
  eng::HeadlessCanvas wholeCanvas(kW, kH);
  eng::Resources& resources = app.app().engine().resources();
  eng::StageRenderer partial(partialCanvas.renderer(), resources);
  eng::StageRenderer whole(wholeCanvas.renderer(), resources);
  partial.clearColor = whole.clearColor = {1, 1, 1, 1};
  whole.redrawChangesOnly = false;
  const eng::Viewport vp{1, 0, 0, kW, kH};
  double redrawn = 0;
  long frames = 0;
  app.app().setAfterFrame([&] {
    partial.draw(app.app().stage(), vp);
    whole.draw(app.app().stage(), vp);
    redrawn += static_cast<double>(partial.lastRedrawnArea()) / (kW * kH);
    ++frames;
  });

  app.enterStory();
  for (int guard = 0; guard < 30; ++guard) {
    const std::string name = app.current();
    EXPECT_EQ(firstDifference(partialCanvas.surface(), wholeCanvas.surface()), "") << name;
    if (name == "scene23") break;
    if (app.scene() != nullptr && app.scene()->row().kind == storyKind::play) {
      app.playToEnd();
    } else {
      app.next();
    }
  }
  ASSERT_EQ(app.current(), "scene23");
  ASSERT_TRUE(app.tapInScene("tickButton"));
  EXPECT_EQ(app.current(), "mainMenu");
  EXPECT_EQ(firstDifference(partialCanvas.surface(), wholeCanvas.surface()), "") << "main menu";
  app.app().setAfterFrame({});
  ASSERT_GT(frames, 0);
  EXPECT_LT(redrawn / static_cast<double>(frames), 0.5) << "share of the output redrawn a frame";
}

}  // namespace
}  // namespace app
