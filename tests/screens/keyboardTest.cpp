// The whole app by keyboard on the desktop build: the focus order of the screens, the help
// tour ended by Enter, Escape's order on the model screen and on the menu, Ctrl+Q, the wheel
// in the slider panel, and the mends of the model screen (G over a card, a card sliding in).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/model/flowOrAuxClass.h"
#include "app/screens/helpTour.h"
#include "app/screens/mainMenu.h"
#include "app/screens/modelScene.h"
#include "app/shell/appNameOverlay.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/zoomModule.h"
#include "engine/scenes/SceneManager.h"
#include "engine/widgets/TableView.h"
#include "wholeApp.h"

namespace app {
namespace {

using Names = std::vector<std::string>;
using testing::wholeApp;

using testing::kPast;

// Every test starts from its own newly built app, and the accessors below reach into that one
// instance, so nothing they return may outlive the test. Time moves only where a helper or a test
// advances it, which is why many steps below give their milliseconds.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<wholeApp>(); }
  eng::HeadlessApp& h() { return app->app(); }
  appContext& ctx() { return app->ctx(); }
  simControllerModule& sim() { return *ctx().simController; }
  onTapManagerModule& card() { return *ctx().onTapManager; }
  std::string raiseEquation() {
    auto* v = dynamic_cast<flowOrAuxClass*>(sim().theModel->find("annualRaise"));
    return v != nullptr ? v->getEquation() : "<none>";
  }

  // The default wait lets transitions finish before the next check. Passing 0 reads the result at
  // the instant of the key press, as done for Tab and for single zoom steps.
  void press(const std::string& key, eng::KeyModifiers mod = {}, double ms = kPast) {
    h().pressKey(key, mod);
    h().advance(ms);
  }
  void escape(double ms = kPast) {
    h().pressEscape();
    h().advance(ms);
  }
  // The model screen with its tour already finished once.
  void toModel() {
    // This must be set before the button is tapped: without it the first visit opens page 1 of the
    // tour as an overlay, and the overlay check below would fail.
    ctx().appData.set("helpShown", true);
    h().tapOn(h().find("modelButton"));
    h().advance(kPast);
    // ASSERT macros return from the function they stand in, so this helper has to be void, and a
    // failure ends the helper but not the test that called it.
    ASSERT_EQ(h().scenes().currentScene(), modelScene::kName);
    ASSERT_EQ(h().scenes().overlayName(), "");
  }
  // The names Tab visits, once round from the first.
  Names tabOrder() {
    Names names;
    for (const eng::DisplayObject* o : h().engine().focus().controls()) names.push_back(o->name);
    return names;
  }
  // Tabs through the whole ring, noting each focused name, until it comes back to the start.
  Names tabRound() {
    Names seen;
    // With the focus cleared, the first Tab lands on the first control, so the result does not
    // depend on what was focused before.
    h().engine().focus().clear();
    // The bound ends the loop if the ring never comes back to its first name; the overlong list
    // then fails the comparison instead of hanging the test.
    for (int i = 0; i < 40; ++i) {
      press("tab", {}, 0);
      const eng::DisplayObject* o = h().engine().focus().focused();
      const std::string name = o != nullptr ? o->name : "";
      // The comparison is with the first name only, so another control met twice stays in the list
      // twice and a count of 1 catches it. If Tab focuses nothing, the second empty name equals
      // the first and the result is one empty string, not an empty list.
      if (!seen.empty() && name == seen.front()) break;
      seen.push_back(name);
    }
    return seen;
  }
  // A point where a tap lands on the empty diagram area (the zoom sensor).
  eng::Point emptyDiagram() {
    // Scans row by row over the middle of the screen, from 20% to 80% of its height and 10% to 90%
    // of its width, and takes the first point that fits.
    for (float y = 0.2f; y < 0.8f; y += 0.02f) {
      for (float x = 0.1f; x < 0.9f; x += 0.05f) {
        const eng::Point p{x * ctx().W, y * ctx().H};
        for (const auto& hit : h().hitTest(p)) {
          // Objects without listeners, and touch areas that are not visible, are passed over; the
          // first hit left decides the point.
          if (!hit->hasTouchListeners() && !hit->hasTapListeners()) continue;
          if (hit->isTouchArea && !hit->effectivelyVisible()) continue;
          if (hit->name == "zoomSensor") return p;
          // Something else would take the tap here, so the remaining hits do not matter and the
          // scan goes on to the next point.
          break;
        }
      }
    }
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
    // caller carries on with the corner point.
    ADD_FAILURE() << "no empty diagram area";
    return {0, 0};
  }
  void openCard(const char* picture = "salary.image") {
    h().tapOn(h().find(picture));
    h().advance(kPast);
    // infoShown turns true only once the card has finished sliding in, hence the wait before it.
    ASSERT_TRUE(card().infoShown) << picture;
  }

