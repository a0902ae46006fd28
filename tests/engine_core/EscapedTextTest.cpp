/*
 * Compares escapedForDisplay byte for byte with a table: controls, backslashes, malformed UTF-8
 * and the right-to-left override come out as backslash escapes, while printable ASCII and
 * well-formed accented, euro and emoji text pass unchanged.
 */
#include <gtest/gtest.h>

#include "engine/base/EscapedText.h"

namespace {

TEST(EscapedTextTest, ControlsAndWhatCouldReorderTheLineAreShownAsEscapes) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Length 14 keeps the text after the embedded NUL; the split before 31m stops \x9b from
  // swallowing its digits.
  const Case cases[] = {
      {"plain --size 1080x1920", "plain --size 1080x1920"},
      {"two\nlines\r\ttab", "two\\nlines\\r\\ttab"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {std::string("nul\0bell\a del\x7f", 14), "nul\\x00bell\\x07 del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80",
       "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\u009b31m"},
      {"rtl \xe2\x80\xae"
       "txt",
       "rtl \\u202etxt"},
      {"stray \x80 cut \xe2\x82", "stray \\x80 cut \\xe2\\x82"},
      {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::escapedForDisplay(c.in), c.out) << c.out;
}

}  // namespace
