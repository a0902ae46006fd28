/*
 * Rounds numbers for a graph's scale and turns them into short text. Both public functions work on
 * the magnitude, choose a decimal place from its size and leave the rounding to roundDecimal; the
 * sign goes back on at the end. valueText also passes the rounded number through shortest before
 * it adds a unit letter.
 */
#include "app/workspace/graphNumberFormat.h"

#include <cmath>
#include <string>

#include "engine/base/NumberChars.h"

namespace app::graphNumberFormat {

namespace {

enum class rounding { halfUp, up };

// Rounds a finite m >= 0 to a whole multiple of 10^place on its shortest decimal digits and
// returns that multiple divided by 10^shift (the division is a move of the decimal point, so
// it is exact too).
double roundDecimal(double m, int place, rounding mode, int shift = 0) {
  char buf[64];
  auto res = eng::shortestScientificChars(buf, buf + sizeof buf, m);
  const std::string text(buf, res.ptr);  // "d.ddde+XX" or "de+XX"
  const size_t e = text.find('e');
  std::string digits;
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  // m = digits * 10^lowest
  const int lowest = std::stoi(text.substr(e + 1)) - static_cast<int>(digits.size()) + 1;
  std::string kept = digits;
  int keptPlace = lowest;
  if (lowest < place) {
    const size_t drop = static_cast<size_t>(place - lowest);
    bool bump = false;
    // The number lies wholly below the first dropped place, so halfUp gives 0, while up gives one
    // unit for anything above zero: 0.0004 at place -2 has digits "4", drops 2 and becomes 0.01.
    if (drop > digits.size()) {
      kept = "0";
      bump = mode == rounding::up && m > 0;
    } else {
      kept = digits.substr(0, digits.size() - drop);
      const std::string dropped = digits.substr(digits.size() - drop);
      if (mode == rounding::halfUp) {
        bump = dropped[0] >= '5';
      } else {
        bump = dropped.find_first_not_of('0') != std::string::npos;
      }
      if (kept.empty()) kept = "0";
    }
    if (bump) {
      // The carry runs leftwards through the nines: 99.6 at place 0 keeps "99", drops "6", turns
      // to "00" and gains a leading 1, giving 100.
      int i = static_cast<int>(kept.size()) - 1;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      if (i < 0) {
        kept.insert(kept.begin(), '1');
      } else {
        ++kept[i];
      }
    }
    keptPlace = place;
  }
  // Moving the exponent avoids a binary division: 12345 with place 3 and shift 3 keeps "12" and is
  // parsed from "12e0".
  const std::string out = kept + "e" + std::to_string(keptPlace - shift);
  double v = 0;
  eng::fromChars(out.data(), out.data() + out.size(), v);
  return v;
}

std::string shortest(double v) {
  char buf[64];
  return {buf, eng::generalChars(buf, buf + sizeof buf, v, 14).ptr};
}

}  // namespace

double scaleTop(double v) {
  if (!std::isfinite(v)) return v;
  const double m = std::fabs(v);
  double r = 0;
  if (m < 1) {
    r = roundDecimal(m, -2, rounding::up);
  } else if (m < 100) {
    r = roundDecimal(m, 0, rounding::halfUp);
  } else if (m < 1000) {
    r = roundDecimal(m, 1, rounding::halfUp);
  } else if (m < 100000) {
    r = roundDecimal(m, 2, rounding::halfUp);
  } else {
    r = roundDecimal(m, 3, rounding::halfUp);
  }
  return v < 0 ? -r : r;
}

std::string valueText(double v) {
  if (!std::isfinite(v)) return "";
  const double m = std::fabs(v);
  std::string text;
  if (m < 1) {
    text = shortest(roundDecimal(m, -2, rounding::up));
  } else if (m < 20) {
    text = shortest(roundDecimal(m, -2, rounding::halfUp));
  } else if (m < 1e4) {
    text = shortest(roundDecimal(m, 0, rounding::halfUp));
  } else if (m < 1e6) {
    text = shortest(roundDecimal(m, 3, rounding::halfUp, 3)) + " k";
  } else if (m < 1e8) {
    // The place is two below the shift, which leaves hundredths of the unit: 1234567 keeps "123"
    // and reads "1.23 M".
    text = shortest(roundDecimal(m, 4, rounding::halfUp, 6)) + " M";
  } else if (m < 1e11) {
    text = shortest(roundDecimal(m, 7, rounding::halfUp, 9)) + " B";
  } else {
    text = shortest(roundDecimal(m, 10, rounding::halfUp, 12)) + " T";
  }
  return v < 0 && text != "0" ? "-" + text : text;
}

}  // namespace app::graphNumberFormat
