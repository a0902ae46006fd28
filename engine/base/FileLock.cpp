/*
 * The constructor opens the lock file, polls for the lock until a deadline and leaves the outcome
 * in state_ and problem_; the destructor lets the lock go.
 */
#include "engine/base/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace eng {

FileLock::FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait) {
  fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    problem_ = std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = "not a regular file";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // flock has no timeout of its own: try without blocking, with short pauses between tries.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      state_ = state::held;
      return;
    }
    // Another holder or an interrupting signal is worth a new try; other errors would not pass by
    // waiting.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      problem_ = std::strerror(errno);
      break;
    }
    // Checked after a try, so a wait of zero still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) {
      state_ = state::timedOut;
      problem_ = "held by another process for over " + std::to_string(wait.count()) + " ms";
      break;
    }
    std::this_thread::sleep_for(pause);
    // The pauses run 1, 2, 4, 8, then stay at 16 ms.
    if (pause < std::chrono::milliseconds(16)) pause *= 2;
  }
  ::close(fd_);
  // Keeps the destructor from closing a number that may by then belong to another open file.
  fd_ = -1;
}

FileLock::~FileLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
