#pragma once
// The desktop's program that opens addresses. On Linux and the BSDs SDL hands an address to
// xdg-open; without it the address would silently go nowhere.
#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

// The name of the opener program SDL starts on this system; empty where SDL asks the system
// directly (Windows, macOS).
std::string_view systemOpenerName();

// The first executable regular file called `name` in the folders of `pathVar` (a PATH value,
// folders separated by ':'); an empty folder means the current one, as the shell reads it.
std::optional<std::filesystem::path> findProgramOnPath(std::string_view name,
                                                       std::string_view pathVar);

// True when addresses can be handed to the system: no opener program is needed, or it lies on
// the process's PATH.
bool systemOpenerAvailable();

}  // namespace eng
