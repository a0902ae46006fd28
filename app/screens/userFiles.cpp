#include "app/screens/userFiles.h"

#include <ctime>
#include <system_error>

#include "app/shell/appContext.h"
#include "app/shell/toast.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace app {

std::string userFileName(const fs::path& dir, const std::string& prefix,
                         const std::string& extension, std::chrono::system_clock::time_point when) {
  std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = prefix + "-" + stamp;
  std::string name = base + extension;
  std::error_code ec;
  for (int n = 2; fs::exists(dir / name, ec) && n < 1000; ++n) {
    name = base;
    name += "-" + std::to_string(n);
    name += extension;
  }
  return name;
}

std::optional<fs::path> saveForUser(appContext& ctx, const std::string& prefix,
                                    const std::string& extension, const std::string& mediaType,
                                    const userFileWriter& write, const std::string& logPrefix) {
  const fs::path dir = ctx.data.documentsDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string name;
  std::string failure;
  const bool saved = ctx.data.withDocumentsLock(
      [&](std::string* why) {
        name = userFileName(dir, prefix, extension, std::chrono::system_clock::now());
        return write(dir / name, why);
      },
      &failure);
  if (name.empty()) name = userFileName(dir, prefix, extension, std::chrono::system_clock::now());
  const std::string folderLine = ctx.texts.format("file.folder", {{"folder", dir.string()}});
  if (!saved) {
    eng::logLine(logPrefix + ": could not write " + (dir / name).string() + ": " + failure);
    showToast(ctx, ctx.texts.format("export.failed", {{"file", name}}) + "\n" + folderLine);
    return std::nullopt;
  }
  // A download goes where the browser puts downloads: the page's own folder is no news to the
  // user then.
  const bool downloaded = ctx.engine.services().offerDownload(dir / name, mediaType);
  const std::string savedLine = ctx.texts.format("file.saved", {{"file", name}});
  showToast(ctx, downloaded ? savedLine : savedLine + "\n" + folderLine);
  return dir / name;
}

}  // namespace app
