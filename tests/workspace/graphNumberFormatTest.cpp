/*
 * Checks two number helpers of graphManagerModule against tables of inputs and wanted results. One
 * returns a rounded number, the other a short text, and both choose their rounding by the size of
 * the input.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "app/workspace/graphManager.h"

namespace {

using app::graphManagerModule;

// Below 1 the value goes up to the next hundredth (0.123 gives 0.13); larger values go to the
// nearest step, so 155 gives 160 and 100500 gives 101000. Negative values mirror positive ones.
TEST(graphNumberFormat, ScaleTopRoundsOnTheDecimalDigitsByTier) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    double want;
  } cases[] = {
      {0, 0},           {0.07, 0.07},     {0.123, 0.13},    {0.001, 0.01},      {0.999, 1},
      {1.5, 2},         {99.49, 99},      {99.5, 100},      {120, 120},         {150.4, 150},
      {155, 160},       {999.4, 1000},    {1050, 1100},     {65750.4, 65800},   {54200, 54200},
      {99949.9, 99900}, {100499, 100000}, {100500, 101000}, {-65750.4, -65800}, {-0.07, -0.07},
      {inf, inf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graphManagerModule::getAGoodNumberValue(c.in), c.want) << "input " << c.in;
  }
  // NaN compares unequal even to itself, so it cannot be a row of the table.
  EXPECT_TRUE(std::isnan(graphManagerModule::getAGoodNumberValue(std::nan(""))));
}

// The unit is chosen before rounding: 999999 stays in thousands as "1000 k".
TEST(graphNumberFormat, ValueTextByTier) {
  struct Case {
    double in;
    const char* want;
  } cases[] = {
      {0, "0"},
      {0.123, "0.13"},
      {0.07, "0.07"},
      {0.5, "0.5"},
      {5.678, "5.68"},
      {1.005, "1.01"},  // a binary product would make this 1.00
      {2, "2"},
      {19.996, "20"},
      {150.4, "150"},
      {9999.5, "10000"},
      {12345, "12 k"},
      {65800, "66 k"},
      {999999, "1000 k"},
      {1234567, "1.23 M"},
      {99999999, "100 M"},
      {123456789, "0.12 B"},
      {150000000000, "0.15 T"},
      {1.5e14, "150 T"},
      {-5.678, "-5.68"},
      {-12345, "-12 k"},
      {std::numeric_limits<double>::infinity(), ""},
      {std::nan(""), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(graphManagerModule::getAGoodNumberString(c.in), c.want) << "input " << c.in;
  }
}

}  // namespace
