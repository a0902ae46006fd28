// Writes pictures of the hub screens, drawn by the headless harness, into a folder:
//   screenshots screens OUT_DIR [SCALE]
// SCALE is pixels per content unit (default 0.5, which keeps the committed pictures small).
// For each content size: menu.png, about.png (the about overlay), info.png, limitations.png
// and contact.png; help.png (the tour's first page over the model screen), model.png (the
// model screen at rest), model-run.png (a run half-way with the graphs up), model-card.png (an
// info card) and model-sliders.png (the slider panel).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "engine/scenes/SceneManager.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screens/wholeApp.h"
#include "tests/screenshots/screenshotSets.h"

namespace fs = std::filesystem;

int screenshots::screensScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    const std::string tag = "-" + eng::sizeTag(w, h) + ".png";
    app::testing::wholeApp whole({.width = w, .height = h});
    eng::HeadlessApp& app = whole.app();
    app.advance(600);
    ok &= app.capturePNG(out / ("menu" + tag), scale);
    eng::DisplayObject* badge = app.find("appNameBadge");
    if (badge != nullptr) {
      app.tap({static_cast<float>(w) / 2, badge->contentBounds().yMin + 10});
      app.advance(600);
      ok &= app.capturePNG(out / ("about" + tag), scale);
      app.scenes().hideOverlay();
    }
    const struct {
      const char* scene;
      const char* file;
    } pages[] = {
        {"infoMenu", "info"}, {"limitationsScene", "limitations"}, {"logosScene", "contact"}};
    for (const auto& page : pages) {
      app.scenes().gotoScene(page.scene);
      app.advance(500);
      ok &= app.capturePNG(out / (page.file + tag), scale);
    }

    app.scenes().gotoScene("mainMenu");
    app.advance(300);
    app.tapOn(app.findText("the Model"));
    app.advance(1200);
    ok &= app.capturePNG(out / ("help" + tag), scale);
    app.scenes().hideOverlay();  // as "Got it!" does, without the fade
    app::simControllerModule& sim = *whole.ctx().simController;
    sim.setInactive(false);
    app.advance(600);
    ok &= app.capturePNG(out / ("model" + tag), scale);
    app.tapOn(sim.showGraphIcon.get());
    app.advance(700);
    app.tapOn(sim.playIcon.get());
    app.advance(420);
    app.tapOn(sim.pauseIcon.get());
    app.advance(300);
    ok &= app.capturePNG(out / ("model-run" + tag), scale);
    app.tapOn(sim.showHideIcon.get());
    app.advance(700);
    app.tapOn(app.find("salary.image"));
    app.advance(700);
    ok &= app.capturePNG(out / ("model-card" + tag), scale);
    whole.ctx().onTapManager->hide();
    app.advance(400);
    app.tapOn(sim.resetIcon.get());  // the sliders are offered only while no run plays
    app.advance(300);
    app.tapOn(sim.slidersIcon.get());
    app.advance(800);
    ok &= app.capturePNG(out / ("model-sliders" + tag), scale);
  }
  return ok ? 0 : 1;
}
