// Writes pictures of five story scenes, drawn by the headless harness, into a folder:
//   screenshots story OUT_DIR [SCALE]
// SCALE is pixels per content unit (default 0.5, which keeps the committed pictures small).
// At 1080x1920, as story-<scene>-1080x1920.png: scene2, scene6, scene10 (the first run's end beside
// the graphs), scene19 and scene23.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/story/storyApp.h"

namespace fs = std::filesystem;

int screenshots::storyScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  app::testing::storyApp story({.width = 1080, .height = 1920});
  story.enterStory();
  bool ok = true;
  for (const char* scene : {"scene2", "scene6", "scene10", "scene19", "scene23"}) {
    story.walkTo(scene);
    story.app().advance(600);
    ok &= story.current() == scene &&
          story.app().capturePNG(out / ("story-" + std::string(scene) + "-1080x1920.png"), scale);
  }
  return ok ? 0 : 1;
}
