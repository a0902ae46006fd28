#pragma once
// The launcher's command line: content size, documents folder, phone build, help.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct LaunchOptions {
  int contentWidth = 640;  // a portrait phone
  int contentHeight = 1136;
  std::optional<std::filesystem::path> documents;  // --documents DIR
  bool phone = false;                              // --phone: the simulator build
  bool help = false;                               // --help: print usage, exit 0
};

struct ParsedOptions {
  LaunchOptions options;
  std::string error;  // empty when the command line was understood
};

// Reads the arguments after the program name. Never throws; an error names the bad argument.
ParsedOptions parseLaunchOptions(const std::vector<std::string>& args);

// What an app adds to the launcher's usage text. Each field is a block of lines, each line
// ending in a newline; an empty field adds nothing.
struct AppUsage {
  std::string synopsis;  // further "program ..." forms, written after "Usage: program [options]"
  std::string options;   // the app's own options, in the launcher's two-column layout
  std::string keys;      // the app's keys, after the launcher's own
};

// The usage text printed by --help and after a bad option. appFolder is the documents
// folder's name under the user's data folder; defaultDocuments is where it lies for this user.
std::string launchUsage(const std::string& program, const std::string& appFolder,
                        const std::filesystem::path& defaultDocuments, const AppUsage& app = {});

}  // namespace eng
