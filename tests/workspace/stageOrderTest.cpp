// The stage after the real start-up: the workspace loader builds every shared view, and the
// entry module leaves them in the order it states.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fullApp.h"

namespace app {
namespace {

TEST(StageOrderTest, RealStartUpLeavesTheStatedOrder) {
  testing::fullApp full;
  std::vector<std::string> names;
  for (const auto& child : full.app().stage().children()) names.push_back(child->name);
  // Every stage-level object is one the order names, and they lie in its order (views that
  // the workspace does not build yet are skipped).
  std::vector<std::string> expected;
  for (const char* name : kStageOrder) {
    if (std::find(names.begin(), names.end(), name) != names.end()) expected.emplace_back(name);
  }
  EXPECT_EQ(names, expected);
  for (const char* name : {"background", "zoomSensor", "visualsGroup", "sceneManager", "simUI"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

}  // namespace
}  // namespace app
