// Run data as CSV: exact shortest numbers, spelled-out non-finite values, gaps and quoting.
#include <gtest/gtest.h>

#include <charconv>
#include <limits>

#include "app/core/runDataCSV.h"

namespace {

// The texts are compared as written, so negative zero has to come out as a plain "0" and the large
// value in the exponent form "1e+20".
TEST(RunDataCSV, NumbersReadBackExactlyAndNonFiniteAreSpelledOut) {
  struct Case {
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {25752.813, "25752.813"},
      {99.51, "99.51"},
      {0, "0"},
      {-0.0, "0"},
      {-3.5, "-3.5"},
      {1e20, "1e+20"},
      {inf, "inf"},
      {-inf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::csvNumber(c.value), c.text) << c.text;

  // The shortest form is still exact: 0.1 + 0.2 is not 0.3.
  const double sum = 0.1 + 0.2;
  const std::string text = app::csvNumber(sum);
  double back = 0;
  // If nothing can be parsed, back keeps its 0 and the comparison below fails.
  std::from_chars(text.data(), text.data() + text.size(), back);
  EXPECT_EQ(back, sum) << text;
}

// The rows are put in as 10, 0.25, 0 and expected as 0, 0.25, 10.
TEST(RunDataCSV, RowsFollowTimeOrderWithGapsLeftEmptyAndOddTitlesQuoted) {
  app::runDataMap run;
  run["10"] = {{"a", 3}};
  run["0.25"] = {{"a", 2}, {"b", 5}};
  run["0"] = {{"a", 1}};
  app::runDataMap other;
  other["0.25"] = {{"a", 7}};
  std::vector<app::csvColumn> columns = app::csvColumnsOf(run, {"a", "b"});
  // This column reads from another run that has a value at 0.25 only, so the rows for 0 and 10 end
  // in an empty field. Its title holds a comma and quotes, so the header wraps it in quotes and
  // doubles the inner ones.
  columns.push_back({"a, \"other\"", &other, "a"});
  EXPECT_EQ(app::runDataToCSV(run, columns),
            "time,a,b,\"a, \"\"other\"\"\"\n"
            "0,1,,\n"
            "0.25,2,5,7\n"
            "10,3,,\n");
}

}  // namespace
