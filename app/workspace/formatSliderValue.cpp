#include "app/workspace/formatSliderValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace app {

namespace {

// The nearest multiple of unit, halves up, computed on the decimal text of the value so that
// 0.1449999... printed as 0.145 is not rounded down by a binary product.
double roundHalfUp(double m, double unit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.12g", m / unit);
  const double scaled = std::strtod(buf, nullptr);
  return std::floor(scaled + 0.5) * unit;
}

// 1234567 -> "1,234,567"; the value is whole and not negative.
std::string grouped(double whole) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  const std::string digits = buf;
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    const size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

// Three decimals at most, without trailing zeros: 0.15, 0.45, 0.999.
std::string shortDecimal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

sliderValue formatSliderValue(double value) {
  if (std::isnan(value)) return {"-", std::numeric_limits<double>::quiet_NaN()};
  if (std::isinf(value)) return {value > 0 ? "∞" : "-∞", value};

  const double m = std::fabs(value);
  const bool negative = value < 0;
  double rounded = 0;
  std::string text;
  if (m < 1) {
    rounded = roundHalfUp(m, 0.001);
    text = shortDecimal(rounded);
  } else if (m < 100000) {
    // Whole numbers; from 20 on (and so only there) with comma groups.
    rounded = roundHalfUp(m, 1);
    text = grouped(rounded);
  } else if (m < 1e6) {
    rounded = roundHalfUp(m, 1e3);
    text = grouped(rounded / 1e3) + " k";
  } else if (m < 1e9) {
    rounded = roundHalfUp(m, 1e6);
    text = grouped(rounded / 1e6) + " M";
  } else {
    // Also beyond 10^12, which no slider reaches: still billions, with comma groups.
    rounded = roundHalfUp(m, 1e9);
    text = grouped(rounded / 1e9) + " B";
  }
  if (rounded == 0) return {"0", 0};
  if (negative) return {"-" + text, -rounded};
  return {text, rounded};
}

}  // namespace app
