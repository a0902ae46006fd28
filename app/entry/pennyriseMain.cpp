// The app's launcher: the desktop window around the app's entry module.
//
// Besides the launcher's own options it takes one developer option, --debug-tree FILE: the
// display tree is written to FILE as JSON each time a screen has appeared (the real-window
// test finds its click targets there). It is taken out before the launcher reads the rest.
#include <string>
#include <vector>

#include "app/shell/mainModule.h"
#include "app/workspace/simControllerLoader.h"
#include "engine/platform/Launcher.h"

int main(int argc, char** argv) {
  app::startHooks hooks;
  hooks.loadSimulationController = app::loadSimulationController;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i > 0 && arg == "--debug-tree" && i + 1 < argc) {
      hooks.debugTreeFile = argv[++i];
    } else if (i > 0 && arg.rfind("--debug-tree=", 0) == 0) {
      hooks.debugTreeFile = arg.substr(13);
    } else {
      rest.push_back(argv[i]);
    }
  }
  rest.push_back(nullptr);
  return eng::runLauncher(static_cast<int>(rest.size()) - 1, rest.data(),
                          {"Pennyrise", "pennyrise"}, app::mainModule::entry(hooks));
}
