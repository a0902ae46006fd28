// The simulation controller on the whole app: start-up, playback, reset, the story's events,
// the first completed run, the buttons of each playback state, the graph buttons, capture and
// help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/SceneManager.h"
#include "fullApp.h"

namespace app {
namespace {

using testing::fullApp;

// recordTicks notices a tick by comparing simTime before and after one step of this length, so two
// ticks inside one step would be recorded as a single point.
constexpr double kMs = 1;

// Log lines holding the text.
size_t logCount(fullApp& full, const std::string& text) {
  // Matches on a substring, so a short prefix counts the longer messages that begin with it, and a
  // line that holds the text twice still counts once.
  const auto& lines = full.app().log().lines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}  // the step of the fine-grained clock below

using tickStop = std::function<bool(const std::vector<double>& shown)>;

// Advances 1 ms at a time and records the time point each playback tick has shown (simTime
// moves on by one visual step at every tick), until done(shown) or maxMs.
std::vector<double> recordTicks(
    fullApp& full, double maxMs,
    const tickStop& done = [](const std::vector<double>&) { return false; }) {
  // The point is worked out backwards, because by the time simTime is read it has already moved
  // on: when it goes from 0 to 0.25 the recorded point is 0, and after the last tick it stands at
  // 10.25 for the point 10. A point shown before this call is not recorded, since the starting
  // simTime counts as already seen.
  std::vector<double> shown;
  simControllerModule& sim = full.sim();
  double last = sim.simTime;
  // The stop condition is asked before each step, so the clock does not move any further once it
  // holds. If it holds from the start, the result is empty and no time passes.
  for (double t = 0; t < maxMs && !done(shown); t += kMs) {
    full.app().advance(kMs);
    if (sim.simTime != last) {
      shown.push_back(sim.simTime - sim.visualTimeStep);
      last = sim.simTime;
    }
  }
  return shown;
}

// Stops once a playback has shown something and ended.
tickStop untilEnded(fullApp& full) {
  // The check for a non-empty list matters because a tap on play starts the run a little later.
  // Until then isSimRunning() is still false, and without the check the recording would stop
  // before the first tick. The lambda keeps a reference to full, which has to outlive it.
  return [&full](const std::vector<double>& shown) {
    return !shown.empty() && !full.sim().isSimRunning();
  };
}

std::vector<double> allTimePoints() {
  std::vector<double> points;
  // 41 points from 0 to 10. Multiples of 0.25 are exact in binary, so the tests can compare whole
  // vectors with == and need no tolerance.
  for (int i = 0; i <= 40; ++i) points.push_back(i * 0.25);
  return points;
}

// Which of the control row's buttons are drawn, as one string ("play sliders").
std::string buttons(fullApp& full) {
  std::string out;
  // The names are joined in the order of this list, not by their place on screen. As the tests
  // compare the whole string, "playIcon resetIcon" also states that pause and sliders are not
  // drawn.
  for (const char* name : {"playIcon", "pauseIcon", "resetIcon", "slidersIcon"}) {
    if (full.shown(name)) out += std::string(out.empty() ? "" : " ") + name;
  }
  return out;
}

TEST(SimControllerStartTest, AFreshStartBuildsTheWorkspaceOnceWithTheControlsHidden) {
  fullApp full;
  simControllerModule& sim = full.sim();
  EXPECT_EQ(full.text("timeText"), "0 yr");
  ASSERT_NE(full.find("simUI"), nullptr);
  EXPECT_FALSE(full.shown("simUI")) << "built hidden";
  EXPECT_FALSE(full.shown("sliderTableView")) << "built hidden";
  EXPECT_FALSE(sim.sliderPanelOpen);
  // Compares addresses, not contents: the model in the shared store has to be the very object the
  // controller works on, or a change made through one would be invisible through the other.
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
  ASSERT_NE(sim.baselineRunData, nullptr);
  // 10 years in steps of 0.25 give 40 intervals and so 41 entries, the same number as
  // allTimePoints().
  EXPECT_EQ(sim.baselineRunData->size(), 41u) << "the shipped baseline";

  // One of each shared view.
  for (const char* name : {"simUI", "sliderPanel", "visualsGroup", "zoomSensor"}) {
    // Looks at the direct children of the stage and adds 1 for each match, so a view built twice
    // gives 2 and a missing one gives 0; a lookup by name could not tell one from two.
    int count = 0;
    for (const auto& child : full.app().stage().children()) count += child->name == name;
    EXPECT_EQ(count, 1) << name;
  }
}

TEST(SimControllerStartTest, TheRealStartBuildsEveryViewBeforeTheFirstScreenAndOnlyOnce) {
  fullApp full({}, /*skipOpening=*/false);
  appContext& ctx = full.ctx();
  EXPECT_EQ(full.app().scenes().currentScene(), "quoteScene");
  EXPECT_TRUE(ctx.simController && ctx.visualManager && ctx.graphManager && ctx.onTapManager &&
              ctx.zoomModule);
  // The controller's address and the number of stage children are taken before the second load. A
  // rebuilt controller would change the first, and views added a second time would change the
  // other.
  const simControllerModule* first = ctx.simController.get();
  const size_t stageSize = full.app().stage().numChildren();
  loadSimulationController(ctx);
  EXPECT_EQ(ctx.simController.get(), first);
  EXPECT_EQ(full.app().stage().numChildren(), stageSize);
}

TEST(SimControllerStartTest, AMissingShippedBaselineGivesAnEmptyBaselineAndOneLogLine) {
  // The build's resources without the baseline run.
  eng::HeadlessApp probe;
  const auto resources = probe.documentsDir() / "resources";
  std::filesystem::create_directories(resources);
  for (const auto& entry : std::filesystem::directory_iterator(probe.resourceDir())) {
    // Leaving out this one entry and linking the rest keeps the other resources available, so the
    // differences seen below come from the missing baseline alone.
    if (entry.path().filename() == "baselineRun.json") continue;
    std::filesystem::create_symlink(entry.path(), resources / entry.path().filename());
  }
  fullApp full({.resources = resources});
  simControllerModule& sim = full.sim();
  // Missing data gives an empty container, not a null pointer, so code that reads the baseline can
  // dereference it without a check of its own.
  ASSERT_NE(sim.baselineRunData, nullptr);
  EXPECT_TRUE(sim.baselineRunData->empty());
  EXPECT_EQ(logCount(full, "simController: no baseline run"), 1u);
  sim.showUI(true);
  full.tap("playIcon");
  EXPECT_EQ(recordTicks(full, 2000, untilEnded(full)), allTimePoints()) << "the app runs as usual";
}

TEST(SimControllerPlaybackTest, PlayShowsEveryTimePointOnceWithTheYearsOfEach) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  full.tap("playIcon");
  std::vector<std::string> texts;
  std::vector<double> shown;
  double last = sim.simTime;
  // This repeats the loop of recordTicks because the year text has to be read in the same
  // millisecond as its tick; afterwards the next tick would have replaced it. It stops at 41
  // points, and a run that ends early leaves the list short and fails the comparison below.
  for (int t = 0; t < 2000 && !(shown.size() == 41); ++t) {
    full.app().advance(kMs);
    if (sim.simTime != last) {
      shown.push_back(sim.simTime - 0.25);
      texts.push_back(full.text("timeText"));
      last = sim.simTime;
    }
  }
  // An ASSERT, since the indexed reads of texts below rely on it: texts grows together with shown,
  // so equal lists mean 41 texts.
  ASSERT_EQ(shown, allTimePoints());
  // The singular "0 yr" belongs to the state before a run and after a reset, while a tick writes
  // "yrs" even for 0 and 1. The text therefore tells a reset apart from the first tick.
  EXPECT_EQ(texts[0], "0 yrs");
  EXPECT_EQ(texts[1], "0 yrs") << "0.25 is nearest to 0";
  EXPECT_EQ(texts[2], "1 yrs") << "0.5, halves up";
  EXPECT_EQ(texts[6], "2 yrs") << "1.5, halves up";
  EXPECT_EQ(texts.back(), "10 yrs");
  EXPECT_FALSE(sim.isSimRunning());
  // Time goes on past the end so that a leftover tick would have a chance to change the text.
  full.app().advance(200);
  EXPECT_EQ(full.text("timeText"), "10 yrs") << "ends once";

