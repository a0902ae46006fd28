#include "engine/base/HeldFlushes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <vector>

namespace eng {

namespace {

struct Held {
  std::mutex mutex;
  bool holding = false;
  std::vector<std::filesystem::path> files;
};

Held& held() {
  static Held state;
  return state;
}

void flushPath(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;  // gone or replaced since: its replacement was flushed by its own save
  while (::fsync(fd) != 0 && errno == EINTR) {
  }
  ::close(fd);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

void holdNewFileFlushes() {
  const std::lock_guard<std::mutex> lock(held().mutex);
  held().holding = true;
}

bool newFileFlushesHeld() {
  const std::lock_guard<std::mutex> lock(held().mutex);
  return held().holding;
}

void holdFlushOf(const std::filesystem::path& file) {
  {
    const std::lock_guard<std::mutex> lock(held().mutex);
    if (held().holding) {
      held().files.push_back(file);
      return;
    }
  }
  // Released meanwhile: flushed now, as an unheld save would have been.
  flushPath(file, O_RDONLY);
  flushPath(folderOf(file), O_RDONLY | O_DIRECTORY);
}

std::size_t flushHeldFiles() {
  std::vector<std::filesystem::path> files;
  {
    const std::lock_guard<std::mutex> lock(held().mutex);
    held().holding = false;
    files.swap(held().files);
  }
  // The files' contents first, then the names that point at them.
  std::set<std::filesystem::path> folders;
  for (const std::filesystem::path& file : files) {
    flushPath(file, O_RDONLY);
    folders.insert(folderOf(file));
  }
  for (const std::filesystem::path& folder : folders) flushPath(folder, O_RDONLY | O_DIRECTORY);
  return files.size();
}

}  // namespace eng
