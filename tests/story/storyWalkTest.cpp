// The whole story on the whole app: from the main menu's "the Story" through all 24 scenes
// with real touches on the chevrons and the play button, checking at each scene the progress
// bar, the diagram (elements shown, labels, focus), the graph panel and the controls, then the
// tick of the last scene back to the main menu.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/core/runData.h"
#include "app/model/flowOrAuxClass.h"
#include "app/workspace/diagramNumberFormat.h"
#include "app/workspace/variableVisual.h"
#include "engine/scenes/SceneManager.h"
#include "storyApp.h"

namespace app {
namespace {

using testing::storyApp;

enum class elements { none, salary, salaryAndPrice, purchasingPower, noInflation, all };
enum class camera { any, home, graph, focus };

const std::set<std::string>& keysOf(elements e) {
  static const std::set<std::string> none;
  static const std::set<std::string> salary{"salary"};
  static const std::set<std::string> salaryAndPrice{"salary", "price"};
  static const std::set<std::string> pp{"salary", "price", "purchasingPower", "priceToPower",
                                        "salaryToPower"};
  static const std::set<std::string> ni{"salary",       "price",          "purchasingPower",
                                        "priceToPower", "salaryToPower",  "salaryToGrowth",
                                        "raiseToFlow",  "salaryIncrease", "annualRaise"};
  switch (e) {
    case elements::none:
      return none;
    case elements::salary:
      return salary;
    case elements::salaryAndPrice:
      return salaryAndPrice;
    case elements::purchasingPower:
      return pp;
    case elements::noInflation:
      return ni;
    case elements::all:
      break;
  }
  return none;
}

struct stop {
  const char* scene;
  int progress;
  elements shown;
  camera cam;
  const char* focusKey = "";
  float zoom = 1;
  float dx = 0;
  float dy = 0;
  bool panelIn = false;
  bool controls = false;                   // the control row in sight
  std::vector<const char*> titles = {};    // title labels that must be on
  std::vector<const char*> noTitles = {};  // and off
};

// What every scene shows once it has settled, walking forward.
const std::vector<stop>& walk() {
  static const std::vector<stop> stops{
      {"scene1", 1, elements::none, camera::any},
      {"scene2", 2, elements::salary, camera::focus, "salary", 2, 0, 0, false, false, {"salary"}},
      {"scene3",
       3,
       elements::salaryAndPrice,
       camera::focus,
       "price",
       1.5f,
       0.2f,
       0,
       false,
       false,
       {"salary", "price"}},
      {"scene3b", 3, elements::salaryAndPrice, camera::focus, "price", 1.5f, 0.2f},
      // Titles switched on one by one stay on: the labels were already all off.
      {"scene4",
       4,
       elements::purchasingPower,
       camera::focus,
       "purchasingPower",
       1.5f,
       0,
       0.05f,
       false,
       false,
       {"purchasingPower", "salary", "price"}},
      {"scene5",
       5,
       elements::noInflation,
       camera::focus,
       "salaryIncrease",
       1.7f,
       -0.1f,
       0,
       false,
       false,
       {"annualRaise", "purchasingPower"}},
      {"scene6",
       6,
       elements::noInflation,
       camera::focus,
       "salaryIncrease",
       1.7f,
       -0.1f,
       0,
       false,
       false,
       {"annualRaise", "price", "salary"}},
      {"scene7",
       7,
       elements::noInflation,
       camera::focus,
       "purchasingPower",
       1.5f,
       0,
       0.05f,
       false,
       false,
       {"annualRaise"},
       {"salaryIncrease"}},
      {"scene8",
       8,
       elements::noInflation,
       camera::home,
       "",
       1,
       0,
       0,
       false,
       false,
       {},
       {"salaryIncrease"}},
      {"scene9", 9, elements::noInflation, camera::graph, "", 1, 0, 0, true, true},
      {"scene10",
       10,
       elements::noInflation,
       camera::graph,
       "",
       1,
       0,
       0,
       true,
       false,
       {"salary", "annualRaise"}},
      {"scene11", 11, elements::noInflation, camera::graph, "", 1, 0, 0, true, false},
      {"scene12", 12, elements::noInflation, camera::home},
      {"scene13", 13, elements::noInflation, camera::home},
      {"scene14",
       14,
       elements::all,
       camera::focus,
       "priceIncrease",
       1.7f,
       0.1f,
       0,
       false,
       false,
       {"price"}},
      {"scene15", 15, elements::all, camera::focus, "priceIncrease", 1.7f, 0.1f},
      {"scene16", 16, elements::all, camera::home},
      {"scene17", 17, elements::all, camera::graph, "", 1, 0, 0, true, true},
      {"scene18", 18, elements::all, camera::graph, "", 1, 0, 0, true, false},
      {"scene19", 19, elements::all, camera::graph, "", 1, 0, 0, true, false},
      {"scene20", 20, elements::all, camera::home},
      {"scene21",
       21,
       elements::all,
       camera::home,
       "",
       1,
       0,
       0,
       false,
       false,
       {"salary", "annualInflation", "priceIncrease"}},
      {"scene22",
       22,
       elements::all,
       camera::home,
       "",
       1,
       0,
       0,
       false,
       false,
       {},
       {"salary", "annualInflation"}},
      {"scene23", 23, elements::all, camera::home},
  };
  return stops;
}

bool near(float a, float b, float tolerance = 1.0f) { return std::fabs(a - b) <= tolerance; }

void expectStop(storyApp& app, const stop& s) {
  const std::string at = std::string(" at ") + s.scene;
  ASSERT_EQ(app.current(), s.scene) << "the walk went astray" << at;
  appContext& ctx = app.ctx();
  const float W = ctx.W;
  const float H = ctx.H;

  // The bar's fill reaches W x progress / 23 and is in front, shown.
  EXPECT_TRUE(near(ctx.progressBar.fill()->x, W * s.progress / 23.0f)) << "progress" << at;
  EXPECT_TRUE(app.app().isShown(ctx.progressBar.track().get())) << at;

  // The diagram's elements: exactly the listed ones (all of them for `all`).
  visualManagerModule& diagram = app.diagram();
  const auto& keys = keysOf(s.shown);
  for (const auto& [key, visual] : diagram.list) {
    const bool expected = s.shown == elements::all || keys.count(key) != 0;
    EXPECT_EQ(app.app().isShown(visual.get()), expected) << key << at;
  }
  for (const char* key : s.titles) {
    EXPECT_TRUE(diagram.variable(key)->titleText->isVisible) << key << " title off" << at;
  }
  for (const char* key : s.noTitles) {
    EXPECT_FALSE(diagram.variable(key)->titleText->isVisible) << key << " title on" << at;
  }

  // The camera.
  const auto& group = *diagram.visualsGroup;
  const float c = ctx.ARCorrection();
  switch (s.cam) {
    case camera::any:
      break;
    case camera::home:
      EXPECT_TRUE(near(group.x, W / 2) && near(group.y, H / 2) &&
                  near(group.xScale, diagram.sN, 1e-3f))
          << "not at home" << at;
      break;
    case camera::graph:
      EXPECT_TRUE(near(group.y, diagram.yG) && near(group.xScale, diagram.sG, 1e-3f))
          << "not above the panel" << at;
      break;
    case camera::focus: {
      // The element as the story names it; zoom and offsets as the scene's placement tunes
      // them for the screen (the table above keeps the ones the story was written with).
      const storyStep* focus = nullptr;
      for (const storyStep& step : storyRowNamed(s.scene)->did) {
        if (step.op == storyOp::focusOnObject) focus = &step;
      }
      ASSERT_NE(focus, nullptr) << at;
      EXPECT_EQ(focus->arg, s.focusKey) << at;
      const float z = focus->zoom * c;
      EXPECT_TRUE(near(group.xScale, z, 1e-3f)) << "zoom " << group.xScale << at;
      const eng::Point p = diagram.list.at(s.focusKey)->localToContent({0, 0});
      EXPECT_TRUE(near(p.x, W / 2 + focus->dx * W * c * z, 2) &&
                  near(p.y, H / 2 + focus->dy * W * c * z, 2))
          << s.focusKey << " at " << p.x << "," << p.y << at;
      break;
    }
  }

  // The panel and the controls.
  graphManagerModule& graphs = app.graphs();
  EXPECT_EQ(graphs.graphShown, s.panelIn) << "panel" << at;
  if (s.panelIn) {
    EXPECT_TRUE(graphs.graphGroup->isVisible && near(graphs.graphGroup->y, 0)) << at;
  } else {
    EXPECT_FALSE(app.app().isShown(graphs.graphGroup.get()) &&
                 graphs.graphGroup->y < graphs.boundaryHeight)
        << "panel in sight" << at;
  }
  simControllerModule& sim = app.sim();
  EXPECT_EQ(sim.simUI->alpha > 0, s.controls) << "controls" << at;

  // The text blocks with their backgrounds, and the back icon.
  EXPECT_TRUE(app.shownInScene("storyText1")) << at;
  if (std::string(s.scene) != "scene23") {
    EXPECT_TRUE(app.shownInScene("storyText1.bkg")) << at;
  }
  EXPECT_TRUE(app.shownInScene("backIcon")) << at;
  EXPECT_EQ(app.shownInScene("prevChevron"), std::string(s.scene) != "scene1") << at;
  const bool nextShown = app.scene()->row().kind == storyKind::plain;
  EXPECT_EQ(app.shownInScene("nextChevron"), nextShown) << at;
}

// The value a run gives a variable at a time.
double at(const runDataPtr& run, double t, const char* key) { return run->at(timeKey(t)).at(key); }

void walkTheStory(int width, int height) {
  storyApp app({.width = width, .height = height});
  app.enterStory();
  simControllerModule& sim = app.sim();
  for (const stop& s : walk()) {
    expectStop(app, s);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string name = s.scene;

    if (name == "scene6") {
      // The model at its start values: the diagram's value texts show time 0.
      EXPECT_EQ(app.valueText("salary"), diagramNumberFormat(25000));
      const runDataPtr& run = sim.run->runData;
      EXPECT_GT(at(run, 1, "salary"), 26000);  // "over 26,000"
      EXPECT_NEAR(at(run, 2, "salary"), 28000, 500);
    }
    if (name == "scene9" || name == "scene17") {
      // Only play is offered; the baseline hidden in the first run, shown in the second.
      EXPECT_TRUE(app.app().isShown(sim.playIcon.get())) << name;
      for (auto* control : {sim.pauseIcon.get(), sim.resetIcon.get(), sim.slidersIcon.get(),
                            sim.showGraphIcon.get()}) {
        EXPECT_FALSE(app.app().isShown(control)) << control->name << " in " << name;
      }
      EXPECT_EQ(app.graphs().baselineHidden, name == "scene9");
      auto* inflation = dynamic_cast<flowOrAuxClass*>(sim.theModel->find("annualInflation"));
      ASSERT_NE(inflation, nullptr);
      EXPECT_EQ(inflation->getEquation(), name == "scene9" ? "0" : "8");
      app.app().tapOn(sim.playIcon);
      app.app().advance(100);
      // While the run plays: text, its background and the previous chevron gone, all labels on.
      EXPECT_FALSE(app.shownInScene("storyText1")) << name;
      EXPECT_FALSE(app.shownInScene("storyText1.bkg")) << name;
      EXPECT_FALSE(app.shownInScene("prevChevron")) << name;
      EXPECT_FALSE(app.app().isShown(sim.pauseIcon.get())) << "a story run cannot be paused";
      EXPECT_TRUE(app.diagram().labelsShown) << name;
      EXPECT_TRUE(sim.isSimRunning()) << name;
      app.app().advanceUntil([&] { return app.current() != name; }, 3000);
      app.app().advance(storyApp::kSettleMs);
      EXPECT_EQ(app.current(), name == "scene9" ? "scene10" : "scene18") << "one run, one scene";
      continue;
    }
    if (name == "scene10") {
      // The end of the first run, which the text reads off.
      const runDataPtr& run = sim.run->runData;
      const double salary = at(run, 10, "salary");
      const double power = at(run, 10, "purchasingPower");
      EXPECT_EQ(app.valueText("salary"), diagramNumberFormat(salary));
      EXPECT_EQ(app.valueText("purchasingPower"), diagramNumberFormat(power));
      EXPECT_EQ(std::floor(salary / 1000), 45);
      EXPECT_EQ(std::lround(power), 183);
      EXPECT_FALSE(app.graphs().baselineHidden);
    }
    if (name == "scene14") {
      EXPECT_EQ(app.valueText("price"), diagramNumberFormat(25000));
      EXPECT_TRUE(app.diagram().variable("annualInflation")->valueText->isVisible);
      const runDataPtr& run = sim.run->runData;
      EXPECT_GT(at(run, 1, "price"), 27000);  // "over 27,000"
      EXPECT_GT(at(run, 2, "price"), 29000);  // "over 29,000"
    }
    if (name == "scene18") {
      const runDataPtr& run = sim.run->runData;
      const double price = at(run, 10, "price");
      const double power = at(run, 10, "purchasingPower");
      EXPECT_EQ(app.valueText("price"), diagramNumberFormat(price));
      EXPECT_EQ(app.valueText("purchasingPower"), diagramNumberFormat(power));
      EXPECT_EQ(std::floor(at(run, 10, "salary") / 1000), 45);
      EXPECT_NEAR(price, 55000, 500);
      EXPECT_EQ(std::lround(power), 82);
    }
    if (name == "scene23") break;
    app.next();
  }

  // The tick: back to the main menu with every control restored, the panel out of sight, the
  // model at its start values and no camera move left behind.
  ASSERT_TRUE(app.tapInScene("tickButton", 20));
  EXPECT_TRUE(app.app().scenes().changing()) << "the fade to the menu was cancelled";
  app.app().advance(storyApp::kSettleMs);
  EXPECT_EQ(app.current(), "mainMenu");
  // The buttons the play scenes took away are back; the reset leaves the idle set.
  for (auto* control : {sim.playIcon.get(), sim.slidersIcon.get(), sim.showGraphIcon.get()}) {
    EXPECT_TRUE(control->isVisible) << control->name << " not restored";
  }
  EXPECT_FALSE(sim.pauseIcon->isVisible || sim.resetIcon->isVisible) << "not idle";
  EXPECT_GE(app.graphs().graphGroup->y, app.graphs().boundaryHeight) << "panel not out";
  EXPECT_FALSE(app.graphs().graphShown);
  EXPECT_EQ(sim.newValues, sim.defaultValues);
  EXPECT_TRUE(app.diagram().labelsShown) << "the model screen gets every label";
}

TEST(StoryWalkTest, FromTheMenuThroughEveryScenePlayingBothRunsToTheTick) {
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{1536, 2048}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    walkTheStory(w, h);
  }
}

}  // namespace
}  // namespace app
