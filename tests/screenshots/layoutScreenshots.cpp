// Pictures of every story scene and of the model screen after a run, at one size, for looking
// at a layout by eye:
//   screenshots layout OUT_DIR WIDTHxHEIGHT [phone]
// writes <scene>-<W>x<H>.png (scale 0.5) and model-run-<W>x<H>.png into OUT_DIR.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/testing/ScreenshotArgs.h"
#include "tests/layout/layoutWalk.h"
#include "tests/screenshots/screenshotSets.h"

namespace fs = std::filesystem;

// Captures two separate app instances built from the same options: one walks the story scene by
// scene, the other goes from the menu to the model screen. There it passes the help tour, plays a
// run, shows the largest values and opens the sliders. A failed capture does not stop the walk but
// turns the exit code to 1.
int screenshots::layoutScreenshots(int argc, char** argv) {
  int w = 0;
  int h = 0;
  if (argc < 3 || std::sscanf(argv[2], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
    std::fprintf(stderr, "usage: %s OUT_DIR WIDTHxHEIGHT [phone]\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  const std::string size = eng::sizeTag(w, h);
  eng::HeadlessOptions options{.width = w, .height = h};
  if (argc > 3 && std::string(argv[3]) == "phone") options.environment = "simulator";
  bool ok = true;
  {
    app::testing::storyApp story(options);
    story.enterStory();
    // The cap of 30 ends the walk even if no scene of kind last turns up.
    for (int guard = 0; guard < 30 && story.scene() != nullptr; ++guard) {
      const std::string scene = story.current();
      ok &= story.app().capturePNG(out / (scene + "-" + size + ".png"), 0.5f);
      if (story.scene()->row().kind == app::storyKind::last) break;
      // A play scene is left by letting its run finish, the others by the next button.
      if (story.scene()->row().kind == app::storyKind::play) {
        story.playToEnd();
      } else {
        story.next();
      }
    }
  }
  app::testing::storyApp model(options);
  eng::HeadlessApp& app = model.app();
  app.tapOn(app.find("modelButton"));
  app.advance(700);
  ok &= app.capturePNG(out / ("model-help1-" + size + ".png"), 0.5f);
  for (int page = 1; page <= 4; ++page) {
    // Pages 1 to 3 have the chevron; page 4 is closed with "gotIt".
    app.tapOn(app.find(page < 4 ? "nextChevron" : "gotIt"));
    app.advance(700);
  }
  app::simControllerModule& sim = *model.ctx().simController;
  app.tapOn(sim.playIcon);
  app.advance(100);
  app.advanceUntil([&] { return !sim.isSimRunning(); }, 3000);
  app.advance(700);
  ok &= app.capturePNG(out / ("model-run-" + size + ".png"), 0.5f);
  for (auto& [key, visual] : model.ctx().visualManager->list) {
    // The list also holds visuals without a value; the cast skips them.
    if (auto* v = dynamic_cast<app::variableVisual*>(visual.get()))
      v->showValue(v->baselineMaxValue);
  }
  app.advance(50);
  ok &= app.capturePNG(out / ("model-max-" + size + ".png"), 0.5f);
  // Replaces the maxima before the slider picture is taken.
  model.ctx().visualManager->updateVisual("defaults");
  app.advance(50);
  app.tapOn(sim.slidersIcon);
  app.advance(700);
  ok &= app.capturePNG(out / ("model-sliders-" + size + ".png"), 0.5f);
  return ok ? 0 : 1;
}
