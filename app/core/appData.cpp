#include "app/core/appData.h"

namespace app {

nlohmann::json appDataModule::freshState() {
  return nlohmann::json{{"chapterUnlockedData", nlohmann::json::array({true})},
                        {"levelUnlockedData", nlohmann::json::array({true})}};
}

appDataModule::appDataModule(dataModule& data) : data_(data) {
  std::optional<nlohmann::json> loaded = data_.loadJSONData(kFileName);
  if (loaded && loaded->is_object()) {
    table_ = std::move(*loaded);
    return;
  }
  table_ = freshState();
  save();
}

bool appDataModule::get(const std::string& key) const {
  auto it = table_.find(key);
  if (it == table_.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return true;
}

void appDataModule::set(const std::string& key, bool value) { table_[key] = value; }

bool appDataModule::save() { return data_.saveJSONData(table_, kFileName); }

}  // namespace app