  // Play again after the end: a fresh run from "0 yrs".
  full.tap("playIcon");
  auto again = recordTicks(full, 2000, untilEnded(full));
  EXPECT_EQ(again, allTimePoints());
}

TEST(SimControllerPlaybackTest, PauseThenResumeShowsEveryPointOnceAndStaysRunning) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  full.tap("playIcon");
  // Stops when simTime reaches 3, which means 12 points have been shown, 0 to 2.75, and the point
  // 3 is still to come.
  auto shown =
      recordTicks(full, 2000, [&](const std::vector<double>&) { return sim.simTime >= 3; });
  full.tap("pauseIcon");
  // Gathers whatever is shown after the tap on pause, so that the three parts joined at the end
  // have no gap even if a tick still lands there. By the end of these 300 ms the playback has to
  // stand still, which the next 500 ms confirm.
  auto more = recordTicks(full, 300);
  EXPECT_TRUE(sim.isSimRunning()) << "paused counts as running";
  EXPECT_TRUE(sim.paused);
  const double stoppedAt = sim.simTime;
  full.app().advance(500);
  EXPECT_EQ(sim.simTime, stoppedAt) << "no tick while paused";
  EXPECT_EQ(buttons(full), "playIcon resetIcon");
  full.tap("playIcon");
  auto rest = recordTicks(full, 2000, untilEnded(full));
  shown.insert(shown.end(), more.begin(), more.end());
  shown.insert(shown.end(), rest.begin(), rest.end());
  EXPECT_EQ(shown, allTimePoints());
}

