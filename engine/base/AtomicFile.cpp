#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/base/HeldFlushes.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Unique among processes (the pid) and among the threads of one (the counter): captures are
// written beside the UI thread's own files.
fs::path temporaryBeside(const fs::path& target) {
  static std::atomic<unsigned long> counter{0};
  fs::path temp = target;
  temp += ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" +
          std::to_string(counter.fetch_add(1));
  return temp;
}

// Records the failure (when asked) and returns false.
bool failed(const AtomicWrite& how, const char* what, const fs::path& file,
            const std::string& cause) {
  if (how.failure != nullptr)
    *how.failure = std::string(what) + " " + file.filename().string() + ": " + cause;
  return false;
}

void removeQuietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

bool syncRetrying(int fd) {
  int rc = 0;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// Flushes a written file or a folder to the disk; the error number when it cannot.
int flushToDisk(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = syncRetrying(fd) ? 0 : errno;
  ::close(fd);
  return error;
}

// Writes all of the bytes to the descriptor, flushes them to the disk when asked and closes it;
// the error number when any of that fails.
int writeAllAndSync(int fd, std::string_view bytes, bool flush) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      return error;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (flush && !syncRetrying(fd)) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  return ::close(fd) == 0 ? 0 : errno;
}

// The written and flushed temporary file goes over the target, and the folder is flushed.
bool renameIntoPlace(const fs::path& temp, const fs::path& target, const AtomicWrite& how) {
  // A named pipe, socket or device in the target's place is not a file to replace.
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
    removeQuietly(temp);
    return failed(how, "cannot replace", target, notRegularFile(existing.st_mode));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    removeQuietly(temp);
    return failed(how, "cannot replace", target, std::strerror(error));
  }
  // The file is in place; flushing the folder makes the rename survive a power cut. A file
  // system that cannot flush a folder has still replaced the file.
  if (how.durable)
    flushToDisk(target.has_parent_path() ? target.parent_path() : fs::path("."),
                O_RDONLY | O_DIRECTORY);
  return true;
}

// A durable save of a file that does not exist yet, while new files' flushes are held
// (HeldFlushes.h): written and renamed now, flushed later.
bool flushHeldFor(const fs::path& target, const AtomicWrite& how) {
  if (!how.durable || !newFileFlushesHeld()) return false;
  struct stat existing {};
  return ::lstat(target.c_str(), &existing) != 0 && errno == ENOENT;
}

// The same save without flushes of its own.
AtomicWrite unflushed(const AtomicWrite& how) {
  AtomicWrite now = how;
  now.durable = false;
  return now;
}

}  // namespace

std::string notRegularFile(mode_t mode) {
  const char* kind = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a named pipe"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                      : "something";
  return std::string(kind) + ", not a regular file";
}

bool replaceFileAtomically(const fs::path& target,
                           const std::function<bool(const fs::path& temp)>& write,
                           const AtomicWrite& how) {
  if (flushHeldFor(target, how)) {
    if (!replaceFileAtomically(target, write, unflushed(how))) return false;
    holdFlushOf(target);
    return true;
  }
  const fs::path temp = how.temporary.empty() ? temporaryBeside(target) : how.temporary;
  // The data must be on the disk before the new name points at it.
  errno = 0;
  if (!write || !write(temp)) {
    const int error = errno;
    removeQuietly(temp);
    return failed(how, "cannot write", temp, error != 0 ? std::strerror(error) : "not written");
  }
  if (const int error = how.durable ? flushToDisk(temp, O_RDONLY) : 0; error != 0) {
    removeQuietly(temp);
    return failed(how, "cannot write", temp, std::strerror(error));
  }
  return renameIntoPlace(temp, target, how);
}

bool writeFileAtomically(const fs::path& target, std::string_view bytes, const AtomicWrite& how) {
  if (flushHeldFor(target, how)) {
    if (!writeFileAtomically(target, bytes, unflushed(how))) return false;
    holdFlushOf(target);
    return true;
  }
  const fs::path temp = how.temporary.empty() ? temporaryBeside(target) : how.temporary;
  const int fd =
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return failed(how, "cannot create", temp, std::strerror(errno));
  // What is there already is ours to overwrite only if it is a regular file.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(how, "cannot create", temp,
                  S_ISREG(st.st_mode) ? std::strerror(error) : notRegularFile(st.st_mode));
  }
  if (const int error = writeAllAndSync(fd, bytes, how.durable); error != 0) {
    removeQuietly(temp);
    return failed(how, "cannot write", temp, std::strerror(error));
  }
  return renameIntoPlace(temp, target, how);
}

}  // namespace eng
