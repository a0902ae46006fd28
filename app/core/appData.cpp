#include "app/core/appData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>

#include <nlohmann/json.hpp>

#include "app/core/appDataKeys.h"
#include "app/core/jsonFileRead.h"
#include "engine/base/Log.h"

namespace app {

nlohmann::json appDataModule::freshState() {
  return nlohmann::json{{"chapterUnlockedData", nlohmann::json::array({true})},
                        {"levelUnlockedData", nlohmann::json::array({true})}};
}

namespace {

// "a string", "an array", "null": the JSON type of a value in words.
std::string typeInWords(const nlohmann::json& value) {
  if (value.is_null()) return "null";
  const std::string name = value.type_name();
  const bool vowel = name.find_first_of("aeiou") == 0;
  return (vowel ? "an " : "a ") + name;
}

// Renames `from` to `to` unless something is already called `to`.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                            int& error) {
#ifdef RENAME_NOREPLACE  // not in every C library (the browser build's has no renameat2)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  if (error != EINVAL && error != ENOSYS) return false;
#endif
  // A file system that cannot refuse to replace: look first.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
    error = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

}  // namespace

appDataModule::appDataModule(dataModule& data)
    : data_(data), table_(std::make_unique<nlohmann::json>()) {
  data_.removeLeftoverTemporaries();
  jsonFileRead stored = data_.loadJSONData(kFileName, kLimits);
  if (stored.result == jsonFileRead::outcome::read && stored.json->is_object()) {
    *table_ = std::move(*stored.json);
    dropValuesOfTheWrongType();
    return;
  }
  if (stored.result != jsonFileRead::outcome::missing) {
    keepUnusableFile(stored.result == jsonFileRead::outcome::read ? "not an object"
                                                                  : stored.problem);
  }
  *table_ = freshState();
  save();
}

// The stored state is set aside before a fresh one replaces it, so what was there can still
// be looked at or restored. Nothing is removed or replaced to make room: the file goes to the
// first name not yet taken, and where none is, it stays and is not saved over.
appDataModule::~appDataModule() = default;

void appDataModule::keepUnusableFile(const std::string& problem) {
  const std::filesystem::path file = data_.documentsDir() / kFileName;
  std::string kept;
  int error = EEXIST;
  for (int n = 0; n <= kMaxBadCopies && error == EEXIST; ++n) {
    std::filesystem::path bad = file;
    bad += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
    if (renameWithoutReplacing(file, bad, error)) {
      kept = "kept as " + bad.filename().string();
      break;
    }
  }
  if (kept.empty() && error == ENOENT) {
    kept = "it was gone before it could be kept";  // another instance set it aside
  } else if (kept.empty()) {
    const std::string why = error == EEXIST ? "no free name up to " + std::string(kFileName) +
                                                  ".bad." + std::to_string(kMaxBadCopies)
                                            : std::strerror(error);
    kept = "it could not be kept (" + why + ") and stays as it is";
    saveBlocked_ = "the unusable " + std::string(kFileName) + " could not be set aside";
  }
  eng::logLine(std::string("appData: ") + kFileName + " is unusable (" + problem + "), " + kept +
               "; starting from a fresh state");
}

void appDataModule::dropValuesOfTheWrongType() {
  for (const appDataKey& key : kAppDataKeys) {
    auto it = table_->find(std::string(key.name));
    if (it == table_->end() || hasAppDataType(*it, key.type)) continue;
    eng::logLine("appData: " + std::string(key.name) + " in " + kFileName + " is " +
                 typeInWords(*it) + ", not " + std::string(appDataTypeName(key.type)) +
                 "; taken as absent");
    table_->erase(it);
  }
}

bool appDataModule::get(const std::string& key) const {
  auto it = table_->find(key);
  if (it == table_->end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return true;
}

void appDataModule::set(const std::string& key, bool value) { (*table_)[key] = value; }

bool appDataModule::save() {
  std::string failure = saveBlocked_;
  if (failure.empty() && data_.saveJSONData(*table_, kFileName, &failure)) return true;
  // Every save would fail the same way until something changes, so each cause is told once.
  if (loggedSaveFailures_.insert(failure).second) {
    eng::logLine(std::string("appData: could not save ") + kFileName + " (" + failure + ")");
  }
  return false;
}

}  // namespace app