TEST(SimControllerPlaybackTest, PauseAndResumeWithinOneTickShowNoPointTwice) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.runSimulation();
  // runSimulation() shows the point 0 before it returns, and recordTicks takes the simTime it
  // finds as already seen, so this first point is entered by hand.
  std::vector<double> shown = {0};
  auto first = recordTicks(full, 50);
  shown.insert(shown.end(), first.begin(), first.end());
  // The clock does not move between the two calls, so the tick scheduled before the pause is still
  // due when the resume comes. If it survived beside the resumed one, two chains of ticks would
  // run. A point shown inside playClicked() itself would be missing from the list and fail the
  // comparison too.
  sim.pauseClicked();
  sim.playClicked();  // before the pending tick
  auto rest = recordTicks(full, 2000, untilEnded(full));
  shown.insert(shown.end(), rest.begin(), rest.end());
  EXPECT_EQ(shown, allTimePoints());
}

TEST(SimControllerPlaybackTest, ResetDropsThePendingTickAndAPendingPlay) {
  struct caseRow {
    const char* name;
    double playFor;  // ms between play and reset
  };
  // With 0 ms the reset comes before the delayed start of the run, so there is no tick to cancel
  // yet, just the pending play. Each row gets an app of its own, so the first leaves nothing
  // behind for the second.
  for (const caseRow& row : {caseRow{"during the playback", 300}, caseRow{"right after play", 0}}) {
    fullApp full;
    simControllerModule& sim = full.sim();
    sim.showUI(true);
    full.tap("playIcon");
    full.app().advance(row.playFor);
    sim.onResetTouch();
    // Long enough for a surviving tick or play to move simTime off 0 or bring the playing buttons
    // back.
    full.app().advance(500);
    EXPECT_EQ(sim.simTime, 0) << row.name;
    EXPECT_FALSE(sim.isSimRunning()) << row.name;
    EXPECT_EQ(full.text("timeText"), "0 yr") << row.name;
    EXPECT_EQ(buttons(full), "playIcon slidersIcon") << row.name;
  }
}

TEST(SimControllerPlaybackTest, APendingPlayOrApplyIsDroppedByAScreenChange) {
  fullApp full;
  simControllerModule& sim = full.sim();
  full.app().scenes().registerScene("otherScene",
                                    [] { return std::make_unique<testing::bareTestScene>(); });
  sim.onPlayTouch();
  // The scene changes before the clock moves, so the play requested by the touch is still waiting
  // at this moment.
  full.app().scenes().gotoScene("otherScene");
  full.app().advance(200);
  EXPECT_EQ(sim.simTime, 0) << "the play was for the screen that has gone";
  EXPECT_FALSE(sim.isSimRunning());

  sim.showSliderStuff(true);
  sim.moveSlider("salary", 80);
  // Position 80 makes the new salary 80000, but the tick hands it to the model after a 10 ms
  // delay. The scene change falls inside that delay, so the model has to keep 25000.
  sim.onTickTouch();
  full.app().scenes().gotoScene(testing::kBareScene);
  full.app().advance(200);
  EXPECT_EQ(*sim.theModel->find("salary")->value, 25000) << "the apply was dropped";
}

