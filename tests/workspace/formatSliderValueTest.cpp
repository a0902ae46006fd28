// The slider panel's number format, tier by tier.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/workspace/formatSliderValue.h"

namespace app {
namespace {

// The table walks the tiers on both sides of their edges: 99999 is still written out in full,
// 100000 is already in thousands, and 1.05 loses the decimals that 0.45 keeps. The rounded value
// is the number the text stands for, so 123456 reads "123 k" and comes back as 123000.
TEST(FormatSliderValueTest, EachTierRoundsAndWritesItsOwnWay) {
  struct caseRow {
    double value;
    const char* text;
    double rounded;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const caseRow cases[] = {
      {0, "0", 0},
      {0.15, "0.15", 0.15},
      {0.45, "0.45", 0.45},
      {0.0005, "0.001", 0.001},  // halves up on the decimal digits
      {0.9996, "1", 1},
      {1.05, "1", 1},
      {1.5, "2", 2},
      {15, "15", 15},
      {19.4, "19", 19},
      {25000, "25,000", 25000},
      {99999, "99,999", 99999},
      {100000, "100 k", 100000},
      {123456, "123 k", 123000},
      {999499, "999 k", 999000},
      {2500000, "3 M", 3000000},
      {1234567890, "1 B", 1000000000},
      {999e9, "999 B", 999e9},
      {1.5e12, "1,500 B", 1.5e12},  // beyond the last tier: still billions
      {-0.15, "-0.15", -0.15},
      {-25000, "-25,000", -25000},
      {-100000, "-100 k", -100000},
      {inf, "∞", inf},
      {-inf, "-∞", -inf},
  };
  for (const caseRow& c : cases) {
    const sliderValue v = formatSliderValue(c.value);
    EXPECT_EQ(v.text, c.text) << "value " << c.value;
    EXPECT_DOUBLE_EQ(v.rounded, c.rounded) << "value " << c.value;
  }
  // NaN equals nothing, not even itself, so an equality row could not check it; some text and a
  // NaN result are asked for instead.
  const sliderValue nan = formatSliderValue(std::nan(""));
  EXPECT_FALSE(nan.text.empty());
  EXPECT_TRUE(std::isnan(nan.rounded));
}

}  // namespace
}  // namespace app
