// The main menu on the whole app: what every showing resets, the two roads with their
// baselines, one action per showing, the buttons by build, and the back key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/screens/mainMenu.h"
#include "app/shell/appNameOverlay.h"
#include "app/shell/appSettings.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/SceneManager.h"
#include "wholeApp.h"

namespace app {
namespace {

using testing::wholeApp;

// Not drawn, or drawn wholly off the screen (the graph panel rests below the bottom edge).
bool outOfSight(wholeApp& app, const std::string& name) {
  eng::DisplayObject* object = app.app().find(name);
  // Bounds are read only for an object that is shown; a hidden one already counts as out of sight,
  // wherever it lies.
  if (!app.app().isShown(object)) return true;
  const eng::Bounds b = object->contentBounds();
  // y grows downwards and touching an edge counts as outside: with H = 1920, an object whose yMin
  // is 1920 is out of sight, while one at 1919 still shows a strip and makes this false.
  return b.yMin >= app.ctx().H || b.yMax <= 0 || b.xMin >= app.ctx().W || b.xMax <= 0;
}

// The shared views a showing of the menu must leave out of sight.
void expectNeutral(wholeApp& app, const std::string& from) {
  for (const char* name : {"simUI", "graphGroup", "onTapGroup", "progressBar.track",
                           "progressBar.fill", "sliderPanel"}) {
    EXPECT_TRUE(outOfSight(app, name)) << name << " in sight on the menu, reached from " << from;
  }
  auto& diagram = *app.ctx().visualManager;
  // The keys of the diagram's list double as display names. This check is stricter than
  // outOfSight: a visual that is still shown but lies off the screen fails it.
  for (const auto& [key, visual] : diagram.list) {
    EXPECT_FALSE(app.app().isShown(app.app().find(key))) << key << " from " << from;
  }
  EXPECT_FALSE(diagram.onTapInfoAllowed) << from;
  auto& sim = *app.ctx().simController;
  EXPECT_FALSE(sim.isSimRunning()) << from;
  EXPECT_TRUE(sim.inStory && sim.noSummary) << from;
  EXPECT_TRUE(app.ctx().graphManager->inStory) << from;
  // The whole set of values is compared, so one value left over from an earlier run is enough to
  // fail.
  EXPECT_EQ(sim.newValues, sim.defaultValues) << from;
}

// The check runs twice, first after the start and then after a return from a state that breaks it
// on purpose. The second pass holds only if going back to the menu undoes those changes.
TEST(MainMenuTest, EveryShowingLeavesTheSharedViewsHiddenAndTheModelReset) {
  wholeApp app;
  app.standIn({mainMenu::kModelScene, mainMenu::kStoryScene});
  app.app().advance(600);
  expectNeutral(app, "the opening flow");

  // A run paused half-way on a screen that shows everything, the graphs open.
  auto& sim = *app.ctx().simController;
  auto& diagram = *app.ctx().visualManager;
  app.app().tapOn(app.app().findText("the Model"));
  app.app().advance(300);
  diagram.showEverything(true);
  // From here the state is set against what expectNeutral demands: inStory is false, the interface
  // shows, and inflation is 3, which matches neither baseline in the next test (0 and 8).
  sim.inStory = false;
  sim.showUI(true);
  sim.newValues["annualInflation"] = 3;
  sim.playClicked();
  app.app().advance(300);
  sim.pauseClicked();
  app.ctx().graphManager->show();
  app.ctx().progressBar.show();
  app.app().advance(600);
  // A paused run still counts as running. Without this guard, the later check that no run is left
  // could pass because none had ever started.
  ASSERT_TRUE(sim.isSimRunning());

  app.app().scenes().gotoScene(mainMenu::kName, {.effect = "fade", .time = 150});
  app.app().advance(800);
  expectNeutral(app, "a paused run with the graphs up");
}

// The story comes twice, with the model in between, so the third pass proves that the story's
// baseline and scales replace the model's and are not just left from the start.
TEST(MainMenuTest, EachRoadReloadsItsBaselineAndTheGraphScalesFollow) {
  wholeApp app;
  app.standIn({mainMenu::kModelScene, mainMenu::kStoryScene});
  struct Road {
    const char* text;
    const char* scene;
    double inflation;  // of the baseline the road loads
    // The two labels move in opposite directions: going from inflation 0 to 8 lifts the salary and
    // price top from 54 k to 66 k and lowers the purchasing power top from 220 to 120.
    const char* salaryPriceTop;
    const char* purchasingPowerTop;
  } roads[] = {
      {"the Story", mainMenu::kStoryScene, 0, "54 k", "220"},
      {"the Model", mainMenu::kModelScene, 8, "66 k", "120"},
      {"the Story", mainMenu::kStoryScene, 0, "54 k", "220"},
  };
  for (const Road& road : roads) {
    app.app().scenes().gotoScene(mainMenu::kName);
    app.app().advance(100);
    app.app().tapOn(app.app().findText(road.text));
    app.app().advance(300);
    EXPECT_EQ(app.app().scenes().currentScene(), road.scene);
    const runDataPtr baseline = app.ctx().simController->baselineRunData;
    // Fatal on purpose, because the lookups below need both the baseline and its entry for year 0.
    ASSERT_TRUE(baseline && baseline->count("0")) << road.text;
    EXPECT_EQ(baseline->at("0").at("annualInflation"), road.inflation) << road.text;
    // This compares pointers: the graphs must hold the very object the controller holds, and an
    // equal copy would fail.
    EXPECT_EQ(app.ctx().graphManager->baselineData, baseline) << road.text;
    EXPECT_EQ(app.text("salaryPrice.yAxisValue"), road.salaryPriceTop) << road.text;
    EXPECT_EQ(app.text("purchasingPower.yAxisValue"), road.purchasingPowerTop) << road.text;
    EXPECT_EQ(app.ctx().graphManager->baselineHidden, false) << road.text;
    // Two const char pointers are compared by address here, not by text, so a new road has to take
    // its scene from mainMenu's own constants.
    EXPECT_EQ(app.shown("progressBar.fill"), road.scene == mainMenu::kStoryScene) << road.text;
  }
}

TEST(MainMenuTest, TheMenuTakesOneActionPerShowing) {
  wholeApp app;
  app.standIn({mainMenu::kModelScene, mainMenu::kStoryScene});
  // No time passes between the two taps, so the second arrives while the first one's scene change
  // is still under way.
  app.app().tapOn(app.app().findText("the Story"));
  app.app().tapOn(app.app().findText("the Model"));  // during the 150 ms fade
  app.app().advance(400);
  EXPECT_EQ(app.app().scenes().currentScene(), mainMenu::kStoryScene);
  // The scene alone would not be enough: an ignored scene change could still have let the second
  // tap swap the baseline.
  EXPECT_EQ(app.ctx().simController->baselineRunData->at("0").at("annualInflation"), 0)
      << "the story's baseline, not the model's";

  // Showing the menu again has to renew its single action, or this tap would be ignored like the
  // second one above.
  app.app().scenes().gotoScene(mainMenu::kName);
  app.app().advance(100);
  app.app().tapOn(app.app().findText("the Model"));
  app.app().advance(400);
  EXPECT_EQ(app.app().scenes().currentScene(), mainMenu::kModelScene) << "a new showing acts again";
}

TEST(MainMenuTest, AMissingBaselineKeepsTheCurrentOneAndIsLogged) {
  wholeApp app;
  // The scene manager hands out scenes by their base type, so the cast is needed to call
  // reloadBaseline directly.
  auto* menu = dynamic_cast<mainMenu*>(app.app().scenes().find(mainMenu::kName));
  ASSERT_NE(menu, nullptr);
  auto before = app.ctx().simController->baselineRunData;
  menu->reloadBaseline("noSuchBaseline.json");
  // Equal pointers mean the old baseline object itself stayed in place, not that a new one with
  // the same values was loaded.
  EXPECT_EQ(app.ctx().simController->baselineRunData, before);
  EXPECT_TRUE(app.app().log().contains(
      "mainMenu: cannot read the baseline noSuchBaseline.json, keeping the current one"));
}

// The exit icon needs both conditions: Android with the google store shows it, Android with no
// store does not.
TEST(MainMenuTest, ButtonsByBuildAndWhereTheyLead) {
  struct Case {
    const char* platform;
    const char* store;
    bool exitShown;
  } cases[] = {{"Linux", "none", false}, {"Android", "google", true}, {"Android", "none", false}};
  for (const Case& c : cases) {
    wholeApp app({.platform = c.platform, .store = c.store});
    EXPECT_EQ(app.shown("exitIcon"), c.exitShown) << c.platform << " " << c.store;
  }

  wholeApp app;
  app.app().tapOn(app.app().find("rateIcon"));
  ASSERT_EQ(app.app().openedURLs().size(), 1u);
  EXPECT_EQ(app.app().openedURLs()[0], settings::kWebStorePage);
  wholeApp phone({.environment = "simulator"});
  phone.app().tapOn(phone.app().find("rateIcon"));
  EXPECT_TRUE(phone.app().openedURLs().empty()) << "a store build asks its store";
  ASSERT_EQ(phone.app().services().storePages.size(), 1u);
  EXPECT_EQ(phone.app().services().storePages[0].appId, settings::kStoreAppId);

  // The same showing has already handled a tap on the rate icon, so rating does not use up the
  // menu's one action.
  app.app().tapOn(app.app().find("infoIcon"));
  app.app().advance(300);
  EXPECT_EQ(app.app().scenes().currentScene(), "infoMenu");
}

TEST(MainMenuTest, ThePhonesBackKeyEndsTheAppAlsoUnderTheAboutOverlay) {
  // Each round builds its own app, so the quit request of the first round cannot satisfy the
  // second.
  for (bool overlay : {false, true}) {
    wholeApp app({.environment = "simulator"});
    if (overlay) {
      auto* badge = app.app().find("appNameBadge");
      ASSERT_NE(badge, nullptr);
      // The tap lands 10 units below the badge's top edge, and the assertion after it makes sure
      // that the overlay really opened.
      app.app().tap({540, badge->contentBounds().yMin + 10});
      app.app().advance(450);
      ASSERT_EQ(app.app().scenes().overlayName(), appNameOverlay::kName);
    }
    // True means that the key was consumed. Both phases must be consumed, though only the release
    // asks to quit.
    EXPECT_TRUE(app.app().key("back", eng::KeyPhase::Down));
    EXPECT_FALSE(app.app().services().quitRequested) << "only on key up";
    EXPECT_TRUE(app.app().key("back", eng::KeyPhase::Up));
    EXPECT_TRUE(app.app().services().quitRequested) << (overlay ? "under the overlay" : "");
  }
}

TEST(MainMenuTest, TheDesktopMenuKeepsTheAppOpenOnTheBackKey) {
  wholeApp app;
  for (const char* key : {"back", "b"}) {
    EXPECT_TRUE(app.app().key(key, eng::KeyPhase::Down)) << key;
    EXPECT_TRUE(app.app().key(key, eng::KeyPhase::Up)) << key << ": consumed, no default";
  }
  EXPECT_FALSE(app.app().services().quitRequested);
}

TEST(MainMenuTest, TheKeyListenerLivesOnlyWhileTheMenuIsShown) {
  wholeApp app;
  app.app().scenes().gotoScene("infoMenu");
  app.app().advance(100);
  app.app().pressKey("back");
  EXPECT_FALSE(app.app().services().quitRequested);
}

}  // namespace
}  // namespace app
