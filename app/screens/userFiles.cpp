/*
 * Names, writes and announces a file for the user. saveForUser chooses the name and runs the
 * caller's writer under one lock, then either logs and shows the failure or offers the file as a
 * download and shows its name. The caller supplies just the writing, so naming, locking and
 * messages are the same for each kind of file.
 */
#include "app/screens/userFiles.h"

#include <system_error>

#include "app/shell/appContext.h"
#include "app/shell/toast.h"
#include "engine/base/Log.h"
#include "engine/base/StampedFileName.h"

namespace fs = std::filesystem;

namespace app {

std::string userFileName(const fs::path& dir, const std::string& prefix,
                         const std::string& extension, std::chrono::system_clock::time_point when) {
  static constexpr eng::StampedNameForm kUserFileName{"-", "%Y%m%d-%H%M%S", "-", ""};
  return eng::stampedFileName(dir, prefix, extension, when, kUserFileName);
}

std::optional<fs::path> saveForUser(appContext& ctx, const std::string& prefix,
                                    const std::string& extension, const std::string& mediaType,
                                    const userFileWriter& write, const std::string& logPrefix) {
  const fs::path dir = ctx.data.documentsDir();
  // With an error code the call does not throw; a folder that could not be made shows up as a
  // failed write.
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
  // The name is still empty if the locked step never ran, and the failure messages below need one.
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
  // The path is returned for a download too, as the file was written here first.
  return dir / name;
}

}  // namespace app