  std::unique_ptr<wholeApp> app;
};

TEST_F(KeyboardTest, EachScreenTabsThroughItsShownControlsOnceInReadingOrder) {
  EXPECT_EQ(tabRound(),
            (Names{"storyButton", "modelButton", "infoIcon", "appNameBadge", "rateIcon"}))
      << "the main menu; its exit button is not in this build";

  toModel();
  const Names model = tabRound();
  ASSERT_FALSE(model.empty());
  EXPECT_EQ(model.front(), "backIcon");
  for (const char* control : {"playIcon", "slidersIcon", "showGraphIcon", "helpIcon"}) {
    EXPECT_EQ(std::count(model.begin(), model.end(), control), 1) << control;
  }
  EXPECT_EQ(std::count(model.begin(), model.end(), "resetIcon"), 0) << "hidden at rest";

  // The open slider panel covers the screen: only its four sliders (the list, whose rows all
  // show, has nothing to scroll), the tick and RESET.
  press("p");
  EXPECT_EQ(tabRound(), (Names{"annualRaise.slider", "annualInflation.slider", "salary.slider",
                               "price.slider", "tickIcon", "sliderResetText"}));
}

TEST_F(KeyboardTest, EnterPressesTheFocusedControlWithItsFeedbackAndAClickClearsTheRing) {
  // From no focus, the first Tab reaches storyButton and the second modelButton, as the menu's
  // order in the test above shows.
  press("tab", {}, 0);
  press("tab", {}, 0);
  eng::DisplayObject* model = h().engine().focus().focused();
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->name, "modelButton");
  const float rest = model->xScale;
  // Down and Up are sent separately so that the shrunken, held state can be seen between them.
  h().key("return", eng::KeyPhase::Down);
  EXPECT_LT(model->xScale, rest) << "pressed while Enter is held";
  h().advance(50);
  h().key("return", eng::KeyPhase::Up);
  EXPECT_FLOAT_EQ(model->xScale, rest);
  h().advance(kPast);
  EXPECT_EQ(h().scenes().currentScene(), modelScene::kName);

  ASSERT_EQ(h().scenes().overlayName(), helpTour::pageName(1));
  press("tab", {}, 0);
  EXPECT_NE(h().find("focusRing"), nullptr);
  h().tap({10, 10});
  EXPECT_EQ(h().engine().focus().focused(), nullptr) << "a click clears the ring";
  EXPECT_EQ(h().find("focusRing"), nullptr);
}

TEST_F(KeyboardTest, TheHelpTourGoesByArrowsAndEndsByEnter) {
  // The button is tapped directly because toModel() marks the tour as already shown, and it would
  // not open.
  h().tapOn(h().find("modelButton"));
  h().advance(kPast);
  ASSERT_EQ(h().scenes().overlayName(), helpTour::pageName(1));
  press("return");
  EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(1)) << "no Got it! on page 1";
  for (int page = 2; page <= 4; ++page) {
    press("right");
    EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(page));
  }
  press("left");
  EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(3));
  // From page 3 this returns to page 4, the last one, where Enter ends the tour; on page 1 the
  // same key left it open.
  press("right");
  press("return");
  EXPECT_EQ(h().scenes().overlayName(), "") << "Enter is Got it!";
  EXPECT_TRUE(app->storedFlag("helpShown"));
  press("space", {}, 300);
  EXPECT_TRUE(sim().isSimRunning()) << "the controls answer again";
}

