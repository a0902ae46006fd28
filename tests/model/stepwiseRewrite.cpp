#include "tests/model/stepwiseRewrite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "engine/base/Log.h"

namespace app::testing {
namespace {

constexpr size_t npos = std::string::npos;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
bool gMalformedRun = false;
size_t gLongest = 0;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isLetter(c) || isDigit(c); }

enum class fnId { none, random, sin, cos, tan, min, max, fcustom, timeSwitch };

fnId lookupFunction(std::string_view name) {
  if (name == "random") return fnId::random;
  if (name == "sin") return fnId::sin;
  if (name == "cos") return fnId::cos;
  if (name == "tan") return fnId::tan;
  if (name == "min") return fnId::min;
  if (name == "max") return fnId::max;
  if (name == "fcustom") return fnId::fcustom;
  if (name == "timeSwitch") return fnId::timeSwitch;
  return fnId::none;
}

// Scans one number token starting at i: minus signs (their parity gives the sign), then
// "inf", "nan", or digits and points with an optional exponent. Returns the end of the token
// and its value, or npos when no readable token starts at i.
size_t scanToken(std::string_view s, size_t i, double& value) {
  const size_t n = s.size();
  size_t j = i;
  bool negative = false;
  while (j < n && s[j] == '-') {
    negative = !negative;
    ++j;
  }
  if (j >= n) return npos;
  size_t k = j;
  if (s.compare(j, 3, "inf") == 0) {
    value = negative ? -kInf : kInf;
    return j + 3;
  }
  if (s.compare(j, 3, "nan") == 0) {
    value = kNaN;
    return j + 3;
  }
  while (k < n && (isDigit(s[k]) || s[k] == '.')) ++k;
  if (k == j) return npos;
  if (k < n && (s[k] == 'e' || s[k] == 'E')) {
    size_t m = k + 1;
    if (m < n && (s[m] == '+' || s[m] == '-')) ++m;
    if (m < n && isDigit(s[m])) {
      while (m < n && isDigit(s[m])) ++m;
      k = m;
    }
  }
  double v = 0;
  const char* first = s.data() + j;
  const char* last = s.data() + k;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ptr != last) {
    if (last - first > 1) gMalformedRun = true;  // "1.2.3", "..5": a part of it may read
    return npos;
  }
  if (ec == std::errc::result_out_of_range) {
    // Overflow or underflow: the sign of the exponent tells which.
    std::string_view body(first, static_cast<size_t>(last - first));
    size_t e = body.find_first_of("eE");
    bool tiny = e != npos && e + 1 < body.size() && body[e + 1] == '-';
    v = tiny ? 0.0 : kInf;
  } else if (ec != std::errc()) {
    return npos;
  }
  value = negative ? -v : v;
  return k;
}

void appendTextForm(std::string& out, double v) {
  if (std::isnan(v)) {  // one spelling, whatever the sign bit
    out.append("nan");
    return;
  }
  char buf[32];
  int len = std::snprintf(buf, sizeof buf, "%.14g", v);
  out.append(buf, static_cast<size_t>(len));
}

enum class binOp { mulDiv, addSub, compare, logicalAnd, logicalOr };

// Length of the operator of this pass at position i, or 0.
size_t operatorAt(binOp op, std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  char c = s[i];
  switch (op) {
    case binOp::mulDiv:
      return (c == '*' || c == '/' || c == '%') ? 1 : 0;
    case binOp::addSub:
      return (c == '+' || c == '-') ? 1 : 0;
    case binOp::compare: {
      size_t j = i;
      while (j < s.size() && (s[j] == '~' || s[j] == '<' || s[j] == '>' || s[j] == '=')) ++j;
      return j - i;
    }
    case binOp::logicalAnd:
      return s.compare(i, 2, "&&") == 0 ? 2 : 0;
    case binOp::logicalOr:
      return s.compare(i, 2, "||") == 0 ? 2 : 0;
  }
  return 0;
}

