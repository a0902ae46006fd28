// The story's scenes one behaviour at a time on the whole app: the play scenes (how they are
// entered, played and left), the touch areas of the chevrons, the way back into the scenes that
// read a run, the rerun of scene14, the tick of the last scene and the back key.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/runData.h"
#include "app/model/flowOrAuxClass.h"
#include "app/shell/appContext.h"
#include "app/shell/mainModule.h"
#include "app/workspace/variableVisual.h"
#include "engine/scenes/SceneManager.h"
#include "storyApp.h"

namespace app {
namespace {

using testing::storyApp;

std::string inflationOf(storyApp& app) {
  auto* v = dynamic_cast<flowOrAuxClass*>(app.sim().theModel->find("annualInflation"));
  return v != nullptr ? v->getEquation() : "<missing>";
}

TEST(StoryPlaySceneTest, EnteredFromEitherSideItResetsWithoutInflationAndOffersOnlyPlay) {
  for (const char* from : {"scene8", "scene10"}) {
    storyApp app;
    app.enterStory();
    app.walkTo(from);
    if (std::string(from) == "scene10") {
      app.sim().newValues["annualRaise"] = 3;  // something for the reset to undo
      app.prev();
    } else {
      app.next();
    }
    ASSERT_EQ(app.current(), "scene9") << from;
    simControllerModule& sim = app.sim();
    EXPECT_EQ(inflationOf(app), "0") << from;
    EXPECT_EQ(sim.newValues, sim.defaultValues) << from;
    EXPECT_FALSE(sim.isSimRunning()) << from;
    EXPECT_EQ(sim.simTime, 0) << from;
    EXPECT_TRUE(app.graphs().graphShown) << "the panel slid in, from " << from;
    EXPECT_TRUE(app.app().isShown(app.graphs().plotGroups.at("salaryPrice").group.get()));
    EXPECT_TRUE(app.graphs().baselineHidden) << from;
    EXPECT_FALSE(app.graphs().calloutEnabled) << "no read-out in the first run, from " << from;
    EXPECT_TRUE(app.app().isShown(sim.playIcon.get())) << from;
    for (auto* control : {sim.pauseIcon.get(), sim.resetIcon.get(), sim.slidersIcon.get(),
                          sim.showGraphIcon.get()}) {
      EXPECT_FALSE(app.app().isShown(control)) << control->name << " from " << from;
    }
    EXPECT_FALSE(app.shownInScene("nextChevron")) << from;
    EXPECT_TRUE(app.shownInScene("prevChevron")) << from;
    EXPECT_TRUE(app.shownInScene("storyText1")) << from;
  }
}

TEST(StoryPlaySceneTest, TheGraphScalesAreTheRunsFromTheFirstShowingAndDoNotJumpOnPlay) {
  storyApp app;
  app.enterStory();
  for (const char* play : {"scene9", "scene17"}) {
    app.walkTo(play);
    ASSERT_EQ(app.current(), play);
    const std::string before = app.text("salaryPrice.yAxisValue");
    const std::string powerBefore = app.text("purchasingPower.yAxisValue");
    app.app().tapOn(app.sim().playIcon);
    app.app().advance(300);  // playing
    EXPECT_EQ(app.text("salaryPrice.yAxisValue"), before) << play;
    EXPECT_EQ(app.text("purchasingPower.yAxisValue"), powerBefore) << play;
    app.app().advanceUntil([&] { return !app.sim().isSimRunning(); }, 3000);
    app.app().advance(storyApp::kSettleMs);
  }
}

TEST(StoryPlaySceneTest, EnteringAgainAndAgainLeavesOneListenerSoOneRunMovesOneScene) {
  storyApp app;
  app.enterStory();
  app.walkTo("scene9");
  for (int i = 0; i < 3; ++i) {
    app.prev();
    app.next();
  }
  ASSERT_EQ(app.current(), "scene9");
  EXPECT_TRUE(app.scene()->listening());
  // Back into the play scene after its run: play again, the previous chevron back with its area.
  app.playToEnd();
  EXPECT_EQ(app.current(), "scene10");
  app.prev();
  ASSERT_EQ(app.current(), "scene9");
  EXPECT_TRUE(app.shownInScene("prevChevron"));
  eng::DisplayObject* chevron = app.inScene("prevChevron");
  const appFields* fields = app.ctx().fields.find(*chevron);
  ASSERT_TRUE(fields != nullptr && fields->buffer);
  EXPECT_TRUE(app.app().isShown(fields->buffer.get()));
  app.playToEnd();
  EXPECT_EQ(app.current(), "scene10");

  // A simEvent raised while no play scene is shown changes nothing.
  app.ctx().engine.input().dispatchEvent(simControllerModule::kSimEvent,
                                         {{"params", {{"simCompleted", true}}}});
  app.app().advance(100);
  EXPECT_EQ(app.current(), "scene10");
}

TEST(StoryPlaySceneTest, TheBackIconDuringTheRunStopsItBeforeTheMenu) {
  storyApp app;
  app.enterStory();
  app.walkTo("scene9");
  simControllerModule& sim = app.sim();
  app.app().tapOn(sim.playIcon);
  app.app().advance(200);
  ASSERT_TRUE(sim.isSimRunning());
  const double simTime = sim.simTime;

  ASSERT_TRUE(app.tapInScene("backIcon", 100));
  EXPECT_LE(sim.simTime, simTime + sim.visualTimeStep) << "the run went on behind the menu";
  app.app().advance(500);
  EXPECT_EQ(app.current(), "mainMenu");
  EXPECT_FALSE(sim.isSimRunning());
  for (const auto& [key, visual] : app.diagram().list) {
    EXPECT_FALSE(app.app().isShown(visual.get())) << key;
  }
  EXPECT_FALSE(app.graphs().graphShown);
}

// With the main menu's own resets out of the way (a stand-in menu), what the back icon leaves
// behind during a run is what the next screen finds: the run paused, play and reset offered.
TEST(StoryPlaySceneTest, TheBackIconDuringTheRunLeavesItPausedWithPlayAndReset) {
  testing::wholeApp whole({}, false);
  eng::HeadlessApp& app = whole.app();
  app.engine().timers().cancelAll();  // the opening screens' own waits
  app.scenes().registerScene(mainMenu::kName,
                             [] { return std::make_unique<testing::standInScene>(); });
  app.scenes().gotoScene(storySceneName("scene8"));
  app.advance(storyApp::kSettleMs);
  simControllerModule& sim = *whole.ctx().simController;
  app.scenes().gotoScene(storySceneName("scene9"));
  app.advance(storyApp::kSettleMs);
  app.tapOn(sim.playIcon);
  app.advance(300);
  ASSERT_TRUE(sim.isSimRunning());

  auto* scene9 = dynamic_cast<storyScene*>(app.scenes().find(storySceneName("scene9")));
  ASSERT_NE(scene9, nullptr);
  eng::DisplayObject* back = nullptr;
  for (const auto& child : scene9->view().children()) {
    if (child->name == "backIcon") back = child.get();
  }
  ASSERT_NE(back, nullptr);
  app.tapOn(back);
  app.advance(storyApp::kSettleMs);
  EXPECT_EQ(app.scenes().currentScene(), mainMenu::kName);
  EXPECT_TRUE(sim.paused && sim.isSimRunning());
  const double simTime = sim.simTime;
  app.advance(storyApp::kSettleMs);
  EXPECT_EQ(sim.simTime, simTime) << "the run went on behind the menu";
  EXPECT_TRUE(sim.playIcon->isVisible && sim.resetIcon->isVisible);
  EXPECT_FALSE(sim.pauseIcon->isVisible || sim.slidersIcon->isVisible);
  EXPECT_EQ(sim.simUI->alpha, 0) << "the controls stay on the screen";
  const graphManagerModule& graphs = *whole.ctx().graphManager;
  EXPECT_GE(graphs.graphGroup->y, graphs.boundaryHeight) << "the panel is in sight";
}

// Points just inside a chevron's doubled touch area, outside the chevron itself.
eng::Point besideChevron(storyApp& app, const char* name) {
  const eng::Bounds b = app.inScene(name)->contentBounds();
  return {(b.xMin + b.xMax) / 2, b.yMax + 0.3f * (b.yMax - b.yMin)};
}

TEST(StoryNavigationTest, PastTheFirstRunTheNextChevronAnswersOnlyOnItself) {
  storyApp app;
  app.enterStory();
  for (int guard = 0; guard < 30 && app.current() != "scene23"; ++guard) {
    const std::string name = app.current();
    const storyRow& row = app.scene()->row();
    if (row.kind == storyKind::play) {
      // The hidden chevron and its area take no touch.
      eng::DisplayObject* chevron = app.inScene("nextChevron");
      app.app().tap(eng::HeadlessApp::centreOf(*chevron));
      app.app().advance(200);
      EXPECT_EQ(app.current(), name) << "a touch on the hidden chevron moved on";
      app.playToEnd();
      continue;
    }
    app.app().tap(besideChevron(app, "nextChevron"));
    app.app().advance(200);
    const int p = row.progress;
    const bool enlarged = p <= 8;
    if (enlarged) {
      EXPECT_NE(app.current(), name) << "the area beside the chevron of " << name;
      continue;
    }
    EXPECT_EQ(app.current(), name) << "a touch beside the chevron of " << name << " moved on";
    app.next();
    EXPECT_NE(app.current(), name) << "the chevron itself of " << name;
  }
  EXPECT_EQ(app.current(), "scene23");
}

TEST(StoryNavigationTest, ThePreviousChevronWalksBackRowByRowAndIsAbsentInTheFirstScene) {
  storyApp app;
  app.enterStory();
  EXPECT_FALSE(app.shownInScene("prevChevron"));
  eng::DisplayObject* hidden = app.inScene("prevChevron");
  app.app().tap(eng::HeadlessApp::centreOf(*hidden));
  app.app().advance(200);
  EXPECT_EQ(app.current(), "scene1");

  app.walkTo("scene4");
  for (const char* expected : {"scene3b", "scene3", "scene2", "scene1"}) {
    app.prev();
    EXPECT_EQ(app.current(), expected);
  }
}

TEST(StoryNavigationTest, TheBackKeyDoesNothingInTheStory) {
  storyApp app;
  app.enterStory();
  for (const char* scene : {"scene1", "scene9", "scene12", "scene23"}) {
    app.walkTo(scene);
    // The phone's back key; the desktop's Escape is the back icon (storyKeysTest).
    app.app().pressKey("back");
    app.app().advance(400);
    EXPECT_EQ(app.current(), scene);
    EXPECT_FALSE(app.app().services().quitRequested) << scene;
  }
}

// What the diagram and the graphs show of a run: every value text of the diagram, and each
// plot's scale and run lines.
struct runView {
  std::map<std::string, std::string> values;
  std::map<std::string, double> scales;
  std::map<std::string, std::vector<std::pair<float, float>>> lines;
  bool operator==(const runView&) const = default;
};

runView viewOf(storyApp& app) {
  runView v;
  for (const auto& [key, visual] : app.diagram().list) {
    if (variableVisual* var = app.diagram().variable(key)) {
      v.values[key] = var->valueText->isVisible ? var->valueText->text() : "(off)";
    }
  }
  for (const auto& [key, plot] : app.graphs().plotGroups) {
    v.scales[key] = plot.yAxisScale;
    for (const auto& [var, line] : plot.runPlots) {
      std::string id = key;
      id += '.';
      id += var;
      auto& points = v.lines[id];
      for (const eng::Point& p : line.line->points()) points.emplace_back(p.x, p.y);
    }
  }
  return v;
}

TEST(StoryRunReadingTest, WalkingBackFromLaterScenesShowsThePlayRunsEndAgain) {
  struct road {
    const char* readScene;  // arrived at from the play scene
    const char* farScene;   // walked on to, then back
    std::vector<const char*> backThrough;
  };
  const road roads[] = {
      {"scene10", "scene15", {"scene11", "scene10"}},
      {"scene18", "scene22", {"scene19", "scene18"}},
  };
  storyApp app;
  app.enterStory();
  for (const road& r : roads) {
    app.walkTo(r.readScene);
    ASSERT_EQ(app.current(), r.readScene);
    const runView fromPlay = viewOf(app);
    ASSERT_FALSE(fromPlay.lines.empty());
    app.walkTo(r.farScene);
    for (const char* scene : r.backThrough) {
      for (int guard = 0; guard < 10 && app.current() != scene; ++guard) app.prev();
      ASSERT_EQ(app.current(), scene);
      EXPECT_TRUE(viewOf(app) == fromPlay) << "back in " << scene << " from " << r.farScene;
      EXPECT_TRUE(app.graphs().graphShown) << scene;
    }
  }
}

// The workspace as the loader builds it, with the model set to a tenth of a year over 0.3
// years before any view reads its settings: a step that is not exact in binary, whose
// multiples come out a hair off the decimal times (3 * 0.1 is above 0.3).
void loadWithATenthYearStep(appContext& ctx) {
  auto controller = std::make_shared<simControllerModule>(ctx);
  controller->theModel->setTimeStep(0.1);
  controller->theModel->setRunTime(0.3);
  controller->theModel->setEquation("dt", "0.1");
  ctx.engine.shared().set("timeStep", 0.1);
  ctx.engine.shared().set("runTime", 0.3);
  ctx.simController = controller;
  visualManagerModule::load(ctx);
  ctx.graphManager = std::make_shared<graphManagerModule>(ctx);
  controller->start();
}

std::vector<std::string> timesOf(const seriesLine& line) {
  std::vector<std::string> keys;
  for (const auto& [t, v] : line.points) keys.push_back(timeKey(t));
  return keys;
}

TEST(StoryRunReadingTest, TheRunTheGraphsAndTheReplayMeetTheSameTimePoints) {
  storyApp app({}, {},
               [](startHooks& hooks) { hooks.loadSimulationController = loadWithATenthYearStep; });
  const std::vector<std::string> grid{"0", "0.1", "0.2", "0.3"};
  app.enterStory();
  app.walkTo("scene10");  // scene9's run played to its end
  ASSERT_EQ(app.current(), "scene10");
  const runDataPtr run = app.sim().run->runData;
  ASSERT_TRUE(run);
  std::vector<std::string> recorded;
  for (const auto& [key, record] : *run) recorded.push_back(key);
  EXPECT_EQ(recorded, grid) << "the run's records";
  const graphPlot& plot = app.graphs().plotGroups.at("salaryPrice");
  EXPECT_EQ(timesOf(plot.runPlots.at("salary")), grid) << "the play of the run";

  app.walkTo("scene15");
  for (int guard = 0; guard < 10 && app.current() != "scene10"; ++guard) app.prev();
  ASSERT_EQ(app.current(), "scene10");
  EXPECT_EQ(timesOf(plot.runPlots.at("salary")), grid) << "the story's replay of the run";

  app.graphs().takeBaselineData(run);
  app.graphs().drawBaselinePlot();
  EXPECT_EQ(timesOf(plot.baselinePlots.at("salary")), grid) << "the graphs' baseline";
}

TEST(StoryRunReadingTest, Scene14EnteredFromScene15RunsAgainWithTheSameValues) {
  storyApp app;
  app.enterStory();
  app.walkTo("scene14");
  const runView first = viewOf(app);
  const runDataPtr firstRun = app.sim().run->runData;
  app.next();
  app.sim().theModel->setEquation("annualInflation", "3");  // for the rerun to set back
  app.prev();
  ASSERT_EQ(app.current(), "scene14");
  EXPECT_EQ(inflationOf(app), "8");
  const runDataPtr again = app.sim().run->runData;
  EXPECT_NE(again, firstRun) << "the model was not run again";
  EXPECT_EQ(again->at("10").at("price"), firstRun->at("10").at("price"));
  EXPECT_TRUE(viewOf(app).values == first.values);
}

TEST(StoryLastSceneTest, TheTickActsOnceAndLeavesNothingHalfWay) {
  storyApp app;
  app.enterStory();
  app.walkTo("scene22");
  // Tick while the camera move of the scene's arrival and a slide of the panel are under way.
  ASSERT_TRUE(app.tapInScene("nextChevron", 50));
  ASSERT_EQ(app.current(), "scene23");
  EXPECT_TRUE(app.shownInScene("storyCover"));
  EXPECT_FALSE(app.ctx().engine.frames().empty()) << "no camera move under way";
  app.graphs().show();
  graphManagerModule& graphs = app.graphs();
  app.app().advanceUntil([&] { return graphs.graphGroup->y < graphs.boundaryHeight / 2; }, 1000);
  ASSERT_TRUE(graphs.graphGroup->y > 0 && !graphs.graphShown) << "the panel is not half-way";
  storyScene* last = app.scene();
  ASSERT_TRUE(app.tapInScene("tickButton", 0));
  EXPECT_TRUE(app.app().scenes().changing()) << "the fade to the menu was cancelled";

  // A second tick does nothing: the model keeps what was set after the first.
  app.sim().newValues["annualRaise"] = 3;
  last->tickClicked();
  EXPECT_EQ(app.sim().newValues["annualRaise"], 3);
  app.sim().newValues = app.sim().defaultValues;

  app.app().advance(storyApp::kSettleMs);
  EXPECT_EQ(app.current(), "mainMenu");
  EXPECT_TRUE(app.ctx().engine.frames().empty()) << "a camera move's frame callback runs on";
  const auto& group = *app.diagram().visualsGroup;
  EXPECT_EQ(group.xScale, app.diagram().sN);
  EXPECT_GE(app.graphs().graphGroup->y, app.graphs().boundaryHeight)
      << "the panel stopped half-way";
  EXPECT_FALSE(app.graphs().graphShown);
  app.app().advance(storyApp::kSettleMs);
  EXPECT_GE(app.graphs().graphGroup->y, app.graphs().boundaryHeight);
}

}  // namespace
}  // namespace app
