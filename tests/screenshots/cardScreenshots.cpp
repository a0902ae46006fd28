// Pictures of the info card and of a zoomed diagram, drawn by the headless harness:
//   screenshots card OUT_DIR [SCALE]
// For each content size: card-<W>x<H>.png (the salary picture tapped on the model screen's
// diagram at year 10, the card slid in) and zoom-<W>x<H>.png (the diagram pinched to about
// twice its resting scale over the salary picture).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/workspace/onTapManager.h"
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/workspace/fullApp.h"

namespace fs = std::filesystem;

int screenshots::cardScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    eng::HeadlessOptions options;
    options.width = w;
    options.height = h;
    options.environment = "simulator";  // the phone build: the card shows at once, pinches
    app::testing::fullApp full(options);
    app::appContext& ctx = full.ctx();
    app::visualManagerModule& diagram = *ctx.visualManager;
    diagram.showEverything(true);
    diagram.updateVisual("10");
    diagram.onTapInfoAllowed = true;
    ctx.zoomModule->toggleSensor(true);
    full.engine().input().setMultitouch(true);
    full.app().advance(600);
    const std::string tag = eng::sizeTag(w, h);

    full.tap("salary.image");
    full.app().advance(400);
    ok &= full.app().capturePNG(out / ("card-" + tag + ".png"), scale);
    ctx.onTapManager->hide();
    full.app().advance(400);

    const eng::Point c = eng::HeadlessApp::centreOf(*full.find("salary.image"));
    const float d = 0.05f * static_cast<float>(w);
    full.app().pinch({c.x - d, c.y}, {c.x + d, c.y}, {c.x - 2 * d, c.y}, {c.x + 2 * d, c.y}, 10);
    full.app().advance(100);
    ok &= full.app().capturePNG(out / ("zoom-" + tag + ".png"), scale);
  }
  return ok ? 0 : 1;
}