TEST(SimControllerPlaybackTest, TwoQuickPlaysStartOneRun) {
  fullApp full;
  simControllerModule& sim = full.sim();
  int runs = 0;
  sim.onPlayTouch();
  sim.onPlayTouch();
  // Two touches come at the same moment and a third 5 ms later, which covers both a repeat before
  // any time has passed and one shortly afterwards.
  full.app().advance(5);
  sim.onPlayTouch();
  // Count the runs by the run data the run module hands out.
  runDataPtr seen = sim.run->runData;
  auto shown = recordTicks(full, 2000, [&](const std::vector<double>& points) {
    if (sim.run->runData != seen) {
      ++runs;
      seen = sim.run->runData;
    }
    return !points.empty() && !sim.isSimRunning();
  });
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(shown, allTimePoints());
}

TEST(SimControllerPlaybackTest, ButtonsOfIdlePlayingPausedAndEnded) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  // The string changes with the state: sliders are offered when no run is under way, reset once a
  // run is paused or has ended, and pause just while it plays.
  EXPECT_EQ(buttons(full), "playIcon slidersIcon") << "idle";
  full.tap("playIcon");
  full.app().advance(100);
  EXPECT_EQ(buttons(full), "pauseIcon") << "playing";
  full.tap("pauseIcon");
  full.app().advance(100);
  EXPECT_EQ(buttons(full), "playIcon resetIcon") << "paused";
  full.tap("playIcon");
  full.app().advanceUntil([&] { return !sim.isSimRunning(); }, 2000);
  EXPECT_EQ(buttons(full), "playIcon resetIcon slidersIcon") << "ended";
  full.tap("resetIcon");
  EXPECT_EQ(buttons(full), "playIcon slidersIcon") << "reset";
}

TEST(SimControllerStoryTest, ACompletedPlaybackRaisesItsEventsOnceAndKeepsResetHidden) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  sim.inStory = true;
  std::vector<nlohmann::json> events;
  // The listener is added before the tap because the first event is raised during the tap itself,
  // before the clock moves.
  full.engine().input().addEventListener(
      "simEvent", [&](const nlohmann::json& e) { events.push_back(e.at("params")); });
  full.tap("playIcon");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], nlohmann::json({{"playClicked", true}})) << "at once";
  // Both conditions are needed: right after the tap the run has not started and isSimRunning() is
  // false, so simTime > 0 tells "ended" from "not started". The 200 ms that follow would let a
  // second completion event arrive.
  full.app().advanceUntil([&] { return sim.simTime > 0 && !sim.isSimRunning(); }, 2000);
  full.app().advance(200);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], nlohmann::json({{"simCompleted", true}}));
  // Outside the story an ended run shows the reset button. In the story it stays hidden and the
  // info cards stay forbidden, although the run is over.
  EXPECT_FALSE(full.shown("resetIcon"));
  EXPECT_FALSE(full.ctx().visualManager->onTapInfoAllowed);

  // Outside the story nothing is raised.
  sim.inStory = false;
  full.tap("playIcon");
  recordTicks(full, 2000, untilEnded(full));
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(full.shown("resetIcon"));
}

