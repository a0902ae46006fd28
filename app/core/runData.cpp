#include "app/core/runData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/NumberChars.h"

namespace app {
namespace {

std::optional<double> keyNumber(std::string_view key) {
  double v = 0;
  const char* end = key.data() + key.size();
  auto [ptr, ec] = eng::fromChars(key.data(), end, v);
  if (ec != std::errc() || ptr != end || std::isnan(v)) return std::nullopt;
  return v;
}

// A key in the form time keys take: an optional minus, a whole part without leading zeros,
// an optional point with digits, at most 15 digits in all. Such keys convert to distinct
// doubles in the order of their decimal values, so they can be compared digit by digit.
struct plainDecimal {
  bool negative = false;
  std::string_view whole;
  std::string_view fraction;
  bool isZero() const { return whole == "0" && fraction.find_first_not_of('0') == npos; }
  static constexpr size_t npos = std::string_view::npos;
};

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

std::optional<plainDecimal> plainDecimalOf(std::string_view key) {
  plainDecimal d;
  if (!key.empty() && key[0] == '-') {
    d.negative = true;
    key.remove_prefix(1);
  }
  size_t i = 0;
  while (i < key.size() && isDigitChar(key[i])) ++i;
  if (i == 0 || (i > 1 && key[0] == '0')) return std::nullopt;
  d.whole = key.substr(0, i);
  if (i < key.size()) {
    if (key[i] != '.' || i + 1 == key.size()) return std::nullopt;
    d.fraction = key.substr(i + 1);
    for (char c : d.fraction) {
      if (!isDigitChar(c)) return std::nullopt;
    }
  }
  if (d.whole.size() + d.fraction.size() > 15) return std::nullopt;
  return d;
}

// -1, 0, 1 as |a| is below, equal to or above |b|.
int compareMagnitude(const plainDecimal& a, const plainDecimal& b) {
  if (a.whole.size() != b.whole.size()) return a.whole.size() < b.whole.size() ? -1 : 1;
  if (int c = a.whole.compare(b.whole); c != 0) return c < 0 ? -1 : 1;
  size_t n = std::max(a.fraction.size(), b.fraction.size());
  for (size_t i = 0; i < n; ++i) {
    char ca = i < a.fraction.size() ? a.fraction[i] : '0';
    char cb = i < b.fraction.size() ? b.fraction[i] : '0';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// -1, 0, 1 as a is below, equal to or above b in value.
int compareValue(const plainDecimal& a, const plainDecimal& b) {
  if (a.negative == b.negative) {
    int m = compareMagnitude(a, b);
    return a.negative ? -m : m;
  }
  if (a.isZero() && b.isZero()) return 0;
  return a.negative ? -1 : 1;
}

}  // namespace

bool timeKeyLess::operator()(std::string_view a, std::string_view b) const {
  // Keys of a run compare without converting them.
  if (std::optional<plainDecimal> da = plainDecimalOf(a)) {
    if (std::optional<plainDecimal> db = plainDecimalOf(b)) {
      int c = compareValue(*da, *db);
      return c != 0 ? c < 0 : a < b;
    }
  }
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
  auto [end, ec] = eng::generalChars(buf, buf + sizeof buf, rounded, 14);
  return std::string(buf, end);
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
