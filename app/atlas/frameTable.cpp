/*
 * Turns a JSON document into a checked frame table and keeps loaded tables by name and size class.
 * A request goes from getTable through load to fromJson, which rejects the whole document at the
 * first bad entry, so a table in the cache has complete frames and index numbers that all point at
 * one of them. Failures travel back as an empty optional and leave getTable as nullptr.
 */
#include "app/atlas/frameTable.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace app {

namespace {

std::optional<int> wholeField(const nlohmann::json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<long long>();
  // Checked on the 64-bit value, before narrowing: 4294967297 would turn into 1 as a 32-bit int
  // and pass for a good coordinate.
  if (value < 0 || value > 1'000'000) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<frameTable> frameTable::fromJson(const nlohmann::json& doc) {
  if (!doc.is_object()) return std::nullopt;
  const auto sheet = doc.find("sheet");
  const auto index = doc.find("frameIndex");
  if (sheet == doc.end() || !sheet->is_object() || index == doc.end() || !index->is_object()) {
    return std::nullopt;
  }
  const auto frames = sheet->find("frames");
  if (frames == sheet->end() || !frames->is_array()) return std::nullopt;
  frameTable table;
  const auto width = wholeField(*sheet, "sheetContentWidth");
  const auto height = wholeField(*sheet, "sheetContentHeight");
  if (!width || !height) return std::nullopt;
  table.sheet_.sheetContentWidth = *width;
  table.sheet_.sheetContentHeight = *height;
  for (const auto& entry : *frames) {
    if (!entry.is_object()) return std::nullopt;
    const auto x = wholeField(entry, "x");
    const auto y = wholeField(entry, "y");
    const auto w = wholeField(entry, "width");
    const auto h = wholeField(entry, "height");
    if (!x || !y || !w || !h) return std::nullopt;
    sheetFrame f{*x, *y, *w, *h};
    const char* sourceKeys[] = {"sourceX", "sourceY", "sourceWidth", "sourceHeight"};
    int given = 0;
    int source[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      if (!entry.contains(sourceKeys[i])) continue;
      const auto v = wholeField(entry, sourceKeys[i]);
      // A source key that is present but unusable rejects the table here, instead of counting as
      // absent and leaving the frame untrimmed.
      if (!v) return std::nullopt;
      source[i] = *v;
      ++given;
    }
    if (given != 0 && given != 4) return std::nullopt;
    if (given == 4) {
      f.trimmed = true;
      f.sourceX = source[0];
      f.sourceY = source[1];
      f.sourceWidth = source[2];
      f.sourceHeight = source[3];
    }
    table.sheet_.frames.push_back(f);
  }
  // Needs the finished frame list: with 3 frames, numbers 1 to 3 pass, while 0 or 4 rejects the
  // table.
  const int count = static_cast<int>(table.sheet_.frames.size());
  for (const auto& [name, number] : index->items()) {
    if (!number.is_number_integer()) return std::nullopt;
    const auto n = number.get<long long>();
    if (n < 1 || n > count) return std::nullopt;
    table.index_.emplace(name, static_cast<int>(n));
  }
  return table;
}

std::optional<frameTable> frameTable::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // With exceptions off, a syntax error yields a discarded value, which is tested next.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  return fromJson(doc);
}

std::optional<int> frameTable::getFrameIndex(std::string_view name) const {
  const auto it = index_.find(name);
  if (it == index_.end()) return std::nullopt;
  return it->second;
}

const sheetFrame* frameTable::frame(int number) const {
  // Both ends are checked before the subtraction; number 0 would become -1 and then a huge size_t
  // index.
  if (number < 1 || number > static_cast<int>(sheet_.frames.size())) return nullptr;
  return &sheet_.frames[static_cast<size_t>(number - 1)];
}

void atlasModule::setResourceDir(std::filesystem::path dir) {
  resourceDir_ = std::move(dir);
  tables_.clear();
}

const frameTable* atlasModule::getTable(std::string_view tableName, int sizeClass) {
  const std::string key = std::string(tableName) + std::to_string(sizeClass);
  if (const auto it = tables_.find(key); it != tables_.end()) return it->second.get();
  std::optional<frameTable> table = frameTable::load(resourceDir_ / "images" / (key + ".json"));
  if (!table) return nullptr;
  // The slot is made only after a successful load; a null entry left by a failure would be found
  // above and stop later retries.
  auto& slot = tables_[key];
  slot = std::make_unique<frameTable>(std::move(*table));
  return slot.get();
}

std::string atlasModule::imageFile(const atlasName& atlas, int sizeClass) {
  return std::string(atlas.image) + std::to_string(sizeClass) + ".png";
}

}  // namespace app
