#pragma once
// Whether the launcher can show a window at all. Without a display server SDL would fall back
// to a driver that draws nowhere, and the app would run unseen; the launcher refuses instead.
#include <string>
#include <string_view>

#include "engine/platform/Folders.h"

namespace eng {

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or chooses an SDL video
// driver itself (SDL_VIDEODRIVER). Empty values count as unset.
bool environmentOffersDisplay(const EnvLookup& env);

// True when SDL_VIDEODRIVER is set: the caller chose the driver, whatever it is.
bool environmentChoosesVideoDriver(const EnvLookup& env);

// True for SDL's video drivers that show nothing on any screen ("offscreen", "dummy").
bool isInvisibleVideoDriver(std::string_view driver);

// The line printed when no display can be opened, after "<program>: ".
inline constexpr const char* kNoDisplayMessage =
    "no display found; run it in a desktop session, or under Xvfb for tests";

}  // namespace eng
