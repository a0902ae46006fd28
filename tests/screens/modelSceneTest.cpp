// The model screen and its help tour on the whole app, reached from the main menu by a tap on
// "the Model": the entering and leaving steps, the back destination, and the four pages of the
// tour with their wording by build and what they store.
#include <gtest/gtest.h>

#include "app/screens/helpTour.h"
#include "app/screens/mainMenu.h"
#include "app/screens/modelScene.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualEditor.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/SceneManager.h"
#include "wholeApp.h"

namespace app {
namespace {

using testing::wholeApp;

using testing::kPast;

// There is no SetUp: each test calls start with the options it needs, and some call it again in a
// loop to try another build or screen size.
class ModelSceneTest : public ::testing::Test {
 protected:
  void start(eng::HeadlessOptions options = {}) {
    app.reset();  // one app at a time: each catches the process's log lines while it lives
    // make_unique builds the new app before the assignment destroys the old one, so without the
    // reset above both would be alive for a moment.
    app = std::make_unique<wholeApp>(options);
    enterModel();
  }
  // This works only from the main menu, where the text can be tapped. It does not look at the
  // overlay, because the tour opens only until it has once been finished.
  void enterModel() {
    h().tapOn(h().findText("the Model"));
    h().advance(kPast);
    ASSERT_EQ(h().scenes().currentScene(), modelScene::kName);
  }
  void back() {
    tapNamed("backIcon");
    ASSERT_EQ(h().scenes().currentScene(), mainMenu::kName);
  }
  eng::HeadlessApp& h() { return app->app(); }
  simControllerModule& sim() { return *app->ctx().simController; }
  std::string overlay() { return h().scenes().overlayName(); }
  // A real tap on the named object, then time past the fades and the tour's guard.
  void tapNamed(const std::string& name) {
    // The object is looked up afresh for every tap, as the pages of the tour use the same names
    // for their own chevrons.
    eng::DisplayObject* object = h().find(name);
    ASSERT_NE(object, nullptr) << name << " over " << overlay();
    h().tapOn(object);
    h().advance(kPast);
  }
  bool shownText(const std::string& text) { return h().isShown(h().findText(text)); }
  void finishTour() {
    for (int page = 2; page <= 4; ++page) tapNamed("nextChevron");
    tapNamed("gotIt");
  }

