#pragma once
// The desktop launcher: reads the command line, finds the folders, opens the window, runs the
// app's entry module on a fresh engine and then the main loop.
#include <string>

#include "engine/app/Engine.h"

namespace eng {

struct AppIdentity {
  std::string title;   // window title and the start of a captured picture's file name
  std::string folder;  // the documents folder's name under the user's data folder
};

// Returns the process's exit code: 0 after a normal end, 2 for a bad command line, 1 when no
// window could be opened.
int runLauncher(int argc, char** argv, const AppIdentity& identity, const AppEntry& entry);

}  // namespace eng
