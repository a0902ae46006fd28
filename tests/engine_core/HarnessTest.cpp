// The headless harness: an app entry runs, the test drives it by content points and reads
// the tree, the recorded services, the log and captured pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Viewport.h"
#include "engine/testing/HeadlessApp.h"

namespace eng {
namespace {

// A tiny app: a red button with a label that opens an address when released over it, a
// draggable square, and a key handler for "back".
void tinyApp(Engine& engine) {
  logLine("tiny app started");
  auto button = RectShape::create(&engine.stage(), 100, 100, 120, 60);
  button->name = "button";
  button->setFillColor({1, 0, 0, 1});
  // Placed on the button's centre and created after it, so the label lies on top. It gets no
  // listener of its own, which is why a tap on the text reaches the button below.
  auto label = TextObject::create(&engine.stage(), "AGREE & CONTINUE", 100, 100,
                                  "RobotoCondensed-Regular", 14);
  button->addTouchListener([&engine](TouchEvent& e) {
    // Opening on the release alone gives one address per tap, although the listener reports every
    // phase as handled.
    if (e.phase == TouchPhase::Ended) engine.services().openURL("https://example.org/terms");
    return true;
  });
  auto square = RectShape::create(&engine.stage(), 100, 300, 40, 40);
  square->name = "square";
  // A raw pointer is captured because a shared_ptr held by the square's own listener would keep
  // the square alive in a cycle.
  square->addTouchListener([&engine, s = square.get()](TouchEvent& e) {
    // With the focus taken at the start, later moves go to the square even when a step lands
    // outside its 40-unit box.
    if (e.phase == TouchPhase::Began) engine.input().setFocus(s, e.id);
    if (e.phase == TouchPhase::Moved) {
      s->x = e.pos.x;
      s->y = e.pos.y;
    }
    return true;
  });
  engine.input().addKeyListener([&engine](const KeyEvent& k) {
    if (k.name != "back") return false;
    // Both phases are claimed but the alert waits for the release, so one full press shows one
    // alert.
    if (k.phase == KeyPhase::Up) {
      engine.services().showAlert({"Leave?", "Really leave?", {"Yes", "No"}});
    }
    return true;
  });
}

TEST(HarnessTest, DrivesAnAppByContentPoints) {
  std::filesystem::path docs;
  {
    // The inner scope ends the app's life before the last check, which looks for the folder after
    // the destructor has run.
    HeadlessApp app(tinyApp, {.width = 200, .height = 400});
    docs = app.documentsDir();
    EXPECT_TRUE(std::filesystem::is_directory(docs));
    EXPECT_TRUE(app.log().contains("tiny app started")) << "the log covers the start-up";

    TextObject* label = app.findText("AGREE & CONTINUE");
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->width(), 0) << "measured with the shipped font";
    EXPECT_TRUE(app.tapOn(label));
    // A failed lookup must make tapOn answer false, and the count of one address below shows that
    // it pressed nothing.
    EXPECT_FALSE(app.tapOn(app.findText("no such text")));
    ASSERT_EQ(app.openedURLs().size(), 1u) << "the label lets the touch through to the button";
    EXPECT_EQ(app.openedURLs()[0], "https://example.org/terms");

    DisplayObject* square = app.find("square");
    ASSERT_NE(square, nullptr);
    app.drag(HeadlessApp::centreOf(*square), {150, 350}, 5);
    // Exact comparison works because the listener copies the touch position into x and y, and the
    // drag's last point is the whole-numbered target.
    EXPECT_EQ(HeadlessApp::centreOf(*square).x, 150);
    EXPECT_EQ(HeadlessApp::centreOf(*square).y, 350);

    EXPECT_TRUE(app.pressKey("back"));
    EXPECT_FALSE(app.pressKey("x"));
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0].title, "Leave?");

