/*
 * Turns the display named in the environment into a local socket path, tries one connection to it,
 * and sorts the outcome into a state that decides whether trying again is worthwhile. The retry
 * loop knows nothing of sockets: it gets the attempt, the probe and the pause as functions, and
 * probes only after an attempt has failed. An empty path means there is nothing local to probe; it
 * becomes the unknown state, which ends the loop at once.
 */
#include "engine/platform/DisplayOpening.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "engine/base/EscapedText.h"

namespace eng {
namespace {

bool isSetAndNotEmpty(const EnvLookup& env, const std::string& name) {
  std::optional<std::string> value = env(name);
  return value && !value->empty();
}

// One non-blocking connect to `address`; 0 when it was taken, else errno.
int connectOnce(const sockaddr_un& address, socklen_t length) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  int error = 0;
  // errno is saved here because the close below may overwrite it.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) error = errno;
  ::close(fd);
  // A connection still being made is one the server will take.
  return error == EINPROGRESS ? 0 : error;
}

}  // namespace

std::string x11SocketPath(std::string_view display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return "";
  const std::string_view host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return "";
  std::string_view number = display.substr(colon + 1);
  // Drops the screen number: ":1.0" leaves "1.0" after the colon, then "1", which gives
  // /tmp/.X11-unix/X1.
  number = number.substr(0, number.find('.'));
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return "";
  return "/tmp/.X11-unix/X" + std::string(number);
}

std::string waylandSocketPath(const EnvLookup& env) {
  std::string name = env("WAYLAND_DISPLAY").value_or("");
  if (name.empty()) return "";
  if (name.front() == '/') return name;
  const std::string runtime = env("XDG_RUNTIME_DIR").value_or("");
  if (runtime.empty()) return "";
  return runtime + "/" + name;
}

DisplayProbe probeSocket(const std::string& path, bool abstractToo) {
  DisplayProbe probe;
  probe.socket = path;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The two spare bytes leave room for the closing zero of the file form and the leading zero of
  // the abstract form, so neither memcpy below can run past sun_path.
  if (path.empty() || path.size() + 2 > sizeof address.sun_path) {
    probe.state = DisplayProbe::result::unknown;
    return probe;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  int error = connectOnce(address, static_cast<socklen_t>(sizeof address));
  if (error == ENOENT && abstractToo) {
    sockaddr_un abstract{};
    abstract.sun_family = AF_UNIX;
    std::memcpy(abstract.sun_path + 1, path.data(), path.size());
    // An abstract name is as long as the length says, zeros included, so the exact length is
    // passed; the whole struct's size would name a different socket.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (connectOnce(abstract, length) == 0) error = 0;
  }
  if (error == 0) {
    probe.state = DisplayProbe::result::accepts;
    return probe;
  }
  probe.reason = path + ": " + std::strerror(error);
  // ECONNREFUSED means the socket file is there but nobody listens, EAGAIN that the listener's
  // queue is full. Both may pass; other errors, such as ENOENT or EACCES, count as absent and are
  // not retried.
  probe.state = error == ECONNREFUSED || error == EAGAIN ? DisplayProbe::result::refused
                                                         : DisplayProbe::result::absent;
  return probe;
}

DisplayProbe probeNamedDisplay(const EnvLookup& env) {
  // Same order as in namedDisplay, so that the message and the probe speak of the same display.
  if (isSetAndNotEmpty(env, "DISPLAY")) {
    return probeSocket(x11SocketPath(env("DISPLAY").value_or("")), /*abstractToo=*/true);
  }
  if (isSetAndNotEmpty(env, "WAYLAND_DISPLAY")) return probeSocket(waylandSocketPath(env));
  return {};
}

std::string namedDisplay(const EnvLookup& env) {
  if (isSetAndNotEmpty(env, "DISPLAY")) {
    return "display \"" + escapedForDisplay(env("DISPLAY").value_or("")) + "\"";
  }
  return "Wayland display \"" + escapedForDisplay(env("WAYLAND_DISPLAY").value_or("")) + "\"";
}

DisplayOpening openDisplayPatiently(const std::function<bool(std::string& why)>& attempt,
                                    const std::function<DisplayProbe()>& probe,
                                    std::chrono::milliseconds patience,
                                    std::chrono::milliseconds interval,
                                    const std::function<void(std::chrono::milliseconds)>& pause) {
  DisplayOpening opening;
  std::chrono::milliseconds waited{0};
  while (true) {
    std::string why;
    ++opening.attempts;
    if (attempt(why)) {
      opening.opened = true;
      opening.reason.clear();
      return opening;
    }
    const DisplayProbe found = probe();
    opening.reason = found.reason.empty() ? why : found.reason;
    const bool mayPass = found.state == DisplayProbe::result::refused ||
                         found.state == DisplayProbe::result::accepts;
    // Only the pauses asked for are counted, not the time spent in attempts, so interval must be
    // above zero for patience to run out. With patience 100 ms and interval 40 ms, attempts come
    // at 0, 40, 80 and 120 ms, and the fourth failure ends the loop with "tried for 120 ms".
    if (!mayPass || waited >= patience) {
      if (mayPass && waited > std::chrono::milliseconds(0)) {
        opening.reason += " (tried for " + std::to_string(waited.count()) + " ms)";
      }
      return opening;
    }
    pause(interval);
    waited += interval;
  }
}

}  // namespace eng
