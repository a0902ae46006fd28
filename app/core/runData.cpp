#include "app/core/runData.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace app {
namespace {

std::optional<double> keyNumber(std::string_view key) {
  double v = 0;
  const char* end = key.data() + key.size();
  auto [ptr, ec] = std::from_chars(key.data(), end, v);
  if (ec != std::errc() || ptr != end || std::isnan(v)) return std::nullopt;
  return v;
}

}  // namespace

bool timeKeyLess::operator()(std::string_view a, std::string_view b) const {
  std::optional<double> na = keyNumber(a);
  std::optional<double> nb = keyNumber(b);
  if (na && nb) {
    if (*na != *nb) return *na < *nb;
    return a < b;
  }
  if (na != nb) return na.has_value();  // numbers first
  return a < b;
}

std::string timeKey(double t) {
  double rounded = std::floor(t * 100 + 0.5) / 100;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", rounded);
  return buf;
}

nlohmann::json runDataToJSON(const runDataMap& data) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, record] : data) {
    nlohmann::json rec = nlohmann::json::object();
    for (const auto& [name, value] : record) rec[name] = value;
    out[key] = std::move(rec);
  }
  return out;
}

std::optional<runDataMap> runDataFromJSON(const nlohmann::json& json) {
  if (!json.is_object()) return std::nullopt;
  runDataMap data;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!it.value().is_object()) continue;
    runRecord& record = data[it.key()];
    for (auto m = it.value().begin(); m != it.value().end(); ++m) {
      const nlohmann::json& v = m.value();
      if (v.is_number()) {
        record[m.key()] = v.get<double>();
      } else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "Infinity") {
          record[m.key()] = std::numeric_limits<double>::infinity();
        } else if (s == "-Infinity") {
          record[m.key()] = -std::numeric_limits<double>::infinity();
        } else if (s == "NaN") {
          record[m.key()] = std::numeric_limits<double>::quiet_NaN();
        }
      }
    }
  }
  return data;
}

}  // namespace app
