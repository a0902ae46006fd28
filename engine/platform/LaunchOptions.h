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

// The usage text printed by --help and after a bad option; appFolder is the documents
// folder's name under the user's data folder.
std::string launchUsage(const std::string& program, const std::string& appFolder);

}  // namespace eng
