#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace eng {

namespace {

// Unique among processes (the pid) and among the threads of one (the counter): captures are
// written beside the UI thread's own files.
std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned long> counter{0};
  std::filesystem::path temp = target;
  temp += ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" +
          std::to_string(counter.fetch_add(1));
  return temp;
}

bool flushToDisk(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  int rc = 0;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  ::close(fd);
  return rc == 0;
}

bool writeAll(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

bool replaceFileAtomically(const std::filesystem::path& target,
                           const std::function<bool(const std::filesystem::path& temp)>& write) {
  std::error_code ec;
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::filesystem::path temp = temporaryBeside(target);
  // The data must be on the disk before the new name points at it.
  if (!write || !write(temp) || !flushToDisk(temp, O_RDONLY)) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  // The file is in place; flushing the folder makes the rename survive a power cut. A file
  // system that cannot flush a folder has still replaced the file.
  flushToDisk(folder, O_RDONLY | O_DIRECTORY);
  return true;
}

bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  return replaceFileAtomically(
      target, [bytes](const std::filesystem::path& temp) { return writeAll(temp, bytes); });
}

}  // namespace eng
