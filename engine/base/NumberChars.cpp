#include "engine/base/NumberChars.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace eng {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsWithWord(const char* p, const char* last, std::string_view word) {
  if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lowerCase(p[i]) != word[i]) return false;
  }
  return true;
}

// Exponents beyond this give infinity or zero for any mantissa a text can hold.
constexpr long long kExponentCap = 1'000'000'000'000LL;

// The double nearest to digits * 10^exponent (digits: no sign, no point, no leading zero).
// The text handed to strtod has no point, so the locale's decimal point never matters.
double nearestDouble(std::string_view digits, long long exponent) {
  exponent = std::clamp(exponent, -kExponentCap, kExponentCap);
  char small[80];
  std::string large;
  char* text = small;
  const std::string power = "e" + std::to_string(exponent);
  if (digits.size() + power.size() + 1 > sizeof small) {
    large.resize(digits.size() + power.size() + 1);
    text = large.data();
  }
  std::memcpy(text, digits.data(), digits.size());
  std::memcpy(text + digits.size(), power.c_str(), power.size() + 1);
  return std::strtod(text, nullptr);
}

// The first `count` significant decimal digits of a finite a >= 0, correctly rounded, and the
// power of ten of the first one (a ~ d.ddd * 10^exponent), from printf's exact %e.
struct decimalDigits {
  std::string digits;
  int exponent = 0;
};

decimalDigits roundedDigits(double a, int count) {
  std::string buf(static_cast<size_t>(count) + 32, '\0');
  const int n = std::snprintf(buf.data(), buf.size(), "%.*e", count - 1, a);
  buf.resize(static_cast<size_t>(std::max(n, 0)));
  decimalDigits d;
  const size_t e = buf.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (isDigit(buf[i])) d.digits.push_back(buf[i]);  // whatever the point is, it is skipped
  }
  d.exponent = std::atoi(buf.c_str() + e + 1);
  return d;
}

double valueOf(const decimalDigits& d) {
  return nearestDouble(d.digits, d.exponent - static_cast<long long>(d.digits.size()) + 1);
}

// The next decimal up at the same last place: "129" -> "130", "999" -> "100" one power up.
decimalDigits nextUp(decimalDigits d) {
  auto i = static_cast<std::ptrdiff_t>(d.digits.size()) - 1;
  while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
    d.digits[static_cast<size_t>(i--)] = '0';
  if (i < 0) {
    d.digits.insert(d.digits.begin(), '1');
    d.digits.pop_back();
    ++d.exponent;
  } else {
    ++d.digits[static_cast<size_t>(i)];
  }
  return d;
}

// A power of two (other than the least normal double) has a neighbour below at half the
// distance of the one above, so its interval of texts that read back as it is lopsided.
bool hasLopsidedInterval(double a) {
  int exponent = 0;
  const double fraction = std::frexp(a, &exponent);
  return fraction == 0.5 && a > std::numeric_limits<double>::min();
}

// The fewest significant digits that read back as a (finite, > 0); of those, the nearest to a.
decimalDigits shortestDigits(double a) {
  // Reading back is monotone in the count of correctly rounded digits, so search for the least.
  int low = 1;
  int high = std::numeric_limits<double>::max_digits10;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (valueOf(roundedDigits(a, mid)) == a) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  decimalDigits best = roundedDigits(a, low);
  if (hasLopsidedInterval(a)) {
    // Fewer digits may still read back from the wide side above, when the nearest decimal of
    // that length lies below on the narrow side.
    for (int count = 1; count < low; ++count) {
      const decimalDigits nearest = roundedDigits(a, count);
      if (valueOf(nearest) >= a) continue;
      const decimalDigits above = nextUp(nearest);
      if (valueOf(above) == a) {
        best = above;
        break;
      }
    }
  }
  while (best.digits.size() > 1 && best.digits.back() == '0') best.digits.pop_back();
  return best;
}

std::string exponentText(int exponent) {
  std::string text = exponent < 0 ? "e-" : "e+";
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) text.push_back('0');
  return text + digits;
}

// d.ddd followed by the exponent.
std::string scientificText(const decimalDigits& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  return text + exponentText(d.exponent);
}

