#pragma once
// With SDL's X11 driver every start opens an input method, and libX11 then parses the locale's
// compose table (some six thousand lines) unless it finds a parsed copy: in the folder
// XCOMPOSECACHE names, or in ~/.compose-cache when that folder exists. Few users have either,
// so the launcher keeps one for the app in its own cache folder; from the second start on the
// table is read back instead of parsed (about 15 ms). libX11 checks the copy against the table
// file, so an updated table is parsed anew. As root libX11 uses only the system's cache.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/Folders.h"

namespace eng {

// The folder the app's copy lives in: $XDG_CACHE_HOME/<appFolder>/compose when XDG_CACHE_HOME
// is absolute, else ~/.cache/<appFolder>/compose; nothing when the user keeps one already
// (XCOMPOSECACHE set, or a ~/.compose-cache folder).
std::optional<std::filesystem::path> composeCacheFolder(const EnvLookup& env,
                                                        const std::string& appFolder);

// Makes that folder (only its owner may use it, as libX11 asks) and names it in XCOMPOSECACHE
// for this process. Call before SDL's video starts and before any other thread runs.
void keepComposeCache(const EnvLookup& env, const std::string& appFolder);

}  // namespace eng
