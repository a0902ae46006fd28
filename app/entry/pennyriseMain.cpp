// The app's launcher: the desktop window around the app's entry module.
#include "engine/platform/Launcher.h"

int main(int argc, char** argv) {
  // Until the screens arrive the entry module leaves the stage empty.
  return eng::runLauncher(argc, argv, {"Pennyrise", "pennyrise"}, [](eng::Engine&) {});
}
