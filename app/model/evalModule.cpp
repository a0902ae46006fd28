#include "app/model/evalModule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/NumberChars.h"

namespace app {
namespace {

constexpr size_t npos = std::string::npos;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isLetter(c) || isDigit(c); }
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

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

void stripBlanks(std::string_view in, std::string& out) {
  out.resize(in.size());
  size_t n = 0;
  for (char c : in) {
    out[n] = c;
    n += isBlank(c) ? 0 : 1;
  }
  out.resize(n);
}

size_t upTo(size_t k, size_t n) { return k < n ? k : n; }

// The end of a number whose digits and points end at k: after the exponent when one follows
// ("e5", "E-3"), else k. Widens `seen` by what it looks at.
size_t exponentEnd(std::string_view s, size_t k, size_t& seen) {
  const size_t n = s.size();
  seen = std::max(seen, upTo(k + 1, n));
  if (k >= n || (s[k] != 'e' && s[k] != 'E')) return k;
  size_t m = k + 1;
  if (m < n && (s[m] == '+' || s[m] == '-')) ++m;
  seen = std::max(seen, upTo(m + 1, n));
  if (m >= n || !isDigit(s[m])) return k;
  while (m < n && isDigit(s[m])) ++m;
  seen = upTo(m + 1, n);
  return m;
}

// Looks for one number token starting at i: minus signs (their parity gives the sign), then
// "inf", "nan", or digits and points with an optional exponent. A run of digits and points
// that does not read as one number ("1.2.3") holds no token anywhere: the next look starts
// after the whole run, so a long such run is read once, not once from each of its characters.
tokenScan scanToken(std::string_view s, size_t i) {
  const size_t n = s.size();
  tokenScan t;
  size_t j = i;
  bool negative = false;
  while (j < n && s[j] == '-') {
    negative = !negative;
    ++j;
  }
  t.seen = upTo(j + 1, n);
  if (j >= n) {
    t.next = n;
    return t;
  }
  if (s[j] == 'i' || s[j] == 'n') {
    t.seen = upTo(j + 3, n);
    if (s.compare(j, 3, "inf") == 0) {
      t.value = negative ? -kInf : kInf;
      t.end = j + 3;
      return t;
    }
    if (s.compare(j, 3, "nan") == 0) {
      t.value = kNaN;
      t.end = j + 3;
      return t;
    }
  }
  // The digits are gathered as a whole number on the way; with up to 15 of them and no
  // exponent, that number is exact in a double, and one division by an exact power of ten
  // rounds as the full decimal reading does.
  size_t k = j;
  int points = 0;
  std::uint64_t whole = 0;  // wraps harmlessly past 19 digits, when it is not used
  size_t fractionDigits = 0;
  for (; k < n; ++k) {
    char c = s[k];
    if (isDigit(c)) {
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      fractionDigits += points > 0 ? 1 : 0;
    } else if (c == '.') {
      ++points;
    } else {
      break;
    }
  }
  if (k == j) {
    t.next = j > i ? j : i + 1;  // every start among the minus signs stops at the same place
    return t;
  }
  t.runEnd = k;
  t.twoPoints = points >= 2;
  const size_t runEnd = k;
  k = exponentEnd(s, k, t.seen);
  if (t.twoPoints) {  // "1.2.3" reads as nothing
    t.next = k;
    return t;
  }
  const size_t digits = runEnd - j - static_cast<size_t>(points);
  if (k == runEnd && digits >= 1 && digits <= 15) {
    static constexpr double kPowersOfTen[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double v = static_cast<double>(whole) / kPowersOfTen[fractionDigits];
    t.value = negative ? -v : v;
    t.end = k;
    return t;
  }
  double v = 0;
  const char* first = s.data() + j;
  const char* last = s.data() + k;
  auto [ptr, ec] = eng::fromChars(first, last, v);
  if (ptr != last) {  // "1.2.3", "." and the like read as nothing
    t.next = k;
    return t;
  }
  if (ec == std::errc::result_out_of_range) {
    // Overflow or underflow: the sign of the exponent tells which.
    std::string_view body(first, static_cast<size_t>(last - first));
    size_t e = body.find_first_of("eE");
    bool tiny = e != npos && e + 1 < body.size() && body[e + 1] == '-';
    v = tiny ? 0.0 : kInf;
  } else if (ec != std::errc()) {
    t.next = i + 1;
    return t;
  }
  t.value = negative ? -v : v;
  t.end = k;
  return t;
}

// The same as scanToken(s, i), given what it found at i before the text from `changedFrom` on
// was replaced. A look whose digits end before the change is only checked where it ends, so
// a long number before a chain of replacements is not read again for each of them.
tokenScan rescanToken(std::string_view s, size_t i, const tokenScan& before, size_t changedFrom) {
  if (before.seen <= changedFrom) return before;
  if (before.runEnd == npos || before.runEnd > changedFrom) return scanToken(s, i);
  size_t k = before.runEnd;
  if (k < s.size() && (isDigit(s[k]) || s[k] == '.')) return scanToken(s, i);
  tokenScan t = before;
  t.seen = 0;
  size_t end = exponentEnd(s, k, t.seen);
  if (before.end != npos) return end == before.end ? t : scanToken(s, i);
  if (!before.twoPoints) return scanToken(s, i);
  t.next = end;
  return t;
}

// A word (a run of letters and digits) that belongs to a number: all digits, or a mantissa
// with an exponent ("1e5", or "5e" of "2.5e-3" when a sign and a digit follow it).
bool isNumberWord(std::string_view word, std::string_view text, size_t after) {
  size_t d = 0;
  while (d < word.size() && isDigit(word[d])) ++d;
  if (d == 0) return false;
  if (d == word.size()) return true;
  if (word[d] != 'e' && word[d] != 'E') return false;
  std::string_view rest = word.substr(d + 1);
  if (!rest.empty()) return std::all_of(rest.begin(), rest.end(), isDigit);
  return after + 1 < text.size() && (text[after] == '+' || text[after] == '-') &&
         isDigit(text[after + 1]);
}

// %.14g of a finite v with 1e-4 <= |v| < 1e14, which printf writes without an exponent: its
// 14 significant digits are v times a power of ten (exact up to 10^22), rounded to a whole
// number. Below 10^14 that product is off v's exact decimal by at most half a unit in its last
// place, 1/128, so rounding it gives printf's digits unless it lies that close to a half: those
// few, and a value that rounds up to 10^14, return false and take the full conversion.
bool appendFourteenDigits(std::string& out, double v) {
  static constexpr double kPowersOfTen[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                            1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                            1e14, 1e15, 1e16, 1e17, 1e18};
  constexpr double kFirst = 1e13;
  constexpr double kLimit = 1e14;
  const double magnitude = std::fabs(v);
  // e: the power of ten of the first digit. The comparisons with inexact powers below 1 can be
  // off by one, which the count of digits found shows and one more step mends.
  int e = -4;
  while (e < 13 && magnitude >= (e + 1 >= 0 ? kPowersOfTen[e + 1] : 1 / kPowersOfTen[-e - 1])) {
    ++e;
  }
  double whole = 0;
  for (int tries = 0; tries < 3; ++tries) {
    const double scaled = magnitude * kPowersOfTen[13 - e];
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    if (std::fabs(fraction - 0.5) < 1.0 / 64) return false;
    whole = fraction > 0.5 ? below + 1 : below;
    if (whole >= kLimit && e < 13 && whole != kLimit) {
      ++e;
    } else if (whole < kFirst && e > -4) {
      --e;
    } else {
      break;
    }
  }
  if (whole == kLimit) {  // 9.99999999999999...5 and the like: the next power of ten
    whole = kFirst;
    ++e;
  }
  if (whole < kFirst || whole >= kLimit || e > 13 || e < -4) return false;
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(whole));
  std::string_view digits(buf, static_cast<size_t>(end - buf));
  if (std::signbit(v)) out.push_back('-');
  if (e >= 0) {
    const auto point = static_cast<size_t>(e) + 1;
    out.append(digits.substr(0, point));
    digits.remove_prefix(point);
    while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
    if (digits.empty()) return true;
    out.push_back('.');
  } else {
    out.append("0.");
    out.append(static_cast<size_t>(-e - 1), '0');
    while (digits.back() == '0') digits.remove_suffix(1);
  }
  out.append(digits);
  return true;
}

// Writes %.14g as printf writes it, without printf for the values a run makes: whole numbers
// and values between 10^-4 and 10^14 are written from their digits as a whole number. Others
// take the full conversion.
void appendTextForm(std::string& out, double v) {
  if (std::isnan(v)) {  // one spelling, whatever the sign bit
    out.append("nan");
    return;
  }
  char buf[32];
  if (v == std::trunc(v) && std::fabs(v) < 1e14) {
    // A whole number below 10^14 has at most 14 digits, which %.14g writes out in full.
    if (v == 0) {
      out.append(std::signbit(v) ? "-0" : "0");
      return;
    }
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
    out.append(buf, end);
    return;
  }
  const double magnitude = std::fabs(v);
  if (magnitude >= 1e-4 && magnitude < 1e14 && appendFourteenDigits(out, v)) return;
  // Any other value: printf's %.14g, through the conversion every build shares.
  auto [end, ec] = eng::generalChars(buf, buf + sizeof buf, v, 14);
  out.append(buf, end);
}

// Length of the operator of this pass at position i, or 0. `seen` becomes one past the last
// character looked at.
size_t operatorAt(binOp op, std::string_view s, size_t i, size_t& seen) {
  seen = std::min(i + 1, s.size());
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
      seen = std::min(j + 1, s.size());
      return j - i;
    }
    case binOp::logicalAnd:
    case binOp::logicalOr: {
      char sym = op == binOp::logicalAnd ? '&' : '|';
      if (c != sym) return 0;
      seen = std::min(i + 2, s.size());
      return i + 1 < s.size() && s[i + 1] == sym ? 2 : 0;
    }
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

// The passes that have an operator character to work on in the text, one bit per pass; a
// pass without one has nothing to do.
unsigned passesWithOperators(std::string_view s) {
  auto bit = [](binOp op) { return 1u << static_cast<unsigned>(op); };
  unsigned found = 0;
  for (char c : s) {
    switch (c) {
      case '*':
      case '/':
      case '%':
        found |= bit(binOp::mulDiv);
        break;
      case '+':
      case '-':
        found |= bit(binOp::addSub);
        break;
      case '~':
      case '<':
      case '>':
      case '=':
        found |= bit(binOp::compare);
        break;
      case '&':
        found |= bit(binOp::logicalAnd);
        break;
      case '|':
        found |= bit(binOp::logicalOr);
        break;
      default:
        break;
    }
  }
  return found;
}

}  // namespace

