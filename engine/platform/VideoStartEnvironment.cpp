#include "engine/platform/VideoStartEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/platform/SystemOpener.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// libX11 reads the compose table from XCOMPOSEFILE when it is set; an empty file gives an input
// method without compose sequences, read in no time. /dev/null is not a regular file, so libX11
// keeps no parsed copy of it either.
constexpr const char* kEmptyComposeTable = "/dev/null";
// An address of a kind libdbus does not know: the connection fails before any file or socket
// is touched, and SDL does not try again.
constexpr const char* kNoSessionBus = "disabled:";

}  // namespace

bool sessionBusFindable(const EnvLookup& env) {
  if (env("DBUS_SESSION_BUS_ADDRESS")) return true;
  std::error_code ec;
  if (const std::optional<std::string> runtime = env("XDG_RUNTIME_DIR")) {
    // Whatever is there, libdbus decides whether to use it.
    if (!runtime->empty() && fs::exists(fs::symlink_status(fs::path(*runtime) / "bus", ec))) {
      return true;
    }
  }
  if (::access("/usr/bin/dbus-launch", X_OK) == 0) return true;
  // libdbus falls back to the PATH (and without one, as execvp does, to the system's folders).
  const std::optional<std::string> path = env("PATH");
  return findProgramOnPath("dbus-launch", path ? *path : "/bin:/usr/bin").has_value();
}

std::vector<EnvSetting> videoStartSettings(const EnvLookup& env) {
  std::vector<EnvSetting> settings{{"XCOMPOSEFILE", kEmptyComposeTable}};
  if (!sessionBusFindable(env)) settings.push_back({"DBUS_SESSION_BUS_ADDRESS", kNoSessionBus});
  return settings;
}

// NOLINTBEGIN(concurrency-mt-unsafe): used while the process has a single thread (see the header)
ScopedEnvironment::ScopedEnvironment(const std::vector<EnvSetting>& settings) {
  for (const EnvSetting& s : settings) {
    const char* before = std::getenv(s.name.c_str());
    saved_.emplace_back(s.name,
                        before != nullptr ? std::optional<std::string>(before) : std::nullopt);
    ::setenv(s.name.c_str(), s.value.c_str(), 1);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Backwards, so a name given twice ends with its first value.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second) {
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      ::unsetenv(it->first.c_str());
    }
  }
}
// NOLINTEND(concurrency-mt-unsafe)

}  // namespace eng
