// Writes a picture of one story scene in each shipped language, drawn by the headless harness:
//   screenshots language OUT_DIR [SCALE]
// as story-scene10-<code>-1080x1920.png (the first run's end beside the graphs) and the info
// menu with its language row as info-<code>-1080x1920.png. SCALE is pixels per content unit
// (default 0.5, which keeps the committed pictures small).
#include <filesystem>
#include <string>

#include "app/core/languages.h"
#include "engine/scenes/SceneManager.h"
#include "engine/testing/ScreenshotArgs.h"
#include "tests/screenshots/screenshotSets.h"
#include "tests/story/storyApp.h"

namespace fs = std::filesystem;

int screenshots::languageScreenshots(int argc, char** argv) {
  const auto args = eng::screenshotArgs(argc, argv);
  if (!args) return 2;
  bool ok = true;
  for (const app::languageInfo& language : app::shippedLanguages()) {
    const std::string code = language.code;
    {
      app::testing::storyApp story({.width = 1080, .height = 1920}, code);
      story.enterStory();
      story.walkTo("scene10");
      story.app().advance(600);
      ok &= story.current() == "scene10" &&
            story.app().capturePNG(args->out / ("story-scene10-" + code + "-1080x1920.png"),
                                   args->scale);
    }
    app::testing::wholeApp whole({.width = 1080, .height = 1920}, true, code);
    whole.app().scenes().gotoScene("infoMenu");
    whole.app().advance(600);
    ok &= whole.app().capturePNG(args->out / ("info-" + code + "-1080x1920.png"), args->scale);
  }
  return ok ? 0 : 1;
}
