// The app drawn frame by frame as a window draws it, redrawing only what changed, must look
// exactly as the same frames redrawn whole: the opening screens and every scene of the story are
// compared pixel for pixel, and most of the output is left alone from frame to frame. On the
// software renderer and on OpenGL (a real window, label `window`), which keeps the frame in a
// texture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/StageRenderer.h"
#include "engine/scenes/SceneManager.h"
#include "storyApp.h"
#include "tests/engine_display/TestCanvas.h"

namespace app {
namespace {

using testing::storyApp;

constexpr int kW = 540;
constexpr int kH = 960;

// Two renderers drawing the app's stage after every frame: one redrawing what changed into
// its canvas, the other redrawing its canvas whole.
struct twoRenderers {
  twoRenderers(eng::HeadlessApp& app, eng::CanvasKind kind)
      : app_(app), partialCanvas(kind, kW, kH), wholeCanvas(kind, kW, kH) {
    partial.clearColor = whole.clearColor = {1, 1, 1, 1};
    whole.redrawChangesOnly = false;
    app.setAfterFrame([this] {
      const eng::Viewport vp{1, 0, 0, kW, kH};
      // The frame before is shown first (read back meanwhile, as a window would have it).
      partialCanvas.present();
      wholeCanvas.present();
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
    return eng::firstDifference(partialCanvas.pixels(), wholeCanvas.pixels(), kW);
  }
  double redrawnShare() const { return frames > 0 ? redrawn / static_cast<double>(frames) : 1; }

  eng::HeadlessApp& app_;
  eng::TestCanvas partialCanvas;
  eng::TestCanvas wholeCanvas;
  eng::StageRenderer partial{partialCanvas.renderer(), app_.engine().resources()};
  eng::StageRenderer whole{wholeCanvas.renderer(), app_.engine().resources()};
  double redrawn = 0;
  long frames = 0;
};

void walkTheOpeningScreens(eng::CanvasKind kind) {
  testing::wholeApp app({.width = kW, .height = kH}, /*toMenu=*/false);
  twoRenderers draw(app.app(), kind);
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

void walkTheStory(eng::CanvasKind kind) {
  storyApp app({.width = kW, .height = kH});
  twoRenderers draw(app.app(), kind);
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

TEST(PartialRedrawWalkTest, TheOpeningScreensLookAsWholeRedraws) {
  walkTheOpeningScreens(eng::CanvasKind::Software);
}

TEST(PartialRedrawWalkTest, EveryStorySceneLooksAsAWholeRedraw) {
  walkTheStory(eng::CanvasKind::Software);
}

// OpenGL needs a display: label `story_window`.
class PartialRedrawWalkOnOpenGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const eng::TestCanvas probe(eng::CanvasKind::OpenGl, 1, 1);
    if (!probe.ok()) GTEST_SKIP() << probe.error();
  }
};

TEST_F(PartialRedrawWalkOnOpenGlTest, TheOpeningScreensLookAsWholeRedraws) {
  walkTheOpeningScreens(eng::CanvasKind::OpenGl);
}

TEST_F(PartialRedrawWalkOnOpenGlTest, EveryStorySceneLooksAsAWholeRedraw) {
  walkTheStory(eng::CanvasKind::OpenGl);
}

}  // namespace
}  // namespace app
