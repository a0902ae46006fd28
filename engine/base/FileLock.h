#pragma once
// An advisory lock (flock) on a lock file, held for as long as the object lives. Processes
// that take the lock of the same file before they write into a folder take turns: the writes
// of one never interleave with those of another.
#include <chrono>
#include <filesystem>
#include <string>

namespace eng {

class FileLock {
 public:
  enum class state {
    held,         // the lock is ours until the object goes
    timedOut,     // another holder kept it for longer than the wait
    unavailable,  // the lock file cannot be opened (no folder, a read-only disk, not a file)
  };

  // Takes the lock of `lockFile` (created when missing), waiting at most `wait` while another
  // process or another open of the file holds it. Never blocks longer than that: the file is
  // opened without following a symbolic link and without waiting, and must be a regular file.
  FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  state status() const { return state_; }
  bool held() const { return state_ == state::held; }
  // Unless held: why not, in words.
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  state state_ = state::unavailable;
  std::string problem_;
};

}  // namespace eng
