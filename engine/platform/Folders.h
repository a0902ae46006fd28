#pragma once
// Where the app's folders lie on a desktop, following the XDG base-directory and user-dirs
// conventions. Every function takes the environment as a lookup so tests need not change the
// process's own.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace eng {

// Returns the value of an environment variable, or nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment (getenv).
EnvLookup processEnvironment();

// The user's home folder: $HOME when absolute, else the password database's entry.
std::filesystem::path homeDir(const EnvLookup& env);

// $XDG_DATA_HOME/<appFolder> when XDG_DATA_HOME is an absolute path, else
// ~/.local/share/<appFolder>. An explicit override wins over both.
std::filesystem::path findDocumentsDir(const EnvLookup& env, const std::string& appFolder,
                                       const std::optional<std::filesystem::path>& override);

// Reads XDG_PICTURES_DIR from the text of a user-dirs.dirs file. Values are "$HOME/..." or
// absolute; anything else (relative, empty, unterminated quote) gives nothing.
std::optional<std::filesystem::path> picturesDirFromUserDirs(const std::string& text,
                                                             const std::filesystem::path& home);

// The pictures folder: $XDG_PICTURES_DIR from the environment or from
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else ~/Pictures.
std::filesystem::path findPicturesDir(const EnvLookup& env);

// The read-only resources: <binaryDir>/resources beside a built binary, else the installed
// <prefix>/share/<appFolder>/resources for a binary in <prefix>/bin. When neither exists the
// first is returned, so error messages name the folder beside the binary.
std::filesystem::path findResourceDir(const std::filesystem::path& binaryDir,
                                      const std::string& appFolder);

}  // namespace eng
