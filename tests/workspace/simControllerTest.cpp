// The simulation controller on the whole app: start-up, playback, reset, the story's events,
// the first completed run and the buttons of each playback state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fullApp.h"

namespace app {
namespace {

using testing::fullApp;

TEST(SimControllerStartTest, AFreshStartBuildsTheWorkspaceOnceWithTheControlsHidden) {
  fullApp full;
  simControllerModule& sim = full.sim();
  EXPECT_EQ(full.text("timeText"), "0 yr");
  ASSERT_NE(full.find("simUI"), nullptr);
  EXPECT_FALSE(full.shown("simUI")) << "built hidden";
  EXPECT_FALSE(full.shown("sliderPanel")) << "built hidden";
  EXPECT_FALSE(sim.sliderPanelOpen);
  EXPECT_EQ(full.ctx().engine.shared().get<std::shared_ptr<modelClass>>("theModel")->get(),
            sim.theModel.get());
  ASSERT_NE(full.ctx().engine.shared().get<double>("visualTimeStep"), nullptr);
  EXPECT_EQ(*full.ctx().engine.shared().get<double>("visualTimeStep"), 0.25);
  EXPECT_TRUE(std::filesystem::exists(full.app().documentsDir() / "baselineRun.json"))
      << "the first run writes the run file";
  EXPECT_EQ(sim.newValues.at("salary"), 25000);
  EXPECT_EQ(sim.defaultValues.at("annualInflation"), 8);
  EXPECT_TRUE(sim.checkBaselineRun());
  EXPECT_FALSE(sim.isSimRunning());
}

}  // namespace
}  // namespace app
