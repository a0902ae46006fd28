#pragma once
// The persisted app state, one JSON object kept in appData.json in the documents folder. It is
// read once, when the module is built; afterwards the table in memory is the truth and every
// save rewrites the whole file. A missing file gives the fresh state, which is written at
// once. So does a file that cannot be read, is not a regular file, is larger than 1 MiB, nests
// too deeply, is not one JSON value or not an object; such a file is first renamed to the first
// free name of appData.json.bad, appData.json.bad.1, ..., with a log line (nothing already
// there is replaced). Should no name be free, the file stays and nothing is saved over it.
// A known key (appDataKeys.h) whose value has the wrong type counts as absent, with a log
// line naming it; the rest of the file is used. A save that fails logs its cause, once for
// each cause.
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/core/data.h"

namespace app {

class appDataModule {
 public:
  static constexpr const char* kFileName = "appData.json";
  // The state is a handful of flags; anything near these bounds is not a state this app wrote.
  static constexpr jsonLimits kLimits{.maxBytes = std::uintmax_t{1024} * 1024, .maxDepth = 32};
  // appData.json.bad and this many numbered names after it are tried for an unusable file.
  static constexpr int kMaxBadCopies = 99;

  explicit appDataModule(dataModule& data);
  ~appDataModule();
  appDataModule(const appDataModule&) = delete;
  appDataModule& operator=(const appDataModule&) = delete;

  // Whether the key is set: missing keys, false and null read false; any other value reads
  // true (the unlock lists, for example). Known keys hold only values of their type.
  bool get(const std::string& key) const;
  // Sets a flag in memory; call save to keep it.
  void set(const std::string& key, bool value);

  // Writes the whole table to appData.json. A failed write changes nothing in memory.
  bool save();

  nlohmann::json& table() { return *table_; }
  const nlohmann::json& table() const { return *table_; }

  // The state of a first start: both unlock lists holding the single value true.
  static nlohmann::json freshState();

 private:
  void keepUnusableFile(const std::string& problem);
  void dropValuesOfTheWrongType();

  dataModule& data_;
  // Held through a pointer so that the header needs only the declaration of the JSON type.
  std::unique_ptr<nlohmann::json> table_;
  std::set<std::string> loggedSaveFailures_;
  // Set when an unusable file could not be moved aside: saving would replace it.
  std::string saveBlocked_;
};

}  // namespace app
