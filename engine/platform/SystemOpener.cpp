/*
 * Answers whether an address can be opened here by looking through a colon-separated folder list
 * for the opener program; where no such program is used, the answer is yes without a search.
 */
#include "engine/platform/SystemOpener.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace eng {

std::string_view systemOpenerName() {
#if defined(_WIN32) || defined(__APPLE__)
  return {};
#else
  return "xdg-open";
#endif
}

std::optional<fs::path> findProgramOnPath(std::string_view name, std::string_view pathVar) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  // The `<=` gives an empty last folder its turn: for "/bin:" the second round starts at 5, the
  // size, and looks in ".".
  while (start <= pathVar.size()) {
    size_t end = pathVar.find(':', start);
    if (end == std::string_view::npos) end = pathVar.size();
    std::string_view folder = pathVar.substr(start, end - start);
    fs::path candidate = fs::path(folder.empty() ? "." : std::string(folder)) / std::string(name);
    std::error_code ec;
    // The regular-file test is needed as well, since access with X_OK also succeeds on a folder
    // that may be entered.
    if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool systemOpenerAvailable() {
  std::string_view opener = systemOpenerName();
  if (opener.empty()) return true;
  const char* path = std::getenv("PATH");  // NOLINT(concurrency-mt-unsafe): main thread only
  // Without PATH, execlp (which SDL uses) searches the system's default folders.
  return findProgramOnPath(opener, path != nullptr ? path : "/bin:/usr/bin").has_value();
}

}  // namespace eng
