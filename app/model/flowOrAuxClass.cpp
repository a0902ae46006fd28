/*
 * Reads an equation that is one plain number and gives that number to the variable before a run.
 * readPlainNumber checks the form character by character and only then converts; equationNumber
 * applies it to the current equation text, and initialize stores the result. runModule relies on
 * the same test in stepOf, so a constant set here is not evaluated again at each time step.
 */
#include "app/model/flowOrAuxClass.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "engine/base/NumberChars.h"

namespace app {

std::optional<double> readPlainNumber(std::string_view text) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  // Just one sign is taken off: "--5" leaves "-5", which starts with no digit and so reads as
  // nothing.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits, one point, and an exponent: no "inf", "nan" or hexadecimal forms.
  size_t i = 0;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." and an empty
  // text do not.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expStart = j;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    if (j == expStart) return std::nullopt;
    i = j;
  }
  if (i != text.size()) return std::nullopt;
  double v = 0;
  auto [ptr, ec] = eng::fromChars(text.data(), text.data() + text.size(), v);
  if (ptr != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone on overflow or underflow; a huge exponent means infinity.
    size_t e = text.find_first_of("eE");
    bool hugeExp = e != std::string_view::npos && text.substr(e + 1).find('-') != 0;
    // So 1e999 becomes infinity and 1e-999 becomes 0; the sign is put back below.
    v = hugeExp ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

flowOrAuxClass::flowOrAuxClass(std::string typeName, const variableDescription& d)
    : variableClass(std::move(typeName), d) {
  if (d.eqnStmt) eqnStmt = *d.eqnStmt;
}

std::optional<double> flowOrAuxClass::equationNumber() const { return readPlainNumber(eqnStmt); }

void flowOrAuxClass::initialize() {
  if (std::optional<double> n = equationNumber()) {
    value = *n;
    prevValue = *n;
  }
}

}  // namespace app
