// The info card on the whole app: taps on the diagram's pictures, its timers and slides, the
// desktop build's delayed show, the smaller equation size and the plot view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspaceView.h"

namespace app {
namespace {

using testing::phoneBuild;
using testing::workspaceView;
using Events = std::vector<std::string>;

constexpr double kSlide = onTapManagerModule::kSlideMs;
// A slide has ended and its completion has run (which may take the next frame).
constexpr double kSlideDone = kSlide + 20;

// Parked: moved down by its own height and invisible.
void expectParked(workspaceView& v, const char* label) {
  onTapManagerModule& card = v.card();
  EXPECT_FALSE(card.infoShown) << label;
  EXPECT_FALSE(card.onTapGroup->isVisible) << label;
  EXPECT_FLOAT_EQ(card.onTapGroup->y, card.cardHeight()) << label;
}

TEST(InfoCardTest, StartsParkedAndATapFillsShowsAndHidesItSixtySecondsAfterArrival) {
  workspaceView v(phoneBuild());
  v.listenToCard();
  onTapManagerModule& card = v.card();
  expectParked(v, "at start");
  ASSERT_NE(v.full.find("onTapGroup"), nullptr);

  v.app().tapOn(v.full.find("salary.image"));
  EXPECT_EQ(v.full.text("titleText"), "Title salary");
  EXPECT_EQ(v.full.text("eqnText"), "= eqn salary");
  EXPECT_EQ(v.full.text("infoText"), "About salary. Units: $");
  EXPECT_FALSE(v.full.shown("showHideText"));
  EXPECT_TRUE(card.onTapGroup->isVisible);
  EXPECT_FALSE(card.infoShown) << "still sliding in";
  v.app().advance(kSlideDone);
  EXPECT_TRUE(card.infoShown);
  EXPECT_FLOAT_EQ(card.onTapGroup->y, 0);
  EXPECT_EQ(v.cardEvents(), Events{"shown"});

  v.app().advance(onTapManagerModule::kAutoHideMs - 50);
  EXPECT_TRUE(card.infoShown);
  v.app().advance(60);
  EXPECT_EQ(v.cardEvents(), (Events{"shown", "hidden"}));
  EXPECT_FALSE(card.infoShown);
  v.app().advance(kSlideDone);
  expectParked(v, "after the minute");
}

TEST(InfoCardTest, ASecondPictureRefillsTheTextsAndRestartsTheMinute) {
  workspaceView v(phoneBuild());
  onTapManagerModule& card = v.card();
  v.app().tapOn(v.full.find("salary.image"));
  v.app().advance(40000);
  v.app().tapOn(v.full.find("price.image"));
  EXPECT_EQ(v.full.text("titleText"), "Title price");
  EXPECT_EQ(v.full.text("eqnText"), "= eqn price");
  EXPECT_EQ(v.full.text("infoText"), "About price. Units: $");
  v.app().advance(kSlideDone + 59000);
  EXPECT_TRUE(card.infoShown) << "the minute counts from the second arrival";
  v.app().advance(2000);
  EXPECT_FALSE(card.infoShown);
}

TEST(InfoCardTest, TouchingTheDiagramShortensTheMinuteOnceAndOnlyAfterArrival) {
  workspaceView v(phoneBuild());
  onTapManagerModule& card = v.card();
  const eng::Point empty = v.emptySpot();
  v.app().tapOn(v.full.find("salary.image"));
  v.app().drag(empty, {empty.x + 100, empty.y}, 2);  // during the slide-in
  EXPECT_FALSE(card.hideFasterOn);
  v.app().advance(kSlideDone);
  ASSERT_TRUE(card.infoShown);
  v.app().advance(5000);
  EXPECT_TRUE(card.infoShown) << "the early touch did not shorten it";

  v.app().drag(empty, {empty.x + 100, empty.y}, 2);
  EXPECT_TRUE(card.hideFasterOn);
  v.app().advance(1500);
  v.app().drag(empty, {empty.x - 100, empty.y}, 2);  // does not delay it
  v.app().advance(900);
  EXPECT_FALSE(card.infoShown) << "2.5 s after the first touch";
  EXPECT_FALSE(card.hideFasterOn);
}

TEST(InfoCardTest, TappingTheEmptyDiagramHidesAtOnce) {
  workspaceView v(phoneBuild());
  v.app().tapOn(v.full.find("price.image"));
  v.app().advance(kSlideDone);
  ASSERT_TRUE(v.card().infoShown);
  v.app().tap(v.emptySpot());
  EXPECT_FALSE(v.card().infoShown);
  v.app().advance(kSlideDone);
  expectParked(v, "after a tap on the empty area");
}

TEST(InfoCardTest, HideDuringTheSlideInLeavesItParkedWithNoShownEventAfterwards) {
  workspaceView v(phoneBuild());
  v.listenToCard();
  v.app().tapOn(v.full.find("salary.image"));
  v.app().advance(kSlide / 2);
  v.card().hide();
  v.app().advance(2 * kSlide + 60000);
  expectParked(v, "hidden while sliding in");
  EXPECT_EQ(v.cardEvents(), Events{"hidden"});
}

// A slide or timer that hide or show cancels stays cancelled even when it would have ended in
// the same frame as the call that cancelled it.
TEST(InfoCardTest, CancelledSlidesAndTimersNeverFireEvenInTheSameFrame) {
  struct Case {
    const char* label;
    bool startShown;    // the card is shown before the race
    bool callShow;      // the racing call: show (else hide)
    bool wantShown;     // infoShown at the end
    bool wantVisible;   // the card's group visible at the end
    Events wantEvents;  // events from the race on
  } cases[] = {
      {"hide as the slide-in ends", false, false, false, false, {"hidden"}},
      {"show as the slide-out ends", true, true, true, true, {"hidden", "shown"}},
  };
  for (const Case& c : cases) {
    workspaceView v(phoneBuild());
    onTapManagerModule& card = v.card();
    if (c.startShown) {
      card.show();
      v.app().advance(kSlideDone);
    }
    v.listenToCard();
    // A transition of the same length, made first, so its completion runs first in the frame
    // where the card's own slide ends.
    eng::TransitionOptions race;
    race.time = kSlide;
    race.onComplete = [&card, &c] { c.callShow ? card.show() : card.hide(); };
    race.extra.push_back({[] { return 0.0f; }, [](float) {}, 1});
    v.ctx().engine.transitions().to(nullptr, race);
    c.startShown ? card.hide() : card.show();
    v.app().advance(2 * kSlideDone);
    EXPECT_EQ(card.infoShown, c.wantShown) << c.label;
    EXPECT_EQ(card.onTapGroup->isVisible, c.wantVisible) << c.label;
    EXPECT_EQ(v.cardEvents(), c.wantEvents) << c.label;
  }
}

TEST(InfoCardTest, NothingOpensWhileNotAllowedOrWhileTheEditorIsOn) {
  workspaceView v(phoneBuild());
  v.diagram().onTapInfoAllowed = false;
  v.app().tapOn(v.full.find("salary.image"));
  v.app().advance(kSlideDone);
  EXPECT_FALSE(v.card().onTapGroup->isVisible);
  EXPECT_FALSE(v.card().infoShown);
  EXPECT_FLOAT_EQ(v.thing().xScale, v.zoom().refZoomValue) << "the tap went no further";

  v.diagram().onTapInfoAllowed = true;
  v.ctx().visualEditor->editorEnabled = true;
  EXPECT_FALSE(v.card().areYouEnabled());
  v.app().tapOn(v.full.find("salary.image"));
  v.app().advance(kSlideDone);
  EXPECT_FALSE(v.card().infoShown);
}

TEST(InfoCardTest, WideEquationsAreShownAtTheSmallerSize) {
  workspaceView v(phoneBuild());
  onTapManagerModule& card = v.card();
  card.fillFrom({"T", "= short", "i", false, "", ""});
  EXPECT_FLOAT_EQ(card.eqnText->fontSize(), card.eqnSize());
  const std::string wide = "= " + std::string(120, 'W');
  card.fillFrom({"T", wide, "i", false, "", ""});
  EXPECT_FLOAT_EQ(card.eqnText->fontSize(), card.smallEqnSize());
  card.fillFrom({"T", "= short again", "i", false, "", ""});
  EXPECT_FLOAT_EQ(card.eqnText->fontSize(), card.eqnSize()) << "each fill starts at normal size";
}

TEST(InfoCardDesktopTest, ASingleTapShowsAfter200MsAndADoubleTapOpensNoCard) {
  workspaceView v;  // the desktop build
  onTapManagerModule& card = v.card();
  const eng::DisplayObject* salary = v.full.find("salary.image");
  v.app().tapOn(salary);
  v.app().advance(onTapManagerModule::kDelayedShowMs - 50);
  EXPECT_FALSE(card.onTapGroup->isVisible) << "waiting for a second tap";
  v.app().advance(50 + kSlideDone);
  EXPECT_TRUE(card.infoShown);
  card.hide();
  v.app().advance(kSlideDone);

  v.app().doubleTap(eng::HeadlessApp::centreOf(*salary));
  v.app().advance(1000);
  EXPECT_FALSE(card.onTapGroup->isVisible);
  EXPECT_GT(v.thing().xScale, v.zoom().refZoomValue) << "the double tap zoomed instead";
}

TEST(InfoCardDesktopTest, HideOrLeavingTheScreenCancelsAPendingDelayedShow) {
  struct Case {
    const char* label;
    bool callHide;  // the screen asks to hide (the main menu does when it shows)
    bool disallow;  // the screen stops allowing cards
  } cases[] = {{"hide", true, false}, {"not allowed any more", false, true}};
  for (const Case& c : cases) {
    workspaceView v;
    v.app().tapOn(v.full.find("price.image"));
    v.app().advance(50);
    if (c.callHide) v.card().hide();
    if (c.disallow) v.diagram().onTapInfoAllowed = false;
    v.app().advance(1000);
    EXPECT_FALSE(v.card().onTapGroup->isVisible) << c.label;
    EXPECT_FALSE(v.card().infoShown) << c.label;
  }
}

TEST(InfoCardPlotTest, AGraphicalInputOffersItsPlotWhichComesAndGoesWithItsToggleTexts) {
  workspaceView v(phoneBuild());
  onTapManagerModule& card = v.card();
  v.app().tapOn(v.full.find("annualRaise.image"));
  v.app().advance(kSlideDone);
  ASSERT_TRUE(v.full.shown("showHideText"));
  EXPECT_EQ(v.full.text("showHideText"), "Graphical Input (show graph)");
  EXPECT_EQ(card.plotImageKey, "testPlot");

  v.app().advance(30000);
  v.app().tapOn(v.full.find("showHideText"));
  v.app().advance(kSlideDone);
  ASSERT_NE(card.graphPlot, nullptr);
  EXPECT_TRUE(card.tableFnShown);
  EXPECT_EQ(v.full.text("showHideText"), "(HIDE PLOT)");
  eng::DisplayObject* image = v.full.find("graphPlot.image");
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->y, 0.4f * v.H());
  EXPECT_FLOAT_EQ(image->alpha, 1);
  EXPECT_FLOAT_EQ(image->xScale, v.ctx().ARScaleFactor() * 1.2f);
  EXPECT_TRUE(v.full.shown("graphPlot.close"));
  // The card lies over the dark layer; the layer takes what lands beside the image.
  const eng::Point beside{v.W() * 0.02f, v.H() * 0.05f};
  EXPECT_EQ(v.firstTapTaker(beside), v.full.find("graphPlot.layer"));
  v.app().advance(35000);
  EXPECT_TRUE(card.infoShown) << "opening the plot restarted the minute";