    const double t0 = app.now();
    app.advance(100);
    EXPECT_NEAR(app.now() - t0, 100, 1e-9);
    bool fired = false;
    // Due 250 ms from here. The first wait gives up after 200 ms with the timer still pending; the
    // second needs about 50 ms more, so it succeeds well within its own 200.
    app.engine().timers().after(250, [&] { fired = true; });
    EXPECT_FALSE(app.advanceUntil([&] { return fired; }, 200));
    EXPECT_TRUE(app.advanceUntil([&] { return fired; }, 200));
    // The 100 ms advance plus the 250 ms delay, with one frame of slack because the timer may come
    // due between two frames.
    EXPECT_LE(app.now() - t0, 100 + 250 + HeadlessApp::kFrameMs + 1e-9);
  }
  EXPECT_FALSE(std::filesystem::exists(docs)) << "the temporary documents folder is removed";
}

TEST(HarnessTest, CapturesPixelsAndPNGs) {
  HeadlessApp app(tinyApp, {.width = 200, .height = 400});
  // The button spans x 40 to 160 and y 70 to 130, so this point is 20 units in from its left edge
  // and 10 from its top, above the line of text.
  const Color inside = app.pixelAt({60, 80});  // on the button, off the label
  EXPECT_NEAR(inside.r, 1, 0.02);
  EXPECT_NEAR(inside.g, 0, 0.02);
  app.find("button")->alpha = 0.5f;
  // At half alpha over white, red is 0.5 * 1 + 0.5 * 1 = 1 and green is 0.5 * 0 + 0.5 * 1 = 0.5.
  const Color half = app.pixelAt({60, 80});
  EXPECT_NEAR(half.r, 1, 0.03) << "red over the white clear colour keeps its red";
  EXPECT_NEAR(half.g, 0.5, 0.03) << "half of the white shows through";

  const auto file = app.documentsDir() / "shot.png";
  ASSERT_TRUE(app.capturePNG(file, 2));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  EXPECT_FALSE(app.engine().needsRedraw());
}

TEST(HarnessTest, GivenDocumentsFolderIsKept) {
  const auto dir = std::filesystem::temp_directory_path() / "pennyrise-harness-given";
  // Clears what an interrupted run may have left, so the folder found at the end must have been
  // made during the app's lifetime.
  std::filesystem::remove_all(dir);
  {
    HeadlessApp app({}, {.documents = dir});
    EXPECT_EQ(app.services().documentsDir(), dir);
    EXPECT_EQ(app.services().platformName(), "headless");
    EXPECT_EQ(app.services().environment(), "device");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  std::filesystem::remove_all(dir);
}

// A label zoomed by a transition is drawn scaled while it moves; when the transition ends the
// engine asks for one more frame, in which the label is rasterised sharp at its final size.
TEST(HarnessTest, AZoomEndsWithASharpFrame) {
  HeadlessApp app{{}, {.width = 400, .height = 300}};
  auto label = TextObject::create(&app.stage(), "Salary", 200, 150, "RobotoCondensed-Regular", 20);
  HeadlessCanvas canvas(400, 300);
  const Viewport vp{1, 0, 0, 400, 300};
  // Time moves first and the drawing follows, so each drawn frame shows the transition's latest
  // step.
  auto drawFrame = [&] {
    app.frames(1);
    app.engine().draw(canvas.renderer(), vp);
  };
  // Draws the label once at scale 1, before the zoom begins to enlarge it.
  drawFrame();
  TransitionOptions zoom;
  zoom.time = 500;
  zoom.xScale = 4;
  zoom.yScale = 4;
  app.engine().transitions().to(label, zoom);
  while (app.engine().isAnimating()) drawFrame();
  EXPECT_TRUE(app.engine().needsRedraw()) << "the last zoom frame showed the label scaled";
  app.engine().draw(canvas.renderer(), vp);
  EXPECT_FALSE(app.engine().needsRedraw()) << "sharp now: nothing more to draw";
  const long drawn = app.engine().framesDrawn();
  app.engine().draw(nullptr, vp);
  EXPECT_EQ(app.engine().framesDrawn(), drawn) << "no renderer, no frame";
  app.engine().draw(canvas.renderer(), vp);
  EXPECT_EQ(app.engine().framesDrawn(), drawn + 1) << "every draw counts, even one of nothing";
  // The canvas is declared after the app and is destroyed before it, so the engine lets go of the
  // renderer while that still exists.
  app.engine().releaseRenderer();
}

}  // namespace
}  // namespace eng
