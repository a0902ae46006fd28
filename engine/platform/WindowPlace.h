#pragma once
// Where the window was and how large, kept between runs in a small settings file of the user's
// config folder: $XDG_CONFIG_HOME/<app>/window.json when XDG_CONFIG_HOME is an absolute path,
// else ~/.config/<app>/window.json.
//
//   {"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": false,
//    "content": [640, 1136]}
//
// The size is kept only for the same content size (another --size opens at its own default
// size, at the kept position).
// The file is replaced atomically. One that is missing counts as none; one that cannot be
// read, is larger than kMaxWindowFileBytes, holds a NUL byte, is not such an object or holds
// sizes out of range is ignored with one log line ("window: <file> is unusable (<why>);
// opening at the default size"), and the next exit writes a good one over it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/Folders.h"

namespace eng {

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;  // screen points of the window's inside, not full screen
  int height = 0;
  bool fullscreen = false;
  int contentWidth = 0;  // the content size the window was sized for; 0: unknown
  int contentHeight = 0;
  bool operator==(const WindowPlace&) const = default;
};

inline constexpr std::uintmax_t kMaxWindowFileBytes = 4096;
inline constexpr int kMinWindowSide = 100;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr int kMaxWindowOffset = 65536;  // |x| and |y|

std::filesystem::path windowPlaceFile(const EnvLookup& env, const std::string& appFolder);

// The stored place, or nothing (see above for what is ignored).
std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file);
// Makes the folder when needed and replaces the file; false when it could not.
bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

}  // namespace eng
