// Writes pictures of the opening screens, drawn by the headless harness, into a folder:
//   screenshots shell OUT_DIR [SCALE]
// SCALE is pixels per content unit (default 0.5, which keeps the committed pictures small).
// For each content size: quote.png (the quotation fully shown), terms.png (the terms screen)
// and splash.png (the splash screen of a returning user, its bar half full).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/shell/mainModule.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"

namespace fs = std::filesystem;

int screenshots::shellScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  const fs::path& out = args->out;
  const float scale = args->scale;
  bool ok = true;
  for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1536, 2048}}) {
    const std::string tag = eng::sizeTag(w, h);
    {
      eng::HeadlessApp app(app::mainModule::entry(), {.width = w, .height = h});
      app.advance(2000);
      ok &= app.capturePNG(out / ("quote-" + tag + ".png"), scale);
      app.advance(6000);
      ok &= app.capturePNG(out / ("terms-" + tag + ".png"), scale);
      app.tapOn(app.findText("AGREE & CONTINUE"));
      app.advance(500);
      eng::HeadlessApp again(app::mainModule::entry(),
                             {.width = w, .height = h, .documents = app.documentsDir()});
      again.advance(1250);
      ok &= again.capturePNG(out / ("splash-" + tag + ".png"), scale);
    }
  }
  return ok ? 0 : 1;
}