  std::unique_ptr<wholeApp> app;
};

TEST_F(ModelSceneTest, TheFirstEntryOpensTheTourWhichWalksForwardAndBackAndEndsWithGotIt) {
  start();
  EXPECT_EQ(overlay(), helpTour::pageName(1));
  EXPECT_TRUE(shownText("Play/Pause the Sim"));
  EXPECT_TRUE(h().isShown(h().find("Play/Pause the Sim.line"))) << "a leader line to play";
  EXPECT_EQ(h().find("prevChevron"), nullptr) << "the first page has no way back";

  // The tap goes to the real play icon beneath the tour, which shows that the overlay keeps it
  // from acting.
  h().tapOn(sim().playIcon.get());
  h().advance(kPast);
  EXPECT_FALSE(sim().isSimRunning()) << "the controls are inactive under the tour";

  tapNamed("nextChevron");
  EXPECT_EQ(overlay(), helpTour::pageName(2));
  EXPECT_FALSE(h().isShown(sim().resetIcon.get())) << "pages after the first hide reset";
  tapNamed("prevChevron");
  EXPECT_EQ(overlay(), helpTour::pageName(1));
  EXPECT_TRUE(h().isShown(sim().resetIcon.get())) << "back on the first page, reset shows";
  EXPECT_TRUE(h().isShown(sim().slidersIcon.get()));

  // The walk starts from page 1 again, so the page reached by going back must lead forward like
  // the first time.
  for (int page = 2; page <= 4; ++page) {
    tapNamed("nextChevron");
    EXPECT_EQ(overlay(), helpTour::pageName(page));
  }
  EXPECT_EQ(h().find("nextChevron"), nullptr) << "the last page has no way forward";
  // Reaching the last page is not enough: the flag is still unset here and is stored only by the
  // closing button.
  EXPECT_FALSE(app->storedFlag("helpShown"));
  tapNamed("gotIt");
  EXPECT_EQ(overlay(), "");
  EXPECT_TRUE(app->storedFlag("helpShown"));
  h().tapOn(sim().playIcon.get());
  h().advance(100);
  EXPECT_TRUE(sim().isSimRunning()) << "the controls take touches again";
}

TEST_F(ModelSceneTest, OnceFinishedTheTourStaysClosedOnLaterEntriesAndAfterARestart) {
  start();
  finishTour();
  back();
  enterModel();
  EXPECT_EQ(overlay(), "");

  const auto docs = h().documentsDir();
  // The second app is given the first one's documents folder, so the finished tour can be known to
  // it only through what was stored there.
  wholeApp again({.documents = docs});
  again.app().tapOn(again.app().findText("the Model"));
  again.app().advance(kPast);
  EXPECT_EQ(again.app().scenes().currentScene(), modelScene::kName);
  EXPECT_EQ(again.app().scenes().overlayName(), "") << "helpShown survives the restart";
}

TEST_F(ModelSceneTest, TheWordingOfThePagesFollowsTheBuild) {
  struct Case {
    const char* environment;
    bool screenshotCaption;
    const char* page3;
    const char* page4;
  } cases[] = {
      {"device", false, "Double-click to zoom in and out of the model...",
       "...and click on the images to see the equations under the hood."},
      {"simulator", true, "Pinch to zoom in and out of the model...",
       "...and tap on the images to see the equations under the hood."},
  };
  // Each round starts a new app, which puts the tour back on page 1 under the other build's
  // wording.
  for (const Case& c : cases) {
    start({.environment = c.environment});
    tapNamed("nextChevron");
    EXPECT_TRUE(shownText("Show/Hide the Graphs")) << c.environment;
    EXPECT_TRUE(shownText("Slider Panel")) << c.environment;
    // Comparing with the expected flag also proves the absence: the screenshot caption must not
    // show in the device build.
    EXPECT_EQ(shownText("Take a Screenshot"), c.screenshotCaption) << c.environment;
    tapNamed("nextChevron");
    EXPECT_TRUE(shownText(c.page3)) << c.environment;
    tapNamed("nextChevron");
    EXPECT_TRUE(shownText(c.page4)) << c.environment;
  }
}

TEST_F(ModelSceneTest, LeaderLinesRunFromTheControlsToTheirCaptions) {
  for (int w : {540, 1080, 1536}) {
    // Multiplying first keeps the integer division exact: 540 * 16 / 9 is 960 and 1080 gives 1920,
    // whereas 16 / 9 on its own would be 1. The widest case uses a 3:4 screen instead.
    const int hgt = w == 1536 ? 2048 : w * 16 / 9;
    start({.width = w, .height = hgt, .environment = "simulator"});
    tapNamed("nextChevron");
    for (const char* caption : {"Show/Hide the Graphs", "Take a Screenshot", "Slider Panel"}) {
      // A leader line is named after its caption with .line added, so rewording a caption renames
      // its line as well.
      auto* line = h().find(std::string(caption) + ".line");
      auto* text = h().findText(caption);
      ASSERT_TRUE(line != nullptr && text != nullptr) << caption << " at " << w;
      const eng::Bounds lb = line->contentBounds();
      const eng::Bounds tb = text->contentBounds();
      // The line must lie wholly above or wholly below its caption, with one unit of overlap
      // allowed. For a caption starting at 700, a line from above may end at 701 but not at 702.
      EXPECT_TRUE(lb.yMax <= tb.yMin + 1 || lb.yMin >= tb.yMax - 1)
          << caption << ": the line stops at its caption, at " << w;
      EXPECT_GE(lb.xMin, 0) << caption;
      EXPECT_LE(lb.xMax, w) << caption;
      EXPECT_GE(tb.xMin, 0) << caption << " on the screen at " << w;
      EXPECT_LE(tb.xMax, w) << caption << " on the screen at " << w;
    }
  }
}

TEST_F(ModelSceneTest, WithCardsSwitchedOffTheThirdPageEndsTheTour) {
  start();
  // This is set while page 1 is open, before page 3 is reached, because page 3 is the one that has
  // to offer the closing button instead of a way on.
  app->ctx().visualEditor->editorEnabled = true;
  tapNamed("nextChevron");
  tapNamed("nextChevron");
  EXPECT_EQ(overlay(), helpTour::pageName(3));
  EXPECT_FALSE(h().isShown(h().find("nextChevron")));
  tapNamed("gotIt");
  EXPECT_EQ(overlay(), "");
  EXPECT_TRUE(app->storedFlag("helpShown"));
}

TEST_F(ModelSceneTest, ADoubleTapActsOncePerShowing) {
  start();
  // The double tap is aimed at a point, not an object, so its second half hits the same spot
  // whatever the first has changed. If both halves counted, the tour would stand on page 3.
  h().doubleTap(eng::HeadlessApp::centreOf(*h().find("nextChevron")));
  h().advance(kPast);
  EXPECT_EQ(overlay(), helpTour::pageName(2)) << "one page on, not two";
  // Two single taps go from page 2 to page 4, where the closing button gets the same treatment.
  tapNamed("nextChevron");
  tapNamed("nextChevron");
  h().doubleTap(eng::HeadlessApp::centreOf(*h().find("gotIt")));
  h().advance(kPast);
  EXPECT_EQ(overlay(), "");
  EXPECT_TRUE(app->storedFlag("helpShown"));

  h().doubleTap(eng::HeadlessApp::centreOf(*h().find("backIcon")));
  h().advance(kPast);
  EXPECT_EQ(h().scenes().currentScene(), mainMenu::kName);
}

TEST_F(ModelSceneTest, LeavingDuringAPlaybackPausesItAndHidesTheControlsAtOnce) {
  start();
  finishTour();
  // Back to a screen that does not reset the model, so the pause stays to be seen.
  app->standIn({"someScreen"});
  h().scenes().gotoScene(mainMenu::kName);
  h().advance(100);
  // The model screen is entered by a direct scene change here, since a tap on the menu gives no
  // way to name the back destination.
  h().scenes().gotoScene(modelScene::kName,
                         {.params = nlohmann::json{{"backDestination", "someScreen"}}});
  h().advance(kPast);
  h().tapOn(sim().playIcon.get());
  h().advance(300);
  ASSERT_TRUE(sim().isSimRunning());
  // No time is advanced after this tap: the checks below describe the moment of leaving, before
  // any fade could have done the work.
  h().tapOn(h().find("backIcon"));
  EXPECT_TRUE(h().log().contains("sim is running pausing it"));
  EXPECT_FLOAT_EQ(sim().simUI->alpha, 0) << "hidden at once";
  EXPECT_TRUE(sim().paused);
  EXPECT_TRUE(sim().isSimRunning()) << "paused, not reset";
  // The icons' own flags are read because the group around them is already at alpha 0; they say
  // which controls would appear with the group.
  EXPECT_FALSE(sim().pauseIcon->isVisible);
  EXPECT_TRUE(sim().playIcon->isVisible && sim().resetIcon->isVisible);
}

TEST_F(ModelSceneTest, EnteringAfterTheStoryRestoresWhatTheStoryHid) {
  start({.environment = "simulator"});
  finishTour();
  back();
  // What a story scene leaves behind.
  auto& diagram = *app->ctx().visualManager;
  // These changes are made on the main menu, after the model screen was left, so only the next
  // entry can put them right.
  diagram.toggleLabels(false);
  diagram.onTapInfoAllowed = false;
  sim().showCameraUIButton(false);
  sim().showGraphUIButton(false);
  sim().showHelpUIButton(false);
  enterModel();
  EXPECT_TRUE(diagram.labelsShown);
  EXPECT_TRUE(diagram.onTapInfoAllowed);
  // A braced list in a range-for needs one element type, so the help icon's pointer is cast to the
  // base type that the other two already have.
  for (auto* control : {sim().cameraIcon.get(), sim().showGraphIcon.get(),
                        static_cast<eng::DisplayObject*>(sim().helpIcon.get())}) {
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(h().isShown(control)) << control->name;
  }
  EXPECT_TRUE(h().engine().input().multitouchEnabled()) << "the phone build pinches";
  // Multitouch belongs to the model screen alone: entering turns it on in the phone build, and
  // leaving has to turn it off again.
  back();
  EXPECT_FALSE(h().engine().input().multitouchEnabled());
}

TEST_F(ModelSceneTest, TheBackDestinationComesFromTheSceneChangeAndFallsBackToTheMenu) {
  start();
  finishTour();
  app->standIn({"someScreen"});
  struct Case {
    const char* param;
    // The first name was registered just above and is used as given; the second belongs to no
    // scene, so the way back leads to the menu.
    const char* expected;
  } cases[] = {{"someScreen", "someScreen"}, {"noSuchScreen", mainMenu::kName}};
  for (const Case& c : cases) {
    // Passing through the menu makes each round a new entry, so the destination of the round
    // before cannot carry over unnoticed.
    h().scenes().gotoScene(mainMenu::kName);
    h().advance(100);
    h().scenes().gotoScene(modelScene::kName,
                           {.params = nlohmann::json{{"backDestination", c.param}}});
    h().advance(kPast);
    tapNamed("backIcon");
    EXPECT_EQ(h().scenes().currentScene(), c.expected) << c.param;
  }
}

}  // namespace
}  // namespace app
