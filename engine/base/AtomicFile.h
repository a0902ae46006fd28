#pragma once
// Replacing a file so that a crash or a power cut leaves either the old file or the new one,
// never a part of either: the content goes to a temporary file beside the target, which is
// flushed to the disk (fsync), renamed over the target, and then the folder is flushed so the
// rename itself is on the disk.
#include <filesystem>
#include <functional>
#include <string_view>

namespace eng {

// Calls write with a fresh temporary path beside target (in the same folder, so the rename
// stays on one file system); write returns whether it wrote the whole file there. The folder
// must exist. On any failure the temporary file is removed and target is left as it was.
bool replaceFileAtomically(const std::filesystem::path& target,
                           const std::function<bool(const std::filesystem::path& temp)>& write);

// The same with the bytes to store.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace eng