double applyOperator(binOp op, std::string_view sym, double a, double b) {
  switch (op) {
    case binOp::mulDiv:
      if (sym[0] == '*') return a * b;
      if (sym[0] == '/') return a / b;
      return a - std::floor(a / b) * b;  // remainder with the sign of the divisor
    case binOp::addSub:
      return sym[0] == '+' ? a + b : a - b;
    case binOp::compare:
      if (sym == ">") return a > b ? 1 : 0;
      if (sym == ">=") return a >= b ? 1 : 0;
      if (sym == "<") return a < b ? 1 : 0;
      if (sym == "<=") return a <= b ? 1 : 0;
      if (sym == "==") return a == b ? 1 : 0;
      if (sym == "~=") return a != b ? 1 : 0;
      return 0;
    case binOp::logicalAnd:
      return (a != 0 && b != 0) ? 1 : 0;
    case binOp::logicalOr:
      return (a != 0 || b != 0) ? 1 : 0;
  }
  return 0;
}

// Replaces the leftmost "token op token" of this pass by its result. A first token whose
// minus sign stands right after a number is the subtraction of the text before it (10-2*-3);
// a result that does not start with a minus then gets a "+" so that the subtraction stays an
// operation (10+6).
bool binaryPass(binOp op, std::string& s, std::string& tmp) {
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    char c = s[i];
    if (c != '-' && c != '.' && c != 'i' && c != 'n' && !isDigit(c)) {
      ++i;
      continue;
    }
    double a = 0;
    size_t aEnd = scanToken(s, i, a);
    if (aEnd == npos) {
      ++i;
      continue;
    }
    // Every start inside this token reaches the same end, so it would fail the same way.
    size_t opLen = operatorAt(op, s, aEnd);
    if (opLen == 0) {
      i = aEnd;
      continue;
    }
    double b = 0;
    size_t bEnd = scanToken(s, aEnd + opLen, b);
    if (bEnd == npos) {
      i = aEnd;
      continue;
    }
    double r = applyOperator(op, std::string_view(s).substr(aEnd, opLen), a, b);
    tmp.clear();
    appendTextForm(tmp, r);
    if (s[i] == '-' && i > 0 && (isAlnum(s[i - 1]) || s[i - 1] == '.') && tmp[0] != '-') {
      tmp.insert(tmp.begin(), '+');
    }
    s.replace(i, bEnd - i, tmp);
    gLongest = std::max(gLongest, s.size());
    return true;
  }
  return false;
}

// The leftmost innermost parenthesis pair: an "(" whose ")" follows with no parenthesis in
// between. Returns false when there is none.
bool innermostGroup(std::string_view s, size_t from, size_t& open, size_t& close) {
  size_t lastOpen = npos;
  for (size_t i = from; i < s.size(); ++i) {
    if (s[i] == '(') {
      lastOpen = i;
    } else if (s[i] == ')' && lastOpen != npos) {
      open = lastOpen;
      close = i;
      return true;
    }
  }
  return false;
}

std::string textForm(double v) {
  std::string out;
  appendTextForm(out, v);
  return out;
}

std::optional<double> toNumber(std::string_view text) {
  size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
  double v = 0;
  size_t end = scanToken(text, start, v);
  if (end == npos || end != text.size()) return std::nullopt;
  return v;
}

}  // namespace

stepwiseRewrite::stepwiseRewrite(std::uint64_t seed) : rng_(seed) {}

std::string stepwiseRewrite::Math(std::string_view expr) {
  gMalformedRun = false;
  gLongest = expr.size();
  std::string s(expr);
  reduce(s);
  metMalformedRun = gMalformedRun;
  longestText = gLongest;
  return s;
}

void stepwiseRewrite::reduce(std::string& s) {
  std::string tmp;
  while (callPass(s, true)) {
  }
  // Parentheses: the innermost pair first; a pair right after a name is a call whose
  // arguments are plain by now.
  size_t open = 0;
  size_t close = 0;
  while (innermostGroup(s, 0, open, close)) {
    if (open > 0 && isLetter(s[open - 1])) {
      callPass(s, false);
      continue;
    }
    std::string inner = s.substr(open + 1, close - open - 1);
    reduce(inner);
    s.replace(open, close - open + 1, inner);
    gLongest = std::max(gLongest, s.size());
  }
  // Every replacement of these passes turns two tokens and an operator into one token, so a
  // pass ends after at most as many steps as the text has characters.
  for (binOp op :
       {binOp::mulDiv, binOp::addSub, binOp::compare, binOp::logicalAnd, binOp::logicalOr}) {
    size_t limit = s.size() + 1;
    while (binaryPass(op, s, tmp)) {
      if (--limit == 0) {
        eng::logLine("in evalMath, expression does not reduce, stopped");
        return;
      }
    }
  }
}

