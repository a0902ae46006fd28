/*
 * Builds a name from the local time, then tries counted variants against the folder and the
 * caller's reserved paths. It creates nothing, so a name stays free until its file exists or is
 * reserved.
 */
#include "engine/base/StampedFileName.h"

#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace eng {

std::string stampedFileName(const fs::path& dir, const std::string& prefix,
                            const std::string& extension,
                            std::chrono::system_clock::time_point when, const StampedNameForm& form,
                            const std::set<fs::path>& reserved) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, form.stamp, &local);
  const std::string base = prefix + form.separator + stamp;
  std::string name = base + extension;
  // Reserved entries must be spelled as dir / name, since whole paths are compared.
  auto taken = [&](const std::string& candidate) {
    std::error_code ec;
    return fs::exists(dir / candidate, ec) || reserved.count(dir / candidate) != 0;
  };
  for (int n = 2; taken(name) && n < 1000; ++n) {
    // Restarting from base keeps counts from piling up.
    name = base;
    name += form.countBefore + std::to_string(n);
    name += form.countAfter;
    name += extension;
  }
  return name;
}

}  // namespace eng
