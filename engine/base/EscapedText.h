#pragma once
// Text from outside (a command-line argument, a path from the environment) made safe to show
// in one line of a terminal: control characters and anything that could move the cursor,
// change colours or reorder the line are shown as escapes instead of acting.
#include <string>
#include <string_view>

namespace eng {

// Printable ASCII and valid UTF-8 pass as they are; a backslash is doubled; newline, tab and
// carriage return become \n, \t, \r; other control bytes and bytes that are not UTF-8 become
// \xHH; the C1 controls (U+0080 to U+009F) and the bidirectional overrides become \uHHHH.
std::string escapedForDisplay(std::string_view text);

}  // namespace eng
