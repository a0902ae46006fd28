// The app drawn frame by frame as a window draws it, redrawing only what changed, must look
// exactly as the same frames redrawn whole: the opening screens and every scene of the story are
// compared pixel for pixel, and most of the output is left alone from frame to frame.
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

// Two renderers drawing the app's stage after every frame: one redrawing what changed into
// its canvas, the other redrawing its canvas whole.
struct twoRenderers {
  explicit twoRenderers(eng::HeadlessApp& app) : app_(app) {
    partial.clearColor = whole.clearColor = {1, 1, 1, 1};
    whole.redrawChangesOnly = false;
    app.setAfterFrame([this] {
      const eng::Viewport vp{1, 0, 0, kW, kH};
      partial.draw(app_.stage(), vp);
      whole.draw(app_.stage(), vp);
      redrawn += static_cast<double>(partial.lastRedrawnArea()) / (kW * kH);
      ++frames;
    });
  }
  ~twoRenderers() { app_.setAfterFrame({}); }
  twoRenderers(const twoRenderers&) = delete;
  twoRenderers& operator=(const twoRenderers&) = delete;

  std::string difference() const {
    return firstDifference(partialCanvas.surface(), wholeCanvas.surface());
  }
  double redrawnShare() const { return frames > 0 ? redrawn / static_cast<double>(frames) : 1; }

  eng::HeadlessApp& app_;
  eng::HeadlessCanvas partialCanvas{kW, kH};
  eng::HeadlessCanvas wholeCanvas{kW, kH};
  eng::StageRenderer partial{partialCanvas.renderer(), app_.engine().resources()};
  eng::StageRenderer whole{wholeCanvas.renderer(), app_.engine().resources()};
  double redrawn = 0;
  long frames = 0;
};

TEST(PartialRedrawWalkTest, TheOpeningScreensLookAsWholeRedraws) {
  testing::wholeApp app({.width = kW, .height = kH}, /*toMenu=*/false);
  twoRenderers draw(app.app());
  app.app().advance(500);
  ASSERT_EQ(app.app().scenes().currentScene(), "quoteScene");
  // The quotation's bar fills and its texts fade in and out, then the terms come.
  for (int second = 1; second <= 12; ++second) {
    app.app().advance(1000);
    EXPECT_EQ(draw.difference(), "")
        << "after " << second << " s on " << app.app().scenes().currentScene();
  }
  EXPECT_LT(draw.redrawnShare(), 0.5) << "share of the output redrawn a frame";
}

TEST(PartialRedrawWalkTest, EveryStorySceneLooksAsAWholeRedraw) {
  storyApp app({.width = kW, .height = kH});
  twoRenderers draw(app.app());
  app.enterStory();
  for (int guard = 0; guard < 30; ++guard) {
    const std::string name = app.current();
    EXPECT_EQ(draw.difference(), "") << name;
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
  EXPECT_EQ(draw.difference(), "") << "main menu";
  EXPECT_LT(draw.redrawnShare(), 0.5) << "share of the output redrawn a frame";
}

}  // namespace
}  // namespace app
