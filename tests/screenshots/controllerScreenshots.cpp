// Pictures of the control row and the slider panel on the whole app, for the docs:
//   screenshots controller OUT_DIR [SCALE]
// For each content size: controls-WxH.png (the diagram and the control row half-way through a
// playback, graphs open) and sliders-WxH.png (the slider panel open with the defaults).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/workspace/fullApp.h"

namespace fs = std::filesystem;

int screenshots::controllerScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    const std::string tag = eng::sizeTag(w, h);
    app::testing::fullApp full({.width = w, .height = h, .environment = "simulator"});
    app::simControllerModule& sim = full.sim();
    full.app().advance(600);  // the graph panel has parked itself out of sight
    full.ctx().visualManager->showEverything(true);
    sim.showUI(true);
    sim.onPlayTouch();
    full.app().advanceUntil([&] { return sim.simTime >= 5.25; }, 2000);
    sim.onPauseTouch();
    full.tap("showGraphIcon");
    full.app().advance(1000);
    ok &= full.app().capturePNG(out / ("controls-" + tag + ".png"), scale);
    sim.onResetTouch();
    sim.hideGraph();
    full.app().advance(600);
    sim.onSlidersTouch();
    full.app().advance(600);
    ok &= full.app().capturePNG(out / ("sliders-" + tag + ".png"), scale);
  }
  return ok ? 0 : 1;
}
