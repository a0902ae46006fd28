#pragma once
// The entry module `main`: what the platform runs first on a fresh engine. Start-up, in order:
//  1. hide the status bar;
//  2. isChromeBuild := the target store is "none" and the environment is "device";
//  3. load the simulation controller (startHooks::loadSimulationController);
//  4. the app context's data, appData and scaleManager (made before step 1, as every later
//     step and the controller use them);
//  5. the size class from the content width;
//  6. the background behind everything: a white rectangle over the content, and over it
//     "images/<size class>plainPaper.jpg" stretched over the content at opacity 0.7;
//  7. the first screen without transition: `splash_agreed` once termsAgreed is stored,
//     otherwise `quoteScene`;
//  8. the app-wide key handler: "back" and "b" are consumed in every phase; Ctrl+Q ends the
//     app.
//
// The stage, bottom to top, is kStageOrder, set once the controller is loaded and the
// background laid: the background; the zoom sensor; the diagram; the scene manager's group
// (scene views, then overlays); then the shared views (control row, graph panel, slider
// panel, info card, progress bar). Stage-level objects of other names stay above those, in the
// order they were made. The scene manager's group is on the stage from the engine's start, so
// the controller may build at stage level in any order; the shared views and overlays that
// must lie on top when shown bring themselves to the front.
#include <filesystem>
#include <functional>
#include <string>

#include "app/shell/appContext.h"
#include "engine/app/Engine.h"

namespace app {

inline constexpr const char* kStageOrder[] = {
    "background", "zoomSensor",  "visualsGroup", "sceneManager",      "simUI",
    "graphGroup", "sliderPanel", "onTapGroup",   "progressBar.track", "progressBar.fill"};

struct startHooks {
  // Step 3: builds the live model, the shared views and the controller, and leaves the
  // controller in appContext::simController. Empty until the workspace provides it.
  std::function<void(appContext&)> loadSimulationController;
  // Registers the screens that live outside the shell (main menu, model screen, story) before
  // anything goes to a scene.
  std::function<void(appContext&)> registerScenes;
  // Where to write the display tree each time a screen has appeared (a developer option).
  std::filesystem::path debugTreeFile;
  // The language to speak, as a code ("de", "de-AT", "de_DE.UTF-8"; see languageChoice.h).
  // `language`: asked for by whoever started the app (`--lang xx`, the page's `?lang=xx`); it
  // wins over the user's kept choice. `systemLanguage`: the desktop locale's or the browser's;
  // the kept choice wins over it. Empty: none. Unknown codes mean English, with a log line.
  std::string language;
  std::string systemLanguage;
};

class mainModule {
 public:
  // Starts the app on the engine and returns its context (kept by the engine).
  static appContext& start(eng::Engine& engine, const startHooks& hooks = {});
  // The entry for the launcher or the headless harness.
  static eng::AppEntry entry(startHooks hooks = {});
  // The background paper's image for a content width (its size class's).
  static std::string backgroundFile(int contentWidth);
};

}  // namespace app
