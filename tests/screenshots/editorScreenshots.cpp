// Pictures of the layout editor, drawn by the headless harness:
//   screenshots editor OUT_DIR [SCALE]
// For each content size: editor-<W>x<H>.png, the developer build's view of the model diagram
// with the grid overlay, the salary and price pictures selected and the last touch's layout
// coordinates shown.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/workspace/visualEditor.h"
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/workspace/fullApp.h"

namespace fs = std::filesystem;

int screenshots::editorScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    eng::HeadlessOptions options;
    options.width = w;
    options.height = h;
    app::testing::fullApp full(options, true, [](app::appContext& ctx) {
      ctx.visualEditor = std::make_shared<app::visualEditorModule>(
          ctx, app::layoutEditorSwitches{.editorEnabled = true, .gridOverlay = true});
    });
    app::appContext& ctx = full.ctx();
    app::visualManagerModule& diagram = *ctx.visualManager;
    diagram.showEverything(true);
    diagram.updateVisual("10");
    ctx.zoomModule->toggleSensor(true);
    full.app().advance(600);
    const std::string tag = eng::sizeTag(w, h);

    full.app().key(app::visualEditorModule::kAddKey, eng::KeyPhase::Down);
    for (const char* name : {"salary.image", "price.image"}) {
      const eng::Point p = eng::HeadlessApp::centreOf(*full.find(name));
      full.app().touchBegan(p);
      full.app().touchEnded(p);
    }
    full.app().key(app::visualEditorModule::kAddKey, eng::KeyPhase::Up);
    full.app().advance(100);
    ok &= full.app().capturePNG(out / ("editor-" + tag + ".png"), scale);
  }
  return ok ? 0 : 1;
}
