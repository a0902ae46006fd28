#include "app/core/appData.h"

#include <filesystem>

#include "engine/base/Log.h"

namespace app {

nlohmann::json appDataModule::freshState() {
  return nlohmann::json{{"chapterUnlockedData", nlohmann::json::array({true})},
                        {"levelUnlockedData", nlohmann::json::array({true})}};
}

appDataModule::appDataModule(dataModule& data) : data_(data) {
  data_.removeLeftoverTemporaries(kFileName);
  jsonFileRead stored = data_.loadJSONData(kFileName, kLimits);
  if (stored.result == jsonFileRead::outcome::read && stored.json->is_object()) {
    table_ = std::move(*stored.json);
    return;
  }
  if (stored.result != jsonFileRead::outcome::missing) {
    keepUnusableFile(stored.result == jsonFileRead::outcome::read ? "not an object"
                                                                  : stored.problem);
  }
  table_ = freshState();
  save();
}

// The stored state is set aside before a fresh one replaces it, so what was there can still
// be looked at or restored. Only the latest such file is kept.
void appDataModule::keepUnusableFile(const std::string& problem) {
  const std::filesystem::path file = data_.documentsDir() / kFileName;
  std::filesystem::path bad = file;
  bad += ".bad";
  std::error_code ec;
  std::filesystem::remove_all(bad, ec);
  std::filesystem::rename(file, bad, ec);
  std::string kept =
      ec ? "it could not be kept (" + ec.message() + ")" : "kept as " + bad.filename().string();
  eng::logLine(std::string("appData: ") + kFileName + " is unusable (" + problem + "), " + kept +
               "; starting from a fresh state");
}

bool appDataModule::get(const std::string& key) const {
  auto it = table_.find(key);
  if (it == table_.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return true;
}

void appDataModule::set(const std::string& key, bool value) { table_[key] = value; }

bool appDataModule::save() {
  std::string failure;
  if (data_.saveJSONData(table_, kFileName, &failure)) return true;
  // Every save would fail the same way until something changes, so each cause is told once.
  if (loggedSaveFailures_.insert(failure).second) {
    eng::logLine(std::string("appData: could not save ") + kFileName + " (" + failure + ")");
  }
  return false;
}

}  // namespace app
