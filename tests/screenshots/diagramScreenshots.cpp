// Pictures of the model diagram, drawn by the headless harness:
//   screenshots diagram OUT_DIR [SCALE]
// For each content size (540x960, 1080x1920, 1536x2048, and 2048x2732 for the largest size
// class), the diagram with the values of the default run at year 10 and every label switched
// on: diagram-rest-<W>x<H>.png at its resting scale (the flows' labels faded out, as they show
// only when zoomed in), diagram-<W>x<H>.png with the labels faded as at a zoom of 1.4, so
// every label shows.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/workspace/visualManager.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/workspace/fullApp.h"

namespace fs = std::filesystem;

int screenshots::diagramScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] :
       {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}, std::pair{2048, 2732}}) {
    app::testing::fullApp full({.width = w, .height = h});
    app::visualManagerModule& diagram = *full.ctx().visualManager;
    diagram.showEverything(true);
    diagram.toggleLabels(true);
    diagram.updateVisual("10");
    full.app().advance(100);
    const std::string tag = eng::sizeTag(w, h);
    ok &= full.app().capturePNG(out / ("diagram-rest-" + tag + ".png"), scale);
    // Zoomed in far enough for the flows' labels too.
    diagram.updateAlpha(1.4f);
    full.app().advance(100);
    ok &= full.app().capturePNG(out / ("diagram-" + tag + ".png"), scale);
  }
  return ok ? 0 : 1;
}
