#include "app/workspace/diagramNumberFormat.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace app {

namespace {

// Hundredths as text in shortest form: 629 gives "6.29", 410 gives "4.1", 600 gives "6".
std::string shortestHundredths(std::int64_t hundredths) {
  std::string text = std::to_string(hundredths / 100);
  const std::int64_t frac = hundredths % 100;
  if (frac == 0) return text;
  text += '.';
  text += static_cast<char>('0' + frac / 10);
  if (frac % 10 != 0) text += static_cast<char>('0' + frac % 10);
  return text;
}

std::string withThousandsCommas(std::int64_t whole) {
  const std::string digits = std::to_string(whole);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// a in units of `unit`, rounded half up to hundredths.
std::string scaled(double a, double unit, const char* suffix) {
  const auto hundredths = static_cast<std::int64_t>(std::floor(a / unit * 100 + 0.5));
  return shortestHundredths(hundredths) + suffix;
}

std::string magnitudeText(double a) {
  if (a < 10) {
    // Cut to hundredths in decimal terms: the binary value of 0.29 lies just below 0.29, so
    // it is first taken to the nearest millionth, which any value the model makes (three
    // decimals) hits exactly, and only then cut.
    const auto millionths = static_cast<std::int64_t>(std::llround(a * 1e6));
    return shortestHundredths(millionths / 10000);
  }
  if (a < 1e6) return withThousandsCommas(static_cast<std::int64_t>(std::floor(a + 0.5)));
  if (a < 1e9) return scaled(a, 1e6, " M");
  if (a < 1e12) return scaled(a, 1e9, " B");
  return scaled(a, 1e12, " T");
}

}  // namespace

std::string diagramNumberFormat(double v) {
  if (std::isnan(v)) return "\u2013";
  if (std::isinf(v)) return v > 0 ? "\u221e" : "-\u221e";
  const double a = std::fabs(v);
  // Hundredths of trillions beyond this no longer fit a 64-bit count.
  if (a >= 9e28) return v > 0 ? "\u221e" : "-\u221e";
  std::string text = magnitudeText(a);
  if (v < 0 && text != "0") text = "-" + text;
  return text;
}

}  // namespace app