  v.app().tapOn(v.full.find("graphPlot.close"));
  EXPECT_FALSE(card.tableFnShown);
  EXPECT_EQ(v.full.text("showHideText"), "Graphical Input (show plot)");
  v.app().advance(kSlideDone + 50);
  EXPECT_EQ(v.full.find("graphPlot.image"), nullptr) << "deleted once it has left";

  // Shown again, then the card hides: the plot goes with it.
  v.app().tapOn(v.full.find("showHideText"));
  v.app().advance(kSlideDone);
  ASSERT_NE(card.graphPlot, nullptr);
  card.hide();
  EXPECT_EQ(card.graphPlot, nullptr);
  EXPECT_EQ(v.full.text("showHideText"), "Graphical Input (show plot)");
  v.app().advance(kSlideDone + 50);
  EXPECT_EQ(v.full.find("graphPlot.layer"), nullptr);

  // The next card's first tap on the toggle opens the plot again.
  v.app().tapOn(v.full.find("annualRaise.image"));
  v.app().advance(kSlideDone);
  v.app().tapOn(v.full.find("showHideText"));
  EXPECT_NE(card.graphPlot, nullptr);
  EXPECT_EQ(v.full.text("showHideText"), "(HIDE PLOT)");
}

TEST(InfoCardPlotTest, AMissingPlotImageOpensNothingAndSaysSoOnce) {
  workspaceView v(phoneBuild());
  v.app().tapOn(v.full.find("annualInflation.image"));
  v.app().advance(kSlideDone);
  ASSERT_TRUE(v.full.shown("showHideText"));
  v.app().tapOn(v.full.find("showHideText"));
  v.app().advance(kSlideDone);
  EXPECT_EQ(v.card().graphPlot, nullptr);
  EXPECT_EQ(v.full.find("graphPlot"), nullptr);
  EXPECT_FALSE(v.card().tableFnShown);
  EXPECT_EQ(v.full.text("showHideText"), "Graphical Input (show graph)");
  int lines = 0;
  for (const std::string& line : v.app().log().lines()) {
    if (line.find("noSuchPlot") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace app