evalModule::evalModule(eng::SystemServices* services, std::uint64_t seed)
    : services_(services), rng_(seed) {}

std::string evalModule::textForm(double v) {
  std::string out;
  appendTextForm(out, v);
  return out;
}

std::optional<double> evalModule::toNumber(std::string_view text) {
  size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
  tokenScan t = scanToken(text, start);
  if (t.end != text.size()) return std::nullopt;
  return t.value;
}

std::optional<keyList> evalModule::Factors(std::string_view eqn, const varMap& vars,
                                           std::string_view varName) {
  std::string s;
  stripBlanks(eqn, s);
  keyList found;
  for (size_t i = 0; i < s.size();) {
    if (!isAlnum(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && isAlnum(s[j])) ++j;
    std::string_view word = std::string_view(s).substr(i, j - i);
    if (vars.find(word) != vars.end()) {
      found.emplace_back(word);
    } else if (lookupFunction(word) == fnId::none && !isNumberWord(word, s, j)) {
      if (services_) {
        if (undefinedWordAlert_) {
          services_->showAlert(undefinedWordAlert_(varName, word, eqn));
        } else {
          eng::AlertRequest alert;
          alert.title = "Error in " + std::string(varName) + " eqn";
          alert.message =
              std::string(word) + " is not a defined variable in eqnStmt " + std::string(eqn);
          alert.buttons = {"OK"};
          services_->showAlert(alert);
        }
      }
    }
    i = j;
  }
  if (found.empty()) return std::nullopt;
  return found;
}

std::string evalModule::String(std::string_view eqn, const varMap& vars) {
  prepareInto(eqn, vars, prepared_);
  return String(prepared_);
}

preparedEquation evalModule::prepare(std::string_view eqn, const varMap& vars) {
  preparedEquation out;
  prepareInto(eqn, vars, out);
  return out;
}

void evalModule::prepareInto(std::string_view eqn, const varMap& vars, preparedEquation& out) {
  stripBlanks(eqn, scratch_);
  const std::string& s = scratch_;
  out.text.clear();
  out.values.clear();
  out.unknownFunction = false;
  bool firstCallSeen = false;
  for (size_t i = 0; i < s.size();) {
    if (!isAlnum(s[i])) {
      out.text.push_back(s[i]);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && isAlnum(s[j])) ++j;
    std::string_view word = std::string_view(s).substr(i, j - i);
    if (j < s.size() && s[j] == '(' && isLetter(word.back())) {
      // A call: its name stays for Math to evaluate.
      if (!firstCallSeen) {
        firstCallSeen = true;
        size_t letters = word.size();
        while (letters > 0 && isLetter(word[letters - 1])) --letters;
        out.unknownFunction = lookupFunction(word.substr(letters)) == fnId::none;
      }
      out.text.append(word);
    } else if (auto it = vars.find(word); it != vars.end()) {
      out.values.push_back({out.text.size(), it->second.get()});
    } else if (isNumberWord(word, s, j)) {
      out.text.append(word);
    } else {
      out.text.push_back('0');
    }
    i = j;
  }
}

std::string evalModule::String(const preparedEquation& eqn) {
  if (eqn.unknownFunction) eng::logLine("in evalString: I don't understand this function");
  // The substituted text is built and reduced in a buffer kept between calls, as the run
  // evaluates the same few equations thousands of times.
  std::string& out = substituted_;
  out.clear();
  size_t from = 0;
  for (const preparedEquation::valueAt& v : eqn.values) {
    out.append(eqn.text, from, v.at - from);
    appendTextForm(out, v.var->value.value_or(0));
    from = v.at;
  }
  out.append(eqn.text, from);
  return reduceWhole(out);
}

std::string evalModule::Math(std::string_view expr) {
  std::string s(expr);
  return reduceWhole(s);
}

std::string evalModule::reduceWhole(std::string& s) {
  if (s.size() > kMaxExpressionLength) {
    logTooLong();
    return s;
  }
  tooLong_ = false;
  original_ = s;
  reduce(s);
  if (tooLong_) {
    // A text that grows past the limit while it is reduced ends as one that was too long
    // from the start.
    logTooLong();
    return original_;
  }
  return s;
}

void evalModule::logTooLong() {
  if (tooLongLogged_) return;
  tooLongLogged_ = true;
  eng::logLine("in evalMath, expression too long, not evaluated");
}

bool evalModule::grewTooLong(size_t length) {
  if (length > kMaxExpressionLength) tooLong_ = true;
  return tooLong_;
}

void evalModule::reduce(std::string& s) {
  // Calls whose arguments hold no parentheses, then parentheses innermost first (a call
  // left by the first pass is evaluated there once its arguments are plain).
  groupPass(s, false);
  if (tooLong_) return;
  groupPass(s, true);
  if (tooLong_) return;
  unsigned passes = passesWithOperators(s);
  for (binOp op :
       {binOp::mulDiv, binOp::addSub, binOp::compare, binOp::logicalAnd, binOp::logicalOr}) {
    if ((passes & (1u << static_cast<unsigned>(op))) == 0) continue;
    wroteSign_ = false;
    if (!binaryPass(op, s) || tooLong_) return;
    // A product or quotient written back can bring a sign with it ("-6", "+6", "1e-05").
    if (wroteSign_) passes |= 1u << static_cast<unsigned>(binOp::addSub);
  }
}

// One left-to-right walk that keeps the open parentheses on a stack. A ")" closes the pair
// opened last, whose text holds no parenthesis: a call there (letters right before its "(")
// is replaced by its result. In the parentheses pass a plain pair is replaced by its reduced
// text; in the calls pass a plain pair instead ends the stretch in which earlier "(" can
// still pair, as that pass only takes calls with plain arguments. A replacement leaves the
// text before it as it was, so the walk goes on where it stood instead of starting again.
void evalModule::groupPass(std::string& s, bool plainPairs) {
  if (s.find(')') == npos) return;
  std::string out;
  out.reserve(s.size() + 16);
  std::vector<size_t> opens;
  for (size_t c = 0; c < s.size(); ++c) {
    char ch = s[c];
    if (ch == '(') {
      opens.push_back(out.size());
      out.push_back(ch);
      continue;
    }
    if (ch != ')' || opens.empty()) {
      out.push_back(ch);
      continue;
    }
    size_t open = opens.back();
    bool isCall = open > 0 && isLetter(out[open - 1]);
    if (!isCall && !plainPairs) {
      opens.clear();
      out.push_back(ch);
      continue;
    }
    opens.pop_back();
    if (isCall) {
      size_t nameStart = open;
      while (nameStart > 0 && isLetter(out[nameStart - 1])) --nameStart;
      std::string name = out.substr(nameStart, open - nameStart);
      std::string args = out.substr(open + 1);
      double r = callFunction(name, args);
      out.resize(nameStart);
      appendTextForm(out, r);
    } else {
      std::string inner = out.substr(open + 1);
      reduce(inner);
      out.resize(open);
      out += inner;
    }
    if (tooLong_ || grewTooLong(out.size() + (s.size() - c - 1))) return;
  }
  s = std::move(out);
}

// Replaces the leftmost "token op token" of this pass by its result, until none is left. A
// first token whose minus sign stands right after a number is the subtraction of the text
// before it (10-2*-3); a result that does not start with a minus then gets a "+" so that the
// subtraction stays an operation (10+6).
//
// After a replacement the new leftmost match can only begin at a look that read the replaced
// place or beyond it, so the walk goes back to the earliest such look (`looks_` keeps the
// looks) instead of to the start of the text. Returns false
// when the pass does not end.
void evalModule::addLook(size_t start, const tokenScan& found, size_t seen) {
  size_t readUpTo = looks_.empty() ? seen : std::max(seen, looks_.back().readUpTo);
  looks_.push_back({start, readUpTo, found});
}

bool evalModule::binaryPass(binOp op, std::string& s) {
  // Every replacement turns two tokens and an operator into one token, so a pass ends after
  // at most as many steps as the text has characters.
  size_t limit = s.size() + 1;
  looks_.clear();
  size_t i = 0;
  std::optional<tokenScan> again;  // what the look at i found before the last replacement
  size_t changedFrom = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c != '-' && c != '.' && c != 'i' && c != 'n' && !isDigit(c)) {
      ++i;
      continue;
    }
    tokenScan a = again ? rescanToken(s, i, *again, changedFrom) : scanToken(s, i);
    again.reset();
    if (a.end == npos) {
      addLook(i, a, a.seen);
      i = a.next;
      continue;
    }
    size_t opSeen = 0;
    size_t opLen = operatorAt(op, s, a.end, opSeen);
    size_t seen = std::max(a.seen, opSeen);
    if (opLen == 0) {
      // Every start inside this token reaches the same end, so it would fail the same way.
      addLook(i, a, seen);
      i = a.end;
      continue;
    }
    tokenScan b = scanToken(s, a.end + opLen);
    if (b.end == npos) {
      addLook(i, a, std::max(seen, b.seen));
      i = a.end;
      continue;
    }
    double r = applyOperator(op, std::string_view(s).substr(a.end, opLen), a.value, b.value);
    tmp_.clear();
    appendTextForm(tmp_, r);
    if (s[i] == '-' && i > 0 && (isAlnum(s[i - 1]) || s[i - 1] == '.') && tmp_[0] != '-') {
      tmp_.insert(tmp_.begin(), '+');
    }
    s.replace(i, b.end - i, tmp_);
    for (char ch : tmp_) wroteSign_ = wroteSign_ || ch == '+' || ch == '-';
    if (--limit == 0) {
      eng::logLine("in evalMath, expression does not reduce, stopped");
      return false;
    }
    if (grewTooLong(s.size())) return true;
    // The earliest look that read text from i on: looks are kept in the order of their
    // starts, each with the furthest any look up to it has read, so a binary search finds it.
    auto first = std::upper_bound(looks_.begin(), looks_.end(), i,
                                  [](size_t at, const look& l) { return at < l.readUpTo; });
    size_t resume = i;
    if (first != looks_.end()) {
      resume = first->start;
      again = first->found;
      changedFrom = i;
    }
    looks_.erase(first, looks_.end());
    i = resume;
  }
  return true;
}

double evalModule::argument(std::string_view text) {
  if (std::optional<double> v = toNumber(text)) return *v;
  std::string reduced(text);
  reduce(reduced);
  return toNumber(reduced).value_or(kNaN);
}

// Calls a function of the table with its argument text. Missing or unreadable arguments are
// not-a-number, so a malformed call gives a visible nan rather than a made-up value.
double evalModule::callFunction(std::string_view name, std::string_view args) {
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

}  // namespace app
