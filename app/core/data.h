#pragma once
// Reads and writes JSON files in the app's documents folder (read and write) and its resource
// folder (read only). Nothing throws: a file that cannot be read or is not JSON reads as
// nothing, a write that cannot be done returns false. Only regular files are read, with an
// open that never waits (a named pipe in a file's place would otherwise hang the app), and a
// file must hold exactly one JSON value. Saves into the documents folder hold its lock file,
// so two instances of the app on one folder take turns instead of mixing their writes.
//
// Numbers that JSON cannot hold (infinities, not-a-number) are written as the strings
// "Infinity", "-Infinity" and "NaN"; readers of run data turn them back into numbers.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace app {

// Bounds for reading a file that outside hands may have changed.
struct jsonLimits {
  std::uintmax_t maxBytes;  // a longer file is not read at all
  int maxDepth;             // arrays and objects nested deeper than this are refused
};

struct jsonFileRead;  // jsonFileRead.h

class dataModule {
 public:
  dataModule(std::filesystem::path documentsDir, std::filesystem::path resourceDir);

  // How long a save waits for another instance's save to finish.
  static constexpr std::chrono::milliseconds kLockWait{2000};
  std::chrono::milliseconds lockWait = kLockWait;

  // Encodes the table and replaces the documents file of that name. The text goes to a
  // temporary file beside it first (".<name>.tmp", flushed to the disk) and is then renamed
  // over the target, so a crash never leaves half a file. Returns false when the file could
  // not be written; `failure` then says why.
  bool saveJSONData(const nlohmann::json& table, const std::string& fileName,
                    std::string* failure = nullptr) const;

  // Runs `save` while the documents folder's lock is held (see documentsFiles.h). Where no lock
  // file can be made (a read-only or missing folder) the save runs anyway and meets the same
  // trouble itself. When another instance holds the lock for longer than lockWait, `save`
  // does not run and the result is false with `failure` saying so. Saves must not nest.
  bool withDocumentsLock(const std::function<bool(std::string* failure)>& save,
                         std::string* failure = nullptr) const;

  // The decoded content of the documents file, or nothing when it is missing or not JSON.
  std::optional<nlohmann::json> loadJSONData(const std::string& fileName) const;

  // The same within bounds, telling a missing file from one that is there but unusable.
  jsonFileRead loadJSONData(const std::string& fileName, const jsonLimits& limits) const;

  // Removes what interrupted saves may have left in the documents folder: every regular file
  // named as a temporary file of this app (isOwnTemporaryName). Done under the lock, so a save
  // that another instance is making keeps its file.
  void removeLeftoverTemporaries() const;

  // The same for a file shipped in the resource folder.
  std::optional<nlohmann::json> loadJSONDataResource(const std::string& fileName) const;

  const std::filesystem::path& documentsDir() const { return documentsDir_; }
  const std::filesystem::path& resourceDir() const { return resourceDir_; }

 private:
  std::filesystem::path documentsDir_;
  std::filesystem::path resourceDir_;
};

// Reads a whole file as JSON; nothing when it cannot be opened, is not a regular file or does
// not parse.
std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path);

// The text a JSON file is written with: two-space indents, non-finite numbers as their string
// names, a final newline.
std::string jsonFileText(const nlohmann::json& table);

// The same within bounds.
jsonFileRead readJSONFile(const std::filesystem::path& path, const jsonLimits& limits);

// The temporary file that a save of `path` writes before renaming it into place.
std::filesystem::path temporaryFileFor(const std::filesystem::path& path);

// Writes JSON text atomically (temporary file beside the target, flushed to the disk, then
// renamed over it). On failure `failure` says what could not be done and why.
bool writeJSONFileAtomic(const nlohmann::json& table, const std::filesystem::path& path,
                         std::string* failure = nullptr);

// The same for any text (a CSV export, for one).
bool writeTextFileAtomic(const std::string& text, const std::filesystem::path& path,
                         std::string* failure = nullptr);

}  // namespace app