// The digits with the point in its place and no exponent. A whole number is written with all
// its digits, as <charconv> does (so 2^63 is 9223372036854775808, not ...5800).
std::string fixedText(const decimalDigits& d, double a) {
  const auto count = static_cast<int>(d.digits.size());
  if (d.exponent < 0)
    return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
  if (d.exponent >= count - 1) {
    std::string whole(static_cast<size_t>(d.exponent) + 8, '\0');
    whole.resize(static_cast<size_t>(std::snprintf(whole.data(), whole.size(), "%.0f", a)));
    return whole;
  }
  const size_t split = static_cast<size_t>(d.exponent) + 1;
  return d.digits.substr(0, split) + "." + d.digits.substr(split);
}

std::to_chars_result put(char* first, char* last, bool negative, std::string_view text) {
  const size_t size = text.size() + (negative ? 1 : 0);
  if (static_cast<size_t>(last - first) < size) return {last, std::errc::value_too_large};
  if (negative) *first++ = '-';
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// "inf" and "nan" with their signs, as <charconv> writes them; false for a finite v.
bool putNonFinite(char*& first, char* last, double v, std::to_chars_result& result) {
  if (std::isfinite(v)) return false;
  result = put(first, last, std::signbit(v), std::isnan(v) ? "nan" : "inf");
  return true;
}

}  // namespace

namespace portable {

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  const double sign = negative ? -1.0 : 1.0;
  if (startsWithWord(p, last, "inf")) {
    p += 3;
    if (startsWithWord(p, last, "inity")) p += 5;
    value = sign * std::numeric_limits<double>::infinity();
    return {p, std::errc()};
  }
  if (startsWithWord(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last &&
             (isDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_'))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    return {p, std::errc()};
  }

  // The significant digits without leading zeros, and how far the point moves them.
  std::string digits;
  long long shift = 0;
  size_t seen = 0;
  for (; p != last && isDigit(*p); ++p, ++seen) {
    if (!digits.empty() || *p != '0') digits.push_back(*p);
  }
  if (p != last && *p == '.') {
    for (++p; p != last && isDigit(*p); ++p, ++seen) {
      if (!digits.empty() || *p != '0') digits.push_back(*p);
      --shift;
    }
  }
  if (seen == 0) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    const bool down = e != last && *e == '-';
    if (e != last && (*e == '+' || *e == '-')) ++e;
    if (e != last && isDigit(*e)) {
      long long exponent = 0;
      for (; e != last && isDigit(*e); ++e) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (*e - '0');
      }
      shift += down ? -exponent : exponent;
      p = e;
    }
  }
  if (digits.empty()) {
    value = sign * 0.0;
    return {p, std::errc()};
  }
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++shift;
  }
  const double magnitude = nearestDouble(digits, shift);
  if (std::isinf(magnitude) || magnitude == 0) return {p, std::errc::result_out_of_range};
  value = sign * magnitude;
  return {p, std::errc()};
}

std::to_chars_result shortestChars(char* first, char* last, double v) {
  std::to_chars_result result;
  if (putNonFinite(first, last, v, result)) return result;
  if (v == 0) return put(first, last, std::signbit(v), "0");
  const decimalDigits d = shortestDigits(std::fabs(v));
  const std::string fixed = fixedText(d, std::fabs(v));
  const std::string scientific = scientificText(d);
  return put(first, last, v < 0, scientific.size() < fixed.size() ? scientific : fixed);
}

std::to_chars_result shortestScientificChars(char* first, char* last, double v) {
  std::to_chars_result result;
  if (putNonFinite(first, last, v, result)) return result;
  if (v == 0) return put(first, last, std::signbit(v), "0e+00");
  return put(first, last, v < 0, scientificText(shortestDigits(std::fabs(v))));
}

std::to_chars_result generalChars(char* first, char* last, double v, int precision) {
  std::to_chars_result result;
  if (putNonFinite(first, last, v, result)) return result;
  // As printf: no precision means 6, zero means 1. A double's exact decimal has at most 767
  // significant digits; more only add zeros, which %g drops.
  if (precision < 0) precision = 6;
  precision = std::clamp(precision, 1, 1100);
  decimalDigits d = roundedDigits(std::fabs(v), precision);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  const bool negative = std::signbit(v);
  if (d.exponent >= -4 && d.exponent < precision)
    return put(first, last, negative, fixedText(d, std::fabs(v)));
  return put(first, last, negative, scientificText(d));
}

}  // namespace portable
}  // namespace eng
