// The slider panel on the whole app: opening with the current values, moving sliders, "RESET"
// and the tick.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/model/runModule.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TableView.h"
#include "fullApp.h"

namespace app {
namespace {

using testing::fullApp;

// Opens the panel with the sliders button, as a user does.
void openPanel(fullApp& full) {
  // The row is built hidden, so it is shown at once before the tap; the 600 ms then let the panel
  // finish opening before sliders are read or dragged.
  full.sim().showUI(true);
  full.tap("slidersIcon");
  full.app().advance(600);
}

eng::Slider& slider(fullApp& full, const std::string& key) {
  auto* s = full.findAs<eng::Slider>(key + ".slider");
  EXPECT_NE(s, nullptr) << key;
  return *s;
}

// The model's current value of a variable after it has been prepared.
double modelValue(fullApp& full, const std::string& key) {
  const variableClass* v = full.sim().theModel->find(key);
  // NaN equals no number, so a missing variable or value makes the caller's comparison fail
  // instead of crashing the test.
  return v != nullptr && v->value ? *v->value : std::nan("");
}

TEST(SliderPanelTest, OpensWithTheDefaultsOnEveryRow) {
  fullApp full;
  openPanel(full);
  ASSERT_TRUE(full.sim().sliderPanelOpen);
  EXPECT_TRUE(full.shown("sliderTableView"));
  struct caseRow {
    const char* key;
    double position;
    const char* text;
  };
  // Positions run from 0 to 100 over the range of the variable: a raise of 6 out of 15 is 40, an
  // inflation of 8 out of 15 is 53.33, and 25000 out of 100000 is 25. The tolerance of 0.05 covers
  // the shortened 53.3.
  for (const caseRow& row : {caseRow{"annualRaise", 40, "6"}, caseRow{"annualInflation", 53.3, "8"},
                             caseRow{"salary", 25, "25,000"}, caseRow{"price", 25, "25,000"}}) {
    EXPECT_NEAR(slider(full, row.key).value(), row.position, 0.05) << row.key;
    EXPECT_EQ(full.text(std::string(row.key) + ".sliderValueText"), row.text) << row.key;
  }
  EXPECT_EQ(full.text("salary.sliderMaxText"), "100 k");
  EXPECT_EQ(full.text("annualRaise.sliderMaxText"), "15");
  EXPECT_EQ(full.text("annualRaise.sliderMinText"), "0");
  EXPECT_EQ(full.find("price.sliderLine"), nullptr) << "the last row has no separator";
  EXPECT_NE(full.find("salary.sliderLine"), nullptr);
}

TEST(SliderPanelTest, SliderPositionsGiveTheRoundedValues) {
  fullApp full;
  openPanel(full);
  simControllerModule& sim = full.sim();
  struct caseRow {
    const char* key;
    double position;
    double value;
    const char* text;
  };
  // The rounding depends on the size of the value: 3 % of 15 stays 0.45, while 10 % of 15 is 1.5
  // and becomes 2. The text has a rule of its own, with 37000 written as "37,000" but 100000 as
  // "100 k".
  for (const caseRow& row :
       {caseRow{"annualRaise", 3, 0.45, "0.45"}, caseRow{"annualRaise", 10, 2, "2"},
        caseRow{"annualRaise", 100, 15, "15"}, caseRow{"annualRaise", 0, 0, "0"},
        caseRow{"salary", 100, 100000, "100 k"}, caseRow{"price", 37, 37000, "37,000"}}) {
    ASSERT_TRUE(sim.moveSlider(row.key, row.position));
    EXPECT_DOUBLE_EQ(sim.newValues.at(row.key), row.value) << row.key << " at " << row.position;
    EXPECT_EQ(full.text(std::string(row.key) + ".sliderValueText"), row.text)
        << row.key << " at " << row.position;
  }
  EXPECT_FALSE(sim.moveSlider("noSuchVariable", 50));
}

TEST(SliderPanelTest, ADragOnTheRealSliderSetsTheNewValue) {
  fullApp full;
  openPanel(full);
  eng::Slider& raise = slider(full, "annualRaise");
  const eng::Point from = raise.localToContent({raise.xForValue(raise.value()), 0});
  // The drag ends 50 beyond the right end of the track, so the value has to stop at 100. The
  // points are converted from the slider's own coordinates to those of the content, in which the
  // drag is given.
  const eng::Point to = raise.localToContent({raise.xForValue(100) + 50, 0});
  full.app().drag(from, to, 20);
  EXPECT_EQ(raise.value(), 100);
  EXPECT_EQ(full.sim().newValues.at("annualRaise"), 15);
  EXPECT_EQ(full.text("annualRaise.sliderValueText"), "15");
  EXPECT_EQ(modelValue(full, "annualRaise"), 6) << "the model waits for the tick";
}

TEST(SliderPanelTest, AllFourRowsShowWithoutScrollingAndTheLastOneMoves) {
  fullApp full;
  openPanel(full);
  auto* list = full.findAs<eng::TableView>("sliderTableView");
  ASSERT_NE(list, nullptr);
  EXPECT_LE(list->contentHeight(), list->height() + 0.5f) << "the four rows fit in the list";
  eng::Slider& price = slider(full, "price");
  // Worked out before the vertical drag and used after it, which holds because the list must not
  // have scrolled in between; the check of scrollY confirms that.
  const eng::Point handle = price.localToContent({price.xForValue(price.value()), 0});
  ASSERT_LT(handle.y, list->contentBounds().yMax) << "the price slider is in view at once";
  // A vertical drag on the titles has nothing to scroll.
  const eng::Point from = eng::HeadlessApp::centreOf(*full.find("salary.sliderTitleText"));
  full.app().drag(from, {from.x, from.y - full.ctx().H / 2}, 20);
  // Leaves time for any movement after the release to settle before the scroll position is read.
  full.app().advance(2000);
  EXPECT_FLOAT_EQ(list->scrollY(), 0);
  full.app().drag(handle, price.localToContent({price.xForValue(100) + 40, 0}), 20);
  EXPECT_EQ(full.sim().newValues.at("price"), 100000);
  EXPECT_EQ(full.text("price.sliderValueText"), "100 k");
}

TEST(SliderPanelTest, TheTickClosesResetsAndAppliesTheNewValuesAfterTenMs) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.inStory = true;
  std::vector<nlohmann::json> events;
  full.engine().input().addEventListener(
      "simEvent", [&](const nlohmann::json& e) { events.push_back(e.at("params")); });
  // Started directly and not through the play button, since a tap on play takes away the sliders
  // button that is needed next. The story flag is set above so that the tick raises its event.
  sim.runSimulation();
  full.app().advance(200);
  sim.showUI(true);
  full.tap("slidersIcon");  // during the playback
  sim.moveSlider("salary", 40);
  sim.moveSlider("annualInflation", 0);
  full.tap("tickIcon");
  EXPECT_FALSE(sim.sliderPanelOpen);
  EXPECT_EQ(sim.simTime, 0) << "the playback is reset";
  EXPECT_FALSE(sim.isSimRunning());
  EXPECT_EQ(full.text("timeText"), "0 yr");
  ASSERT_EQ(events.size(), 1u) << "raised at once";
  EXPECT_EQ(events[0].at("eventType"), "sliderTickClick");
  // The event already carries 40000, from position 40 of 100000, while the model still holds
  // 25000. A listener that reads the model at this moment gets the old value.
  EXPECT_EQ(events[0].at("newValues").at("salary"), 40000);
  EXPECT_EQ(events[0].at("defaultValues").at("salary"), 25000);
  EXPECT_EQ(modelValue(full, "salary"), 25000) << "not before 10 ms";
  // 20 ms is past the 10 ms delay of the apply. With values other than the defaults in the model,
  // the run no longer counts as the baseline run.
  full.app().advance(20);
  EXPECT_EQ(modelValue(full, "salary"), 40000);
  EXPECT_EQ(modelValue(full, "annualInflation"), 0);
  EXPECT_FALSE(sim.checkBaselineRun());
  full.app().advance(600);
  EXPECT_FALSE(full.shown("sliderTableView"));
}

TEST(SliderPanelTest, ResetTextPutsTheDefaultsBackAndTheTickKeepsTheModelAtThem) {
  fullApp full;
  simControllerModule& sim = full.sim();
  openPanel(full);
  sim.moveSlider("annualRaise", 100);
  sim.moveSlider("price", 2);
  // Resets the sliders and their texts but neither closes the panel nor applies anything; the tick
  // does that afterwards, and the model then holds the defaults.
  full.tap("sliderResetText");
  EXPECT_TRUE(sim.sliderPanelOpen) << "stays open";
  EXPECT_EQ(full.text("annualRaise.sliderValueText"), "6");
  EXPECT_NEAR(slider(full, "price").value(), 25, 1e-9);
  full.tap("tickIcon");
  full.app().advance(20);
  EXPECT_EQ(modelValue(full, "annualRaise"), 6);
  EXPECT_EQ(modelValue(full, "price"), 25000);
  EXPECT_TRUE(sim.checkBaselineRun());
}

TEST(SliderPanelTest, TheBackdropKeepsTheControlsBehindFromReacting) {
  fullApp full;
  simControllerModule& sim = full.sim();
  openPanel(full);
  // The play button is drawn behind the open panel, so the tap lands on the backdrop and goes no
  // further. The same tap works after the panel has had 600 ms to close.
  full.tap("playIcon");
  full.app().advance(100);
  EXPECT_EQ(sim.simTime, 0);
  full.tap("tickIcon");
  full.app().advance(600);
  full.tap("playIcon");
  full.app().advance(100);
  EXPECT_GT(sim.simTime, 0) << "once the panel is closed";
}

TEST(SliderPanelTest, APriceOfZeroRunsToTheEndWithInfinitePurchasingPower) {
  fullApp full;
  simControllerModule& sim = full.sim();
  openPanel(full);
  sim.moveSlider("price", 0);
  full.tap("tickIcon");
  full.app().advance(600);
  full.tap("playIcon");
  // simTime > 0 keeps this from stopping before the delayed start, when no run is active yet.
  full.app().advanceUntil([&] { return sim.simTime > 0 && !sim.isSimRunning(); }, 3000);
  EXPECT_FALSE(sim.isSimRunning());
  EXPECT_EQ(full.text("timeText"), "10 yrs");
  ASSERT_NE(sim.run->runData, nullptr);
  // The run data is keyed by the time as text, so "10" is the last point. isinf() is false for
  // NaN, so an undefined result would fail here as well.
  EXPECT_TRUE(std::isinf(sim.run->runData->at("10").at("purchasingPower")));
}

TEST(SliderPanelTest, ForceResetPutsTheDefaultsBackIntoTheModel) {
  fullApp full;
  simControllerModule& sim = full.sim();
  openPanel(full);
  sim.moveSlider("annualRaise", 0);
  full.tap("tickIcon");
  full.app().advance(20);
  // Makes sure the model has left its defaults, as the checks after the reset would otherwise pass
  // without forceReset() doing anything.
  ASSERT_EQ(modelValue(full, "annualRaise"), 0);
  sim.runSimulation();
  full.app().advance(100);
  sim.forceReset();
  // The clock does not move after forceReset(), so the defaults have to be in the model on return,
  // without the 10 ms delay of the tick.
  EXPECT_TRUE(sim.checkBaselineRun());
  EXPECT_EQ(modelValue(full, "annualRaise"), 6);
  EXPECT_EQ(sim.simTime, 0);
  EXPECT_FALSE(sim.isSimRunning());
}

}  // namespace
}  // namespace app
