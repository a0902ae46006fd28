// Writes pictures of the graph panel, drawn by the headless harness, into a folder:
//   screenshots graph OUT_DIR [SCALE]
// For each content size: graphs-salaryPrice-<size>.png (the panel in, the story's baseline and a
// run with 8 % inflation drawn, a finger reading out year 6.5) and
// graphs-purchasingPower-<size>.png (the other tab, at rest after the run),
// graphs-compare-<size>.png (a run with 4 % inflation against the run of the defaults, made
// the baseline) and graphs-table-<size>.png (the same two runs in the table tab).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/workspace/graphTestApp.h"

namespace fs = std::filesystem;

int screenshots::graphScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    const std::string tag = eng::sizeTag(w, h);
    app::testing::graphTestApp t({.width = w, .height = h, .firstSimDone = true});
    auto& g = t.graphs();
    t.diagram().showEverything(true);
    t.diagram().graphShown();
    g.removeRunPlot();
    t.drawWholeRun();
    g.toggleVisibility(true);
    g.show();
    t.app->advance(600);
    const auto& plot = g.plotGroups.at("salaryPrice");
    const eng::Point at = plot.group->localToContent(
        {static_cast<float>(6.6 * plot.xAxisScale), -0.5f * g.graphInfra.yAxisLength});
    t.app->touchBegan(at);
    t.app->advance(20);
    ok &= t.app->capturePNG(out / ("graphs-salaryPrice-" + tag + ".png"), scale);
    t.app->touchEnded(at);
    t.app->advance(20);
    g.showThisPlot("purchasingPower");
    t.app->advance(20);
    ok &= t.app->capturePNG(out / ("graphs-purchasingPower-" + tag + ".png"), scale);

    // A comparison of two runs: the defaults made the baseline, then a run with 4 % inflation.
    auto& sim = t.full->sim();
    g.showThisPlot("salaryPrice");
    sim.playClicked();
    t.app->advanceUntil([&] { return !sim.isSimRunning(); }, 3000);
    sim.compareWithThisRun();
    sim.newValues["annualInflation"] = 4;
    sim.applyNewValues();
    sim.playClicked();
    t.app->advanceUntil([&] { return !sim.isSimRunning(); }, 3000);
    t.app->advance(20);
    ok &= t.app->capturePNG(out / ("graphs-compare-" + tag + ".png"), scale);
    g.showThisPlot(app::graphManagerModule::kRunTableKey);
    t.app->advance(20);
    ok &= t.app->capturePNG(out / ("graphs-table-" + tag + ".png"), scale);
  }
  return ok ? 0 : 1;
}