TEST_F(KeyboardTest, EscapeClosesTheCardThenThePanelWithoutApplyingThenGoesBack) {
  toModel();
  openCard();
  press("p");
  // Unlike G, P leaves an open card up, so card and panel are both there for Escape to close in
  // turn.
  ASSERT_TRUE(sim().sliderPanelOpen);
  ASSERT_TRUE(card().cardUp());
  // A slider moved by keys, not applied by Escape.
  press("tab", {}, 0);
  ASSERT_EQ(h().engine().focus().focused()->name, "annualRaise.slider");
  press("end", {}, 0);
  // End takes the slider to its top value, 15, which is held in newValues until the tick applies
  // it.
  EXPECT_EQ(sim().newValues.at("annualRaise"), 15);

  const std::string raise = raiseEquation();
  escape();
  EXPECT_FALSE(card().cardUp()) << "the card first";
  EXPECT_TRUE(sim().sliderPanelOpen);
  escape();
  EXPECT_FALSE(sim().sliderPanelOpen) << "then the panel";
  EXPECT_EQ(h().scenes().currentScene(), modelScene::kName);
  EXPECT_EQ(raiseEquation(), raise) << "not applied";
  escape();
  EXPECT_EQ(h().scenes().currentScene(), mainMenu::kName) << "then the back button";
  EXPECT_FALSE(h().services().quitRequested);
}

TEST_F(KeyboardTest, PTogglesThePanelAsItsTickAndEnterIsTheTick) {
  toModel();
  press("p");
  ASSERT_TRUE(sim().sliderPanelOpen);
  // Read before the slider moves, so the inequality below shows that closing with P changed the
  // model.
  const std::string raise = raiseEquation();
  press("tab", {}, 0);
  press("end", {}, 0);
  press("p");
  EXPECT_FALSE(sim().sliderPanelOpen) << "P closes it";
  EXPECT_NE(raiseEquation(), raise) << "as the tick, applying";
  press("p");
  ASSERT_TRUE(sim().sliderPanelOpen);
  press("return");
  EXPECT_FALSE(sim().sliderPanelOpen) << "Enter is the tick";
}

TEST_F(KeyboardTest, OnTheMenuEscapeClosesOnlyTheAboutOverlayAndCtrlQEndsTheApp) {
  escape();
  EXPECT_FALSE(h().services().quitRequested) << "Escape on the menu does nothing";
  EXPECT_EQ(h().scenes().currentScene(), mainMenu::kName);
  h().pressKey("b");
  EXPECT_FALSE(h().services().quitRequested);

  const eng::Bounds badge = h().find("appNameBadge")->contentBounds();
  h().tap({badge.centre().x, badge.yMin + 10});
  h().advance(450);
  ASSERT_EQ(h().scenes().overlayName(), appNameOverlay::kName);
  escape();
  EXPECT_EQ(h().scenes().overlayName(), "") << "Escape closes the about overlay";
  EXPECT_FALSE(h().services().quitRequested);

  h().pressKey("q", {.ctrl = true});
  EXPECT_TRUE(h().services().quitRequested);
}

TEST_F(KeyboardTest, TheSliderPanelsFourthRowIsInReachAtOnceAndTheWheelMovesNothing) {
  toModel();
  press("p");
  auto& list = *sim().sliderTableView;
  const eng::DisplayObject* priceSlider = h().find("price.slider");
  ASSERT_NE(priceSlider, nullptr);
  EXPECT_TRUE(h().engine().focus().reachable(*priceSlider)) << "all four rows show";
  const eng::Point over = h().centreOf(list);
  // Ten notches in one direction would shift any list with room to scroll; with all four rows
  // showing, the offset has to stay 0.
  for (int i = 0; i < 10; ++i) h().engine().wheel(over, -1);
  h().advance(16);
  EXPECT_FLOAT_EQ(list.scrollY(), 0) << "nothing to scroll";
  const Names order = tabRound();
  EXPECT_EQ(std::count(order.begin(), order.end(), "price.slider"), 1);
}

