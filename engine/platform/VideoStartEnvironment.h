#pragma once
// SDL's video start on Linux looks up two things the engine never uses, and they take most of
// the time before a window exists:
// - With the X11 driver SDL opens an input method, and libX11 then parses the locale's compose
//   table (half a megabyte, 10 to 20 ms) so that typed text could combine dead keys. The engine
//   reads keys by name and never typed text, so SDL's input method is handed an empty table.
// - SDL connects to the session bus (for IBus, Fcitx and the screensaver inhibit). When there
//   is no bus address and no bus socket, libdbus's last resort is to start `dbus-launch`, which
//   costs a fork; when no such program exists that can only fail, so SDL is told at once that
//   there is no bus. Wherever a bus could be found, D-Bus is left as it is.
// Both are environment variables that SDL and the libraries read during the start alone; they
// are set around it and put back after, so that programs the app starts later (the browser that
// opens an address) see the user's own environment.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Folders.h"

namespace eng {

struct EnvSetting {
  std::string name;
  std::string value;
};

// What to set while SDL's video starts, for an environment (`env`) and the file system as they
// are: the empty compose table always, the absent session bus only when none can be found.
std::vector<EnvSetting> videoStartSettings(const EnvLookup& env);

// Whether libdbus could reach or start a session bus: an address is set, $XDG_RUNTIME_DIR/bus
// exists, or `dbus-launch` is installed (in /usr/bin or on PATH).
bool sessionBusFindable(const EnvLookup& env);

// Sets environment variables for its lifetime and then puts back what was there (a value, or
// none). The process environment is not safe to change while other threads may read it, so it
// is used only while the process has a single thread.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<EnvSetting>& settings);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace eng
