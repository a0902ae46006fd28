// The whole app at every size in both builds: nothing the story or the model screen shows of
// the diagram lies under a text, a chevron or a control, and no picture of the model screen
// runs off the screen.
#include <gtest/gtest.h>

#include "layoutWalk.h"

namespace app {
namespace {

using testing::layoutSize;

class LayoutWalk : public ::testing::TestWithParam<layoutSize> {};

TEST_P(LayoutWalk, StoryScenesKeepTheDiagramClear) {
  testing::storyApp story(GetParam().options);
  for (const std::string& finding : testing::storyLayoutFindings(story, GetParam())) {
    ADD_FAILURE() << finding;
  }
}

TEST_P(LayoutWalk, ModelScreenKeepsTheDiagramClearAndOnTheScreen) {
  testing::storyApp whole(GetParam().options);
  for (const std::string& finding : testing::modelLayoutFindings(whole, GetParam())) {
    ADD_FAILURE() << finding;
  }
}

std::string sizeName(const ::testing::TestParamInfo<layoutSize>& info) {
  std::string name = info.param.label;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutWalk, ::testing::ValuesIn(testing::layoutSizes()), sizeName);

}  // namespace
}  // namespace app
