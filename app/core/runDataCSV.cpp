/*
 * Builds a table as one string: the rows come from one run's time keys, while each column looks up
 * its own run, so several runs can stand side by side.
 */
#include "app/core/runDataCSV.h"

#include <charconv>
#include <cmath>

#include "engine/base/NumberChars.h"

namespace app {
namespace {

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

std::string csvNumber(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Negative zero compares equal to 0, so it ends here too.
  if (v == 0) return "0";  // no "-0"
  char buf[32];
  auto [end, ec] = eng::shortestChars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "nan";  // cannot happen: 32 characters hold any double
  return {buf, end};
}

std::string runDataToCSV(const runDataMap& timeKeys, const std::vector<csvColumn>& columns,
                         const std::string& timeTitle) {
  std::string text = csvField(timeTitle);
  for (const csvColumn& c : columns) text += "," + csvField(c.title);
  text += "\n";
  for (const auto& [key, record] : timeKeys) {
    (void)record;
    text += key;
    for (const csvColumn& c : columns) {
      text += ",";
      if (c.data == nullptr) continue;
      // The lookup goes by key text in the end: "1" and "1.0" are different keys, and a column
      // whose run lacks the row's key leaves the cell empty after its comma.
      auto at = c.data->find(key);
      if (at == c.data->end()) continue;
      auto value = at->second.find(c.variable);
      if (value != at->second.end()) text += csvNumber(value->second);
    }
    text += "\n";
  }
  return text;
}

std::vector<csvColumn> csvColumnsOf(const runDataMap& data,
                                    const std::vector<std::string>& variables) {
  std::vector<csvColumn> columns;
  columns.reserve(variables.size());
  // Each column keeps a pointer to data, so the map must outlive the columns.
  for (const std::string& v : variables) columns.push_back({v, &data, v});
  return columns;
}

}  // namespace app
