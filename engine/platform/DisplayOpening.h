#pragma once
// Opening the display that the environment names, and saying why when it cannot be opened.
// A display server under load may refuse a connection for a moment (its queue of waiting
// connections is full), so a refused or busy display is tried again for a short while; a
// display whose socket is not there at all fails at once. The reason given is the system's own
// (from connecting to the display's socket), not SDL's "no available video device".
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/Folders.h"

namespace eng {

// What one connection to a display's socket found.
struct DisplayProbe {
  enum class result {
    accepts,  // the server takes connections: a failure lies elsewhere (or passes)
    refused,  // there, but refusing or too busy for now
    absent,   // no socket there, or one we may not use
    unknown,  // not a local socket (a display on another host)
  };
  result state = result::unknown;
  std::string socket;  // the socket tried, when it is a local one
  std::string reason;  // the system's reason, unless it accepts
};

// The local socket of an X display name (":0", ":1.0", "unix:3"); empty for a display on
// another host.
std::string x11SocketPath(std::string_view display);

// The socket of a Wayland display: WAYLAND_DISPLAY when absolute, else under XDG_RUNTIME_DIR.
std::string waylandSocketPath(const EnvLookup& env);

// Connects once to a local stream socket, without waiting, and closes the connection again.
// `abstractToo` tries Linux's abstract name of the same path when the file is not there (the
// X server listens on both).
DisplayProbe probeSocket(const std::string& path, bool abstractToo = false);

// The display the environment names (DISPLAY before WAYLAND_DISPLAY), probed.
DisplayProbe probeNamedDisplay(const EnvLookup& env);

// The named display in words, for a message: `display ":0"` or `Wayland display "wayland-0"`.
std::string namedDisplay(const EnvLookup& env);

struct DisplayOpening {
  bool opened = false;
  int attempts = 0;
  std::string reason;  // unless opened: why not, in the system's words where there are some
};

// Calls `attempt` (which returns whether the display opened, its own reason in `why` if not)
// until it succeeds, or the probe says the failure will not pass, or `patience` has gone by;
// between tries it calls `pause` with the time to wait.
DisplayOpening openDisplayPatiently(const std::function<bool(std::string& why)>& attempt,
                                    const std::function<DisplayProbe()>& probe,
                                    std::chrono::milliseconds patience,
                                    std::chrono::milliseconds interval,
                                    const std::function<void(std::chrono::milliseconds)>& pause);

}  // namespace eng
