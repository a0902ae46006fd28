/*
 * Works out the app's folders from an environment lookup, the password database and the file
 * system, creating none of them. Each finder goes through its candidates in order and takes the
 * first usable one; a value that is unset or not usable moves on to the next instead of failing.
 * The documents and pictures finders both fall back on homeDir, so a change there moves their
 * defaults too.
 */
#include "engine/platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace eng {
namespace {

std::optional<fs::path> absoluteVar(const EnvLookup& env, const std::string& name) {
  std::optional<std::string> value = env(name);
  if (!value || value->empty()) return std::nullopt;
  fs::path path(*value);
  if (!path.is_absolute()) return std::nullopt;  // the XDG rules ignore relative values
  return path;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file reads as empty text, in which picturesDirFromUserDirs finds nothing, so
  // findPicturesDir needs no separate check.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "$HOME/Pictures" or "/abs/path" as written in user-dirs.dirs and in the environment.
std::optional<fs::path> expandUserDir(const std::string& value, const fs::path& home) {
  const std::string homeVar = "$HOME";
  if (value.rfind(homeVar, 0) == 0) {
    std::string rest = value.substr(homeVar.size());
    if (!rest.empty() && rest[0] != '/') return std::nullopt;  // "$HOMEX" is not $HOME
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    // "$HOME/" alone means the home folder itself, which the convention treats as unset.
    if (rest.empty()) return std::nullopt;
    // The leading slashes had to go first: joining an absolute path replaces the left side, so
    // home / "/Photos" would be just "/Photos".
    return home / rest;
  }
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

EnvLookup processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value =
        std::getenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): main thread only
    if (value == nullptr) return std::nullopt;
    // Copied at once, since a later setenv may make getenv's pointer invalid.
    return std::string(value);
  };
}

fs::path homeDir(const EnvLookup& env) {
  if (std::optional<fs::path> home = absoluteVar(env, "HOME")) return *home;
  // sysconf gives -1 when the system sets no limit; the buffer then gets 16384 bytes.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, and only the null result tells. The
  // strings in entry point into buffer, so the path is built from them before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
      result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/') {
    return fs::path(result->pw_dir);
  }
  return fs::temp_directory_path();  // no home at all: still somewhere writable
}

fs::path findDocumentsDir(const EnvLookup& env, const std::string& appFolder,
                          const std::optional<fs::path>& override) {
  if (override) return *override;
  if (std::optional<fs::path> data = absoluteVar(env, "XDG_DATA_HOME")) return *data / appFolder;
  return homeDir(env) / ".local" / "share" / appFolder;
}

std::optional<fs::path> picturesDirFromUserDirs(const std::string& text, const fs::path& home) {
  std::istringstream lines(text);
  std::string line;
  std::optional<fs::path> found;
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"') continue;
    // The search starts after the opening quote; anything behind the closing one is ignored. With
    // home /home/u, the value "$HOME/Photos" gives /home/u/Photos.
    size_t close = value.find('"', 1);
    if (close == std::string::npos) continue;
    found = expandUserDir(value.substr(1, close - 1), home);  // the last valid line wins
  }
  return found;
}

fs::path findPicturesDir(const EnvLookup& env) {
  fs::path home = homeDir(env);
  if (std::optional<std::string> value = env("XDG_PICTURES_DIR")) {
    if (std::optional<fs::path> dir = expandUserDir(*value, home)) return *dir;
  }
  // The environment gave no usable folder, so the user-dirs file is read next.
  fs::path config = absoluteVar(env, "XDG_CONFIG_HOME").value_or(home / ".config");
  if (std::optional<fs::path> dir =
          picturesDirFromUserDirs(readFile(config / "user-dirs.dirs"), home)) {
    return *dir;
  }
  return home / "Pictures";
}

fs::path findResourceDir(const fs::path& binaryDir, const std::string& appFolder) {
  fs::path beside = binaryDir / "resources";
  std::error_code ec;
  // With ec passed, is_directory does not throw; a folder that cannot be looked at counts as not
  // there.
  if (fs::is_directory(beside, ec)) return beside;
  fs::path dir = binaryDir;
  if (!dir.has_filename()) dir = dir.parent_path();  // "/usr/bin/" -> "/usr/bin"
  if (dir.filename() == "bin") {
    // For /usr/bin this is /usr/share/<appFolder>/resources.
    fs::path installed = dir.parent_path() / "share" / appFolder / "resources";
    if (fs::is_directory(installed, ec)) return installed;
  }
  return beside;
}

}  // namespace eng
