#pragma once

// Text to double and double to text with the results of <charconv>'s floating-point overloads,
// on every C++ library. Some (the browser build's among them) have only the integer overloads,
// so these are built on the C library's exact conversions (strtod, printf's %e) and give the
// same characters on every build. The process may run in any C locale: the texts always use
// a point.

#include <charconv>

namespace eng {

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

}  // namespace eng
