#pragma once
// While the app starts, the new files it creates are flushed to the disk after its first frame
// instead of one by one before it. A file that did not exist before has no old content to keep:
// whatever a power cut leaves of it before the flush (no file, an empty one, or one that does
// not parse) every reader takes as absent, and the next start writes it again. Each such file is
// still written whole beside its name and renamed into place at once (AtomicFile.h), so no reader
// ever sees a part of it. A file that replaces an existing one is flushed at once, as always.
#include <cstddef>
#include <filesystem>

namespace eng {

// From now on, until flushHeldFiles(), the flushes of new files are held.
void holdNewFileFlushes();

// Whether flushes of new files are held now.
bool newFileFlushesHeld();

// Keeps the renamed file and its folder to be flushed later; flushes them at once when
// flushes are no longer held.
void holdFlushOf(const std::filesystem::path& file);

// Flushes every held file, then each of their folders once, and holds no more flushes; returns
// how many files it flushed (0 when none were held).
std::size_t flushHeldFiles();

}  // namespace eng
