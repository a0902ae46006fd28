#include "engine/platform/ComposeCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace eng {

std::optional<fs::path> composeCacheFolder(const EnvLookup& env, const std::string& appFolder) {
  const std::optional<std::string> chosen = env("XCOMPOSECACHE");
  if (chosen && !chosen->empty()) return std::nullopt;
  const fs::path home = homeDir(env);
  if (home.empty()) return std::nullopt;
  std::error_code ec;
  if (fs::is_directory(home / ".compose-cache", ec)) return std::nullopt;
  fs::path base = home / ".cache";
  if (const std::optional<std::string> xdg = env("XDG_CACHE_HOME")) {
    if (fs::path(*xdg).is_absolute()) base = *xdg;  // a relative one is ignored, as XDG says
  }
  return base / appFolder / "compose";
}

void keepComposeCache(const EnvLookup& env, const std::string& appFolder) {
  const std::optional<fs::path> folder = composeCacheFolder(env, appFolder);
  if (!folder) return;
  std::error_code ec;
  fs::create_directories(folder->parent_path(), ec);
  if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return;
  // libX11 writes its copy only into a folder of the user's that nobody else may write to.
  struct stat st {};
  if (::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return;
  }
  ::setenv("XCOMPOSECACHE", folder->c_str(), 0);
}

}  // namespace eng