TEST(SimControllerStoryTest, FirstCompletedPlaybackStoresFirstSimDoneAndShowsTheBaseline) {
  fullApp full;
  simControllerModule& sim = full.sim();
  const auto stateFile = full.app().documentsDir() / "appData.json";
  graphManagerModule& graphs = *full.ctx().graphManager;
  EXPECT_TRUE(graphs.baselineHidden);
  sim.runSimulation();
  // 400 ms is too short to reach the end, so the pause leaves a partly played run. That must not
  // count as completed.
  full.app().advance(400);
  sim.onPauseTouch();
  full.app().advance(100);
  EXPECT_FALSE(full.ctx().appData.get("firstSimDone")) << "only a run that reaches its end";
  sim.playClicked();
  full.app().advanceUntil([&] { return !sim.isSimRunning(); }, 2000);
  // Reads the file and not the app's own state, which proves that the value has been saved to
  // disk. The default in value() turns a missing key into a failed check instead of an exception.
  auto stored = nlohmann::json::parse(std::ifstream(stateFile));
  EXPECT_EQ(stored.value("firstSimDone", false), true);
  EXPECT_FALSE(graphs.baselineHidden);

  // A later run changes nothing in the stored state.
  std::filesystem::remove(stateFile);
  sim.playClicked();
  recordTicks(full, 2000, untilEnded(full));
  EXPECT_FALSE(std::filesystem::exists(stateFile)) << "not saved again";
}

TEST(SimControllerGraphTest, GraphButtonsOpenAndCloseTheGraphsWithTheirSteps) {
  fullApp full({.environment = "simulator"});  // the phone build has the capture button
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  auto* camera = full.find("cameraIcon");
  ASSERT_NE(camera, nullptr);
  // The resting height is noted before the graphs open. The camera button is moved and not
  // rebuilt, so the same pointer serves for the comparisons below.
  const float bottomY = camera->y;
  full.tap("showGraphIcon");
  EXPECT_TRUE(sim.graphOpen());
  EXPECT_FALSE(full.shown("showGraphIcon"));
  EXPECT_FALSE(full.shown("cameraIcon"));
  // The two advances add up to 400 and then 600 ms, one on either side of the 550 ms step that
  // shows the button.
  full.app().advance(400);
  EXPECT_FALSE(full.shown("showHideIcon")) << "not before 550 ms";
  full.app().advance(200);
  EXPECT_TRUE(full.shown("showHideIcon"));
  EXPECT_TRUE(full.shown("cameraIcon"));
  EXPECT_LT(camera->y, full.find("showHideIcon")->y) << "above the hide-graphs button";
  full.tap("showHideIcon");
  EXPECT_FALSE(sim.graphOpen());
  EXPECT_TRUE(full.shown("showGraphIcon"));
  EXPECT_FALSE(full.shown("showHideIcon"));
  EXPECT_EQ(camera->y, bottomY);
}

TEST(SimControllerGraphTest, ClosingWhileTheGraphsSlideInClosesThemAndCancelsTheStep) {
  fullApp full({.environment = "simulator"});
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  full.tap("showGraphIcon");
  full.app().advance(100);
  // Called directly, since at 100 ms the hide-graphs button is not drawn yet and cannot be tapped.
  // The following 1000 ms run well past the step, which would otherwise show that button over
  // closed graphs.
  sim.hideGraph();  // the model screen's back button
  EXPECT_FALSE(sim.graphOpen());
  full.app().advance(1000);
  EXPECT_FALSE(full.shown("showHideIcon")) << "the 550 ms step is gone";
  EXPECT_TRUE(full.shown("showGraphIcon"));
  EXPECT_TRUE(full.shown("cameraIcon"));
  EXPECT_FALSE(full.ctx().graphManager->graphShown);
  full.tap("showGraphIcon");
  EXPECT_TRUE(sim.graphOpen()) << "opens again";
}

