#pragma once

// Text to double and double to text with the results of <charconv>'s floating-point overloads,
// on every C++ library. Some (the browser build's among them) have only the integer overloads,
// so these are built on the C library's exact conversions (strtod, printf's %e) and give the
// same characters on every build. The process may run in any C locale: the texts always use
// a point.

#include <charconv>

namespace eng {

// The conversions built on the C library, byte for byte what <charconv> writes and reads. The
// functions below use them where the C++ library lacks the floating-point overloads; they are
// kept callable everywhere so that every build can check them against <charconv>.
namespace portable {

// As std::from_chars(first, last, value) in the general format: an optional minus, then
// digits with an optional point and exponent, or "inf", "infinity", "nan", "nan(...)" in any
// case. Leading blanks and a plus sign are not accepted. A finite text whose value is too
// large for a double, or not zero yet too small for the least one, gives result_out_of_range
// and leaves `value` as it was.
std::from_chars_result fromChars(const char* first, const char* last, double& value);

// As std::to_chars(first, last, v): the fewest digits that read back as v, written without
// an exponent or with one, whichever is shorter (without one on a tie).
std::to_chars_result shortestChars(char* first, char* last, double v);

// As std::to_chars(first, last, v, std::chars_format::scientific): the fewest digits that read
// back as v, as d.ddde+XX.
std::to_chars_result shortestScientificChars(char* first, char* last, double v);

// As std::to_chars(first, last, v, std::chars_format::general, precision), which writes what
// printf's %.<precision>g writes.
std::to_chars_result generalChars(char* first, char* last, double v, int precision);

}  // namespace portable

// The same four conversions through <charconv> where the library has them: the C library's
// path goes through printf and strtod, several times slower, and the model run converts
// thousands of numbers.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
inline std::to_chars_result shortestChars(char* first, char* last, double v) {
  return std::to_chars(first, last, v);
}
inline std::to_chars_result shortestScientificChars(char* first, char* last, double v) {
  return std::to_chars(first, last, v, std::chars_format::scientific);
}
inline std::to_chars_result generalChars(char* first, char* last, double v, int precision) {
  return std::to_chars(first, last, v, std::chars_format::general, precision);
}
#else
using portable::fromChars;
using portable::generalChars;
using portable::shortestChars;
using portable::shortestScientificChars;
#endif

}  // namespace eng