// Evaluates the leftmost call whose argument text holds no parenthesis. With innermostOnly
// false it takes the leftmost call at an innermost pair (the caller has checked that one
// exists). Each call removes one ")", so repeating ends.
bool stepwiseRewrite::callPass(std::string& s, bool innermostOnly) {
  size_t from = 0;
  size_t open = 0;
  size_t close = 0;
  while (innermostGroup(s, from, open, close)) {
    if (open == 0 || !isLetter(s[open - 1])) {
      if (!innermostOnly) return false;
      from = close + 1;
      continue;
    }
    size_t nameStart = open;
    while (nameStart > 0 && isLetter(s[nameStart - 1])) --nameStart;
    std::string_view name = std::string_view(s).substr(nameStart, open - nameStart);
    std::string args = s.substr(open + 1, close - open - 1);
    double r = callFunction(name, args);
    std::string text = textForm(r);
    s.replace(nameStart, close - nameStart + 1, text);
    gLongest = std::max(gLongest, s.size());
    return true;
  }
  return false;
}

double stepwiseRewrite::argument(std::string_view text) {
  if (std::optional<double> v = toNumber(text)) return *v;
  std::string reduced(text);
  reduce(reduced);
  return toNumber(reduced).value_or(kNaN);
}

// Calls a function of the table with its argument text. Missing or unreadable arguments are
// not-a-number, so a malformed call gives a visible nan rather than a made-up value.
double stepwiseRewrite::callFunction(std::string_view name, std::string_view args) {
  fnId f = lookupFunction(name);
  if (f == fnId::none) {
    eng::logLine("in evalMath, don't know function");
    return 0;
  }
  std::vector<std::string_view> parts;
  if (!args.empty()) {
    size_t start = 0;
    for (size_t i = 0; i <= args.size(); ++i) {
      if (i == args.size() || args[i] == ',') {
        parts.push_back(args.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  if (parts.size() > 5) {
    eng::logLine("in evalMath, to many args");
    return 0;
  }
  auto arg = [&](size_t k) { return k < parts.size() ? argument(parts[k]) : kNaN; };
  // Random whole numbers are drawn only within the range a double holds exactly.
  constexpr double kMaxWhole = 9007199254740992.0;  // 2^53
  switch (f) {
    case fnId::random: {
      if (parts.empty()) return std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
      double lo = 1;
      double hi = 0;
      if (parts.size() == 1) {
        hi = std::floor(arg(0));
      } else {
        lo = std::floor(arg(0));
        hi = std::floor(arg(1));
      }
      if (!(lo <= hi) || std::fabs(lo) > kMaxWhole || std::fabs(hi) > kMaxWhole) return kNaN;
      auto a = static_cast<std::int64_t>(lo);
      auto b = static_cast<std::int64_t>(hi);
      return static_cast<double>(std::uniform_int_distribution<std::int64_t>(a, b)(rng_));
    }
    case fnId::sin:
      return std::sin(arg(0));
    case fnId::cos:
      return std::cos(arg(0));
    case fnId::tan:
      return std::tan(arg(0));
    case fnId::min:
    case fnId::max: {
      double a = arg(0);
      double b = arg(1);
      if (std::isnan(a) || std::isnan(b)) return kNaN;
      return f == fnId::min ? std::min(a, b) : std::max(a, b);
    }
    case fnId::fcustom:
      return arg(0) * arg(1) * arg(2);
    case fnId::timeSwitch: {
      double time = arg(0);
      double start = arg(1);
      double end = parts.size() >= 3 ? arg(2) : 2 * time;
      return (start <= time && time <= end) ? 1 : 0;
    }
    case fnId::none:
      break;
  }
  return 0;
}

}  // namespace app::testing