TEST(SimControllerGraphTest, AnInfoCardOverTheGraphsHidesTheHideGraphsButtonUntilItCloses) {
  fullApp full({.environment = "simulator"});  // the card opens at the tap, without delay
  simControllerModule& sim = full.sim();
  full.app().advance(600);
  full.ctx().visualManager->showEverything(true);
  sim.showUI(true);
  full.tap("showGraphIcon");
  full.app().advance(600);
  ASSERT_TRUE(full.shown("showHideIcon"));
  full.ctx().visualManager->onTapInfoAllowed = true;
  full.tap("price.image");
  full.app().advance(400);
  ASSERT_TRUE(full.ctx().onTapManager->infoShown);
  EXPECT_FALSE(full.shown("showHideIcon"));
  full.ctx().onTapManager->hide();
  EXPECT_TRUE(full.shown("showHideIcon"));

  // A card that opens while the graphs slide in keeps the button hidden past the 550 ms step.
  full.tap("showHideIcon");
  full.app().advance(600);
  full.tap("showGraphIcon");
  full.app().advance(100);
  // The event is sent by hand 100 ms into the opening, without a real card. At 700 ms the 550 ms
  // step is over, yet the button has to wait for the "hidden" event.
  full.engine().input().dispatchEvent("onTapInfoEvent", {{"phase", "shown"}});
  full.app().advance(600);
  EXPECT_FALSE(full.shown("showHideIcon"));
  full.engine().input().dispatchEvent("onTapInfoEvent", {{"phase", "hidden"}});
  EXPECT_TRUE(full.shown("showHideIcon"));

  // Without the graphs the card changes nothing.
  full.tap("showHideIcon");
  // A closing card may bring the button back just when the graphs are open; here they have been
  // closed first, so the same event must show nothing.
  full.engine().input().dispatchEvent("onTapInfoEvent", {{"phase", "hidden"}});
  EXPECT_FALSE(full.shown("showHideIcon"));
}

TEST(SimControllerControlsTest, PlayClosesAnOpenCardAndForbidsCardsUntilPauseOrTheEnd) {
  fullApp full({.environment = "simulator"});
  simControllerModule& sim = full.sim();
  full.ctx().visualManager->showEverything(true);
  sim.showUI(true);
  full.ctx().visualManager->onTapInfoAllowed = true;
  full.tap("salary.image");
  full.app().advance(400);
  ASSERT_TRUE(full.ctx().onTapManager->infoShown);
  full.tap("playIcon");
  // Checked before the clock moves: the card closes and cards are forbidden during the tap, not
  // when the delayed run begins.
  EXPECT_FALSE(full.ctx().onTapManager->infoShown);
  EXPECT_FALSE(full.ctx().visualManager->onTapInfoAllowed);
  full.app().advance(100);
  full.tap("pauseIcon");
  EXPECT_TRUE(full.ctx().visualManager->onTapInfoAllowed);
}

TEST(SimControllerControlsTest, SetInactiveSwallowsTapsOnPlayAndHelp) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  sim.setInactive(true);
  full.tap("playIcon");
  full.tap("helpIcon");
  // Gives a delayed play time to start, as simTime would be 0 right after the tap in either case.
  // The buttons stay drawn while inactive; they merely do not react.
  full.app().advance(200);
  EXPECT_EQ(sim.simTime, 0);
  EXPECT_EQ(buttons(full), "playIcon slidersIcon");
  EXPECT_EQ(logCount(full, "simController: the help tour"), 0u);
  sim.setInactive(false);
  full.tap("helpIcon");
  // No help scene is registered in this test, so a tap that gets through shows up as this log
  // line. The check for 0 above uses a shorter prefix of the same message.
  EXPECT_EQ(logCount(full, "simController: the help tour is not there yet"), 1u);
  full.tap("playIcon");
  full.app().advance(200);
  EXPECT_GT(sim.simTime, 0);
}

TEST(SimControllerControlsTest, HelpPausesClosesTheGraphsAndOpensTheTour) {
  fullApp full;
  simControllerModule& sim = full.sim();
  // With the scene registered, the help button opens it as an overlay instead of logging a line.
  full.app().scenes().registerScene(simControllerModule::kHelpScene,
                                    [] { return std::make_unique<testing::bareTestScene>(); });
  sim.showUI(true);
  full.tap("showGraphIcon");
  full.tap("playIcon");
  full.app().advance(200);
  ASSERT_TRUE(sim.isSimRunning());
  full.tap("helpIcon");
  EXPECT_TRUE(sim.paused);
  EXPECT_FALSE(sim.graphOpen());
  // An ordinary pause shows "playIcon resetIcon"; a pause made by help leaves reset out.
  EXPECT_EQ(buttons(full), "playIcon");
  full.app().advance(600);
  EXPECT_EQ(full.app().scenes().overlayName(), simControllerModule::kHelpScene);
  const double stoppedAt = sim.simTime;
  full.app().advance(300);
  EXPECT_EQ(sim.simTime, stoppedAt);
}