TEST_F(KeyboardTest, EnterOnAFocusedPictureOpensItsCardOnlyOnTheModelScreen) {
  Names menu = tabRound();
  EXPECT_EQ(std::count(menu.begin(), menu.end(), "salary.image"), 0);
  toModel();
  eng::KeyboardFocus& focus = h().engine().focus();
  focus.clear();
  // Stops at the picture or after 30 Tabs. The null test must come first, since nothing is focused
  // at the start.
  for (int i = 0; i < 30 && (focus.focused() == nullptr || focus.focused()->name != "salary.image");
       ++i) {
    press("tab", {}, 0);
  }
  ASSERT_NE(focus.focused(), nullptr);
  ASSERT_EQ(focus.focused()->name, "salary.image");
  press("return");
  EXPECT_TRUE(card().infoShown) << "Enter opens the picture's card";
  escape();
  EXPECT_FALSE(card().cardUp());
  escape();
  ASSERT_EQ(h().scenes().currentScene(), mainMenu::kName);
  // The first round ran before the model screen had ever been opened; this one runs after leaving
  // it, when its pictures must have dropped out of the ring.
  menu = tabRound();
  EXPECT_EQ(std::count(menu.begin(), menu.end(), "salary.image"), 0) << "not off the model screen";
}

TEST_F(KeyboardTest, GClosesTheCardBeforeTheGraphsOpen) {
  toModel();
  openCard();
  press("g");
  EXPECT_TRUE(sim().graphOpen());
  EXPECT_FALSE(card().cardUp());
  h().advance(kPast);
  EXPECT_FALSE(h().isShown(h().find("onTapGroup"))) << "no card left behind the panel";
}

TEST_F(KeyboardTest, ACardSlidingInIsHiddenByWhateverHidesAShownOne) {
  toModel();
  // Desktop build: the card starts 200 ms after the tap and slides in for 300 ms.
  h().tapOn(h().find("salary.image"));
  // 300 ms after the tap is 200 ms of delay plus 100 ms of the slide, so the card counts as up
  // while infoShown is still false.
  h().advance(300);
  ASSERT_TRUE(card().cardUp());
  ASSERT_FALSE(card().infoShown) << "still sliding in";
  h().tap(emptyDiagram());
  h().advance(kPast);
  EXPECT_FALSE(card().cardUp()) << "a tap on the empty diagram hides it";
  EXPECT_FALSE(h().isShown(h().find("onTapGroup")));

  // "?" just after tapping a picture: the card must not come up over the tour.
  h().tapOn(h().find("price.image"));
  // 100 ms is still inside the 200 ms delay, so here the card has not begun to slide and its
  // pending start has to be dropped.
  h().advance(100);
  h().tapOn(sim().helpIcon);
  h().advance(kPast);
  ASSERT_EQ(h().scenes().overlayName(), helpTour::pageName(1));
  EXPECT_FALSE(card().cardUp());
  EXPECT_FALSE(h().isShown(h().find("onTapGroup")));
}

TEST_F(KeyboardTest, PlusMinusAndZeroZoomAboutTheCentreOnlyOnTheModelScreen) {
  auto& zoom = *ctx().zoomModule;
  press("=");
  EXPECT_FLOAT_EQ(h().find("visualsGroup")->xScale, zoom.refZoomValue) << "not on the menu";
  toModel();
  const float ref = zoom.refZoomValue;
  press("=", {}, 0);
  EXPECT_NEAR(h().find("visualsGroup")->xScale, ref * 1.1f, 1e-4);
  press("keypad +", {}, 0);
  press("-", {}, 0);
  // Plus multiplies the scale by 1.1 and minus by 0.9, so the three keys give 1.1 * 1.1 * 0.9 =
  // 1.089 times the reference. A plus followed by a minus gives 0.99, not 1, so only 0 restores
  // the exact scale.
  EXPECT_NEAR(h().find("visualsGroup")->xScale, ref * 1.1f * 1.1f * 0.9f, 1e-3);
  press("0");
  EXPECT_NEAR(h().find("visualsGroup")->xScale, ref, 1e-4) << "back to the reference";
  EXPECT_NEAR(h().find("visualsGroup")->x, zoom.refXPosition, 0.01);
  press("p");
  press("=", {}, 0);
  EXPECT_NEAR(h().find("visualsGroup")->xScale, ref, 1e-4) << "not under the slider panel";
}

}  // namespace
}  // namespace app
