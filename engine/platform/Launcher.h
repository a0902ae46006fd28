#pragma once
// The desktop launcher: reads the command line, finds the folders, opens the window, runs the
// app's entry module on a fresh engine and then the main loop.
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/platform/LaunchOptions.h"

namespace eng {

struct AppIdentity {
  std::string title;   // window title and the start of a captured picture's file name
  std::string folder;  // the documents folder's name under the user's data folder
  std::string icon;    // the window icon's image, relative to the resource folder; may be empty
  AppUsage usage;      // the app's own lines in --help
  // The images (relative to the resource folder) the first screen shows at a content size:
  // decoded while the window opens.
  std::function<std::vector<std::string>(int contentWidth, int contentHeight)> firstImages;
};

// Returns the process's exit code: 0 after a normal end, 2 for a bad command line, when no
// display is named (no display server and no SDL video driver chosen by the environment) or
// when the named one cannot be opened (tried again for a moment while it refuses), 1 when the
// window could not be opened on the display or --help could not be written. Every argument
// shown in a message is escaped (eng::escapedForDisplay).
int runLauncher(int argc, char** argv, const AppIdentity& identity, const AppEntry& entry);

// For an app's own options that the launcher does not read: prints "<program>: <error>", a
// blank line and the usage on standard error, as the launcher does for its own, and returns 2.
int reportLaunchError(int argc, char** argv, const AppIdentity& identity, const std::string& error);

}  // namespace eng
