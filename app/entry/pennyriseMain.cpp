// The app's launcher: the desktop window around the app's entry module, or, with --run, one
// run of the model printed on standard output without any window.
//
// Besides the launcher's own options it takes one developer option, --debug-tree FILE: the
// display tree is written to FILE as JSON each time a screen has appeared (the real-window
// test finds its click targets there). It is taken out before the launcher reads the rest.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/core/languages.h"
#include "app/entry/appStartHooks.h"
#include "app/entry/modelRunCommand.h"
#include "app/entry/pageHooks.h"
#include "app/shell/appContext.h"
#include "app/shell/splashLogos.h"
#include "app/workspace/visualEditor.h"
#include "engine/base/EscapedText.h"
#include "engine/base/StandardStreams.h"
#include "engine/platform/Launcher.h"

int main(int argc, char** argv) {
  // A closed standard input or error would be taken by the first file opened, and log lines
  // would land in it. Standard output stays as it is until the launcher knows it is not needed:
  // --run and --help report a closed one as the write error it is.
  eng::fillClosedStandardDescriptors({STDIN_FILENO, STDERR_FILENO});
  const std::string program = eng::escapedForDisplay(
      argc > 0 && argv[0] != nullptr ? std::filesystem::path(argv[0]).filename().string()
                                     : "pennyrise");
  std::vector<std::string> runArgs;
  bool modelRun = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--run" && !modelRun) {
      modelRun = true;
    } else {
      runArgs.push_back(arg);
    }
  }
  if (modelRun) return app::runModelCommand(program, runArgs, std::cout, std::cerr);

  app::startHooks hooks = app::appStartHooks();
  // The layout editor's switches of this build (all off unless it is the developer build):
  // the editor is made first, so the diagram registers its visuals with this one.
  static constexpr app::layoutEditorSwitches kEditorSwitches{
      PENNYRISE_LAYOUT_EDITOR != 0, PENNYRISE_REBUILD_LAYOUTS != 0, PENNYRISE_LAYOUT_GRID != 0};
  if (kEditorSwitches.editorEnabled || kEditorSwitches.rebuildLayouts ||
      kEditorSwitches.gridOverlay) {
    hooks.loadSimulationController = [load = hooks.loadSimulationController](app::appContext& ctx) {
      if (!ctx.visualEditor) {
        ctx.visualEditor = std::make_shared<app::visualEditorModule>(ctx, kEditorSwitches);
      }
      if (load) load(ctx);
    };
  }
  // The desktop user's locale gives the language unless --lang asks for one.
  hooks.systemLanguage = app::localeLanguage([](const char* name) { return std::getenv(name); });
  std::vector<char*> rest;
  bool debugTreeWithoutFile = false;
  bool langWithoutCode = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i > 0 && arg == "--debug-tree") {
      if (i + 1 < argc) {
        hooks.debugTreeFile = argv[++i];
      } else {
        debugTreeWithoutFile = true;
      }
    } else if (i > 0 && arg == "--lang") {
      if (i + 1 < argc) {
        hooks.language = argv[++i];
      } else {
        langWithoutCode = true;
      }
    } else if (i > 0 && arg.rfind("--lang=", 0) == 0) {
      hooks.language = arg.substr(7);
      langWithoutCode = langWithoutCode || hooks.language.empty();
    } else if (i > 0 && arg.rfind("--debug-tree=", 0) == 0) {
      hooks.debugTreeFile = arg.substr(13);
      debugTreeWithoutFile = debugTreeWithoutFile || hooks.debugTreeFile.empty();
    } else {
      rest.push_back(argv[i]);
    }
  }
  rest.push_back(nullptr);

  eng::AppIdentity identity;
  identity.title = "Pennyrise";
  identity.folder = "pennyrise";
  identity.icon = "iTunesArtwork.png";  // the app icon artwork, 1024 pixels square
  // The background, then the splash screen's logos: a returning user's first screen shows them
  // all, and a new user's terms screen soon after the quotation.
  identity.firstImages = [](int contentWidth, int /*contentHeight*/) {
    std::vector<std::string> files{app::mainModule::backgroundFile(contentWidth)};
    for (std::string& logo : app::splashLogosModule::files()) files.push_back(std::move(logo));
    return files;
  };
  identity.usage.synopsis = app::modelRunUsageSynopsis();
  identity.usage.options =
      "  --debug-tree FILE write the display tree (names, texts, bounds, shown) as JSON to\n"
      "                    FILE every 250 ms and whenever a screen has appeared\n"
      "  --lang CODE       the language of the app: en, es or de (default: the kept choice,\n"
      "                    else the locale's language, else English)\n" +
      app::modelRunUsageOptions();
  identity.usage.keys =
      "  Main menu: Escape does nothing (it closes the about overlay)\n"
      "  Story:\n"
      "  Right, Space      next scene (Space plays in the play scenes)\n"
      "  Left              previous scene         Right, Enter  the last scene's tick\n"
      "  Help tour:\n"
      "  Left, Right       the pages              Enter   Got it! (last page)\n"
      "  Model screen:\n"
      "  Space             play or pause          R       reset\n"
      "  G                 open or close graphs   P       open or close the slider panel\n"
      "  +, -, 0           zoom in, out, back     W, S    zoom while a touch is held\n"
      "  Ctrl+E            save the run and the baseline as CSV\n"
      "  Slider panel:\n"
      "  Left, Right, Up, Down  the focused slider by one; Page Up, Page Down by ten\n"
      "  Enter             the tick (nothing focused)\n"
      "  Lists: the mouse wheel, or Up, Down, Page Up, Page Down, Home, End when focused\n";
  if (langWithoutCode) {
    return eng::reportLaunchError(argc, argv, identity, "--lang needs a language code");
  }
  if (debugTreeWithoutFile) {
    return eng::reportLaunchError(argc, argv, identity, "--debug-tree needs a file");
  }
  return eng::runLauncher(static_cast<int>(rest.size()) - 1, rest.data(), identity,
                          app::withPageHooks(app::mainModule::entry(hooks)));
}