TEST(SimControllerControlsTest, HideAndShowUIFadeTheWholeRow) {
  fullApp full;
  simControllerModule& sim = full.sim();
  sim.showUI();
  // Without an argument showUI() fades in, so after 250 ms the alpha is still somewhere in the
  // middle, and by 550 ms it is 1. The other tests pass true to have the row usable at once.
  full.app().advance(250);
  EXPECT_GT(sim.simUI->alpha, 0.3f);
  EXPECT_LT(sim.simUI->alpha, 0.7f);
  full.app().advance(300);
  EXPECT_EQ(sim.simUI->alpha, 1);
  // If the fade-out were not cancelled by the later call, it would have brought the alpha to 0
  // within these 300 ms, because hiding takes about 210 ms at most.
  sim.hideUI();
  sim.showUI(true);  // the later call wins
  full.app().advance(300);
  EXPECT_EQ(sim.simUI->alpha, 1);
  sim.hideUI();
  full.app().advance(210);
  EXPECT_EQ(sim.simUI->alpha, 0);
}

TEST(SimControllerCaptureTest, PhoneBuildHidesTheControlsAroundTheCapture) {
  fullApp full({.environment = "simulator"});
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  full.tap("cameraIcon");
  for (const char* name : {"cameraIcon", "playIcon", "slidersIcon", "showGraphIcon"}) {
    EXPECT_FALSE(full.shown(name)) << name;
  }
  // The time and the help button are not part of what is hidden, so they stay drawn while the
  // picture is taken.
  EXPECT_TRUE(full.shown("timeText"));
  EXPECT_TRUE(full.shown("helpIcon"));
  full.app().advance(20);
  EXPECT_EQ(full.app().services().screenCaptures, 1) << "after 10 ms";
  // This tap comes at 20 ms, and the next two advances lead to 70 ms, still hidden, and to 100 ms,
  // restored. A second capture would raise the count to 2.
  full.tap("cameraIcon");  // hidden, and a capture is under way: nothing more
  full.app().advance(50);
  EXPECT_FALSE(full.shown("playIcon")) << "hidden for 100 ms";
  full.app().advance(30);
  EXPECT_EQ(full.app().services().screenCaptures, 1);
  for (const char* name : {"cameraIcon", "playIcon", "slidersIcon", "showGraphIcon"}) {
    EXPECT_TRUE(full.shown(name)) << name;
  }
  // The restore goes by what was drawn before the capture. Pause was hidden then, and showing it
  // now would offer it with no run under way.
  EXPECT_FALSE(full.shown("pauseIcon")) << "only what was shown comes back";
}

TEST(SimControllerCaptureTest, ARunThatEndsDuringTheRestoreKeepsItsOwnButtons) {
  fullApp full({.environment = "simulator"});
  simControllerModule& sim = full.sim();
  sim.showUI(true);
  sim.onPlayTouch();
  // simTime moves in steps of 0.25, so this stops at 10, with 9.75 shown and the last point still
  // to come. The run then ends while the capture keeps the buttons hidden, and the restore must
  // not bring back the pause button it found at the start.
  full.app().advanceUntil([&] { return sim.simTime >= 9.9; }, 2000);
  ASSERT_TRUE(full.shown("pauseIcon"));
  sim.onCaptureTouch();
  full.app().advance(150);
  EXPECT_FALSE(sim.isSimRunning());
  EXPECT_FALSE(full.shown("pauseIcon")) << "the ended run hid pause";
  EXPECT_EQ(buttons(full), "playIcon resetIcon slidersIcon");
  EXPECT_TRUE(full.shown("cameraIcon"));
}

TEST(SimControllerCaptureTest, DesktopBuildHasNoCaptureButton) {
  fullApp full;
  simControllerModule& sim = full.sim();
  EXPECT_EQ(full.find("cameraIcon"), nullptr);
  // The button does not exist in this build, so these calls have to cope with its absence and do
  // nothing; the capture count proves it for the touch.
  sim.showCameraUIButton(true);
  sim.setCameraUIAlpha(1);
  sim.onCaptureTouch();
  full.app().advance(200);
  EXPECT_EQ(full.app().services().screenCaptures, 0);
}

}  // namespace
}  // namespace app
