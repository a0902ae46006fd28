// The time grid of a run: how many points and where the last one lies, for steps that are
// exact in binary and steps that are not, and the settings that give no grid.
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "app/core/runData.h"
#include "app/core/runTimeGrid.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr long kMaxSteps = 1'000'000;

TEST(runTimeGrid, PointsUpToTheRunTime) {
  struct Case {
    double runTime;
    double step;
    long points;
    const char* lastKey;
  };
  const Case cases[] = {
      {10, 0.25, 41, "10"},  // the shipped run
      {0.3, 0.1, 4, "0.3"},  // 3 * 0.1 comes out a hair above 0.3, yet 0.3 is on the grid
      {0.7, 0.1, 8, "0.7"},
      {100000, 0.1, 1000001, "100000"},  // far out, i * dt still lands on the run time
      {0.35, 0.1, 4, "0.3"},             // a run time between points ends at the one below
      {1, 0.3, 4, "0.9"},
      {0, 0.25, 1, "0"},
      {0.1, 0.25, 1, "0"},  // a run time short of one step: the start only
  };
  for (const Case& c : cases) {
    const std::optional<app::runTimeGrid> grid = app::timeGridOf(c.runTime, c.step, kMaxSteps);
    ASSERT_TRUE(grid) << c.runTime << " over " << c.step;
    EXPECT_EQ(grid->points, c.points) << c.runTime << " over " << c.step;
    EXPECT_EQ(app::timeKey(grid->at(grid->points - 1)), c.lastKey)
        << c.runTime << " over " << c.step;
  }
}

// The shipped step is exact in binary, so the grid's times are the very doubles a running sum
// of the step gives: records keep their keys and runs stay the same to the bit.
TEST(runTimeGrid, TheShippedGridIsTheRunningSumOfItsStep) {
  const std::optional<app::runTimeGrid> grid = app::timeGridOf(10, 0.25, kMaxSteps);
  ASSERT_TRUE(grid);
  long i = 0;
  for (double t = 0; t <= 10; t += 0.25, ++i) {
    ASSERT_LT(i, grid->points);
    EXPECT_EQ(grid->at(i), t) << i;
  }
  EXPECT_EQ(i, grid->points);
}

TEST(runTimeGrid, NoGridWithoutAUsableStepOrRunTime) {
  struct Case {
    const char* what;
    double runTime;
    double step;
    long maxSteps;
  };
  const Case cases[] = {
      {"zero step", 10, 0, kMaxSteps},
      {"negative step", 10, -0.25, kMaxSteps},
      {"step not a number", 10, kNaN, kMaxSteps},
      {"endless step", 10, kInf, kMaxSteps},
      {"run time not a number", kNaN, 0.25, kMaxSteps},
      {"endless run time", kInf, 0.25, kMaxSteps},
      {"one step more than allowed", 10, 0.25, 39},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(app::timeGridOf(c.runTime, c.step, c.maxSteps)) << c.what;
  }
  const std::optional<app::runTimeGrid> atTheCap = app::timeGridOf(10, 0.25, 40);
  ASSERT_TRUE(atTheCap) << "as many steps as allowed";
  EXPECT_EQ(atTheCap->points, 41);
  for (double before : {-1.0, -kInf}) {
    const std::optional<app::runTimeGrid> grid = app::timeGridOf(before, 0.25, kMaxSteps);
    ASSERT_TRUE(grid) << before;
    EXPECT_EQ(grid->points, 0) << "a run time below 0 has no points";
  }
}

}  // namespace
