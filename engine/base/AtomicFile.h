#pragma once
// Replacing a file so that a crash or a power cut leaves either the old file or the new one,
// never a part of either: the content goes to a temporary file beside the target, which is
// flushed to the disk (fsync), renamed over the target, and then the folder is flushed so the
// rename itself is on the disk. While the app starts, a new file's flushes may wait for its
// first frame (HeldFlushes.h).
//
// The temporary file is opened without following a symbolic link and without waiting (a named
// pipe in its place would otherwise hold the save up); anything there but a regular file is
// left alone and the save fails. A target that is a named pipe, a socket or a device is not
// replaced either. On any other failure the temporary file is removed and the target is left
// as it was.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace eng {

struct AtomicWrite {
  // Where the content goes first; empty: a name beside the target unique to this process and
  // thread. A fixed name lets its owner find what an interrupted save left.
  std::filesystem::path temporary;
  // When given, says what could not be done and why: "cannot create|write|replace <file>:
  // <cause>", the file by its name alone.
  std::string* failure = nullptr;
  // False for a file only a live reader wants (a developer's view of the app): nothing is
  // flushed to the disk, so a power cut may lose it, but a reader still never sees half of it.
  bool durable = true;
};

// Calls write with the temporary path (in the target's folder, so the rename stays on one file
// system); write returns whether it wrote the whole file there. The folder must exist.
bool replaceFileAtomically(const std::filesystem::path& target,
                           const std::function<bool(const std::filesystem::path& temp)>& write,
                           const AtomicWrite& how = {});

// The same with the bytes to store.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         const AtomicWrite& how = {});

// What a file of a kind other than a regular file is, in words: "a named pipe, not a regular
// file".
std::string notRegularFile(mode_t mode);

}  // namespace eng
