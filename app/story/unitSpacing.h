#pragma once
// Keeps a number and its unit sign on one line: the space before a "%" becomes a no-break
// space (U+00A0), at which wrapping never breaks, so "6 %" cannot end one line with "6" and
// start the next with "%".
#include <string>

namespace app {

std::string keepUnitsWithNumbers(std::string text);

}  // namespace app
