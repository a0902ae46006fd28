// The keyboard's focus ring: which controls Tab visits and in what order, the press that Enter
// and Space make, and when the ring goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"

namespace eng {
namespace {

using Names = std::vector<std::string>;

// The helpers send keys through the engine, as a platform would, and read the result in two
// places: the focus object tells which control is chosen, and the log tells which presses reached
// the controls.
class KeyboardFocusTest : public ::testing::Test {
 protected:
  Engine engine{EngineConfig{400, 800, nullptr}};
  Names calls;

  // A button as the app makes one: a ButtonListener that records the touch's phases.
  std::shared_ptr<RectShape> button(const std::string& name, float x, float y, float w = 60,
                                    float h = 40) {
    auto r = RectShape::create(&engine.stage(), x, y, w, h);
    r->name = name;
    // The wrapper is what makes this a stop for Tab: the blocker in the first test has a plain
    // touch listener and is not listed.
    r->addTouchListener(ButtonListener{[this, name](TouchEvent& e) {
      if (e.phase == TouchPhase::Began) calls.push_back(name + ":began");
      if (e.phase == TouchPhase::Ended) calls.push_back(name + ":ended");
      return true;
    }});
    r->addTapListener([this, name](TapEvent&) {
      calls.push_back(name + ":tap");
      return true;
    });
    return r;
  }
  // The phase defaults to down, so a bare key("tab") sends no release. A test that needs one must
  // ask for it.
  bool key(const std::string& name, bool shift = false, KeyPhase phase = KeyPhase::Down) {
    KeyEvent e;
    e.name = name;
    e.phase = phase;
    e.modifiers.shift = shift;
    return engine.key(e);
  }
  bool tap(const std::string& name) {
    return key(name, false, KeyPhase::Down) | key(name, false, KeyPhase::Up);
  }
  // Reads the list of candidates without moving the focus, so it can be checked before the first
  // Tab.
  Names order() {
    Names names;
    for (const DisplayObject* o : engine.focus().controls()) names.push_back(o->name);
    return names;
  }
  std::string focusedName() {
    const DisplayObject* o = engine.focus().focused();
    return o != nullptr ? o->name : "";
  }
};

TEST_F(KeyboardFocusTest, TabVisitsShownUncoveredControlsInReadingOrderAndWraps) {
  // Two rows, given out of order; the second row's right one is lower than its left one but
  // on the same row.
  button("bottomRight", 300, 412);
  button("topRight", 300, 100);
  button("bottomLeft", 100, 400);
  button("topLeft", 100, 100);
  auto hidden = button("hidden", 200, 600);
  hidden->isVisible = false;
  auto faded = button("faded", 200, 650);
  faded->alpha = 0;
  // The blocker covers 150 to 250 by 650 to 750 and this button lies wholly inside that area, so a
  // touch could not reach it.
  auto coveredOne = button("covered", 200, 700);
  auto blocker = RectShape::create(&engine.stage(), 200, 700, 100, 100);
  blocker->addTouchListener([](TouchEvent&) { return true; });
  auto plain = RectShape::create(&engine.stage(), 200, 250, 50, 50);  // takes no focus
  // Created after the blocker, so it stays on top where the two overlap between y 735 and 750. The
  // flag set below admits it without a ButtonListener.
  auto marked = RectShape::create(&engine.stage(), 200, 750, 50, 30);
  marked->name = "marked";
  marked->focusable = true;
  marked->addTapListener([](TapEvent&) { return true; });

  EXPECT_EQ(order(), (Names{"topLeft", "topRight", "bottomLeft", "bottomRight", "marked"}));
  EXPECT_EQ(focusedName(), "") << "nothing is focused before the first Tab";
  EXPECT_NE(engine.stage().children().back()->name, KeyboardFocus::kRingName) << "and no ring";

  Names visited;
  // Six Tabs over five controls: the last one wraps round to topLeft, from where the Shift+Tab
  // below steps back to marked.
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(key("tab"));
    visited.push_back(focusedName());
  }
  EXPECT_EQ(visited,
            (Names{"topLeft", "topRight", "bottomLeft", "bottomRight", "marked", "topLeft"}));
  EXPECT_TRUE(key("tab", true));
  EXPECT_EQ(focusedName(), "marked") << "Shift+Tab goes back, wrapping";
  EXPECT_TRUE(calls.empty()) << "moving the focus presses nothing";
}

TEST_F(KeyboardFocusTest, TheRingIsTheLastChildOfTheStageAroundTheFocusedControl) {
  auto a = button("a", 100, 100);
  key("tab");
  ASSERT_FALSE(engine.stage().children().empty());
  const auto& ring = engine.stage().children().back();
  EXPECT_EQ(ring->name, KeyboardFocus::kRingName);
  const Bounds r = ring->contentBounds();
  const Bounds b = a->contentBounds();
  // Strict on all four sides: the ring is drawn outside the control's bounds and does not touch
  // them.
  EXPECT_TRUE(r.xMin < b.xMin && r.yMin < b.yMin && r.xMax > b.xMax && r.yMax > b.yMax);
  EXPECT_FALSE(ring->hasTouchListeners()) << "the ring takes no touches";

  // Something brought to the front later does not hide the ring; a moved control takes it along.
  RectShape::create(&engine.stage(), 10, 10, 5, 5);
  a->x = 250;
  // The ring is brought back to the top and follows its control when the engine advances, so a
  // frame must pass before the checks.
  engine.advance(16);
  EXPECT_EQ(engine.stage().children().back()->name, KeyboardFocus::kRingName);
  EXPECT_NEAR(engine.stage().children().back()->contentBounds().centre().x, 250, 0.01);
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedControlAsAClickWould) {
  button("a", 100, 100);
  button("b", 300, 100);
  // Each round starts with one Tab, so the target changes from a to b and back to a. It is read
  // from the focus instead of being assumed.
  for (const char* pressKey : {"return", "space", "keypad enter"}) {
    calls.clear();
    key("tab");
    const std::string target = focusedName();
    EXPECT_TRUE(key(pressKey, false, KeyPhase::Down));
    EXPECT_EQ(calls, (Names{target + ":began"})) << pressKey << ": pressed while held";
    // Claimed as handled but not passed on as another press: the full log below still holds a
    // single began.
    EXPECT_TRUE(key(pressKey, false, KeyPhase::Down)) << "a repeat is the press's own";
    engine.advance(50);
    EXPECT_TRUE(key(pressKey, false, KeyPhase::Up));
    EXPECT_EQ(calls, (Names{target + ":began", target + ":ended", target + ":tap"})) << pressKey;
  }
}

TEST_F(KeyboardFocusTest, KeysPassOnWhenNothingIsFocusedOrTheFocusDoesNotUseThem) {
  button("a", 100, 100);
  int heard = 0;
  // Counts each key it hears and claims it, since the incremented count is above zero. The count
  // thus shows which keys got past the focus handling.
  engine.input().addKeyListener([&](const KeyEvent&) { return ++heard > 0; });
  EXPECT_TRUE(key("return"));
  EXPECT_EQ(heard, 1) << "Enter with nothing focused is the app's";
  key("tab");
  key("return");
  EXPECT_EQ(heard, 1) << "Enter on a focused control is the ring's";
  // Ends the press begun by the down above. This release is not heard by the app either, as the
  // count reaches 2 with the next key alone.
  key("return", false, KeyPhase::Up);
  key("r");
  EXPECT_EQ(heard, 2) << "other keys go on to the app";
  // One complete press: began, ended and tap.
  EXPECT_TRUE(calls.size() == 3u);
}

TEST_F(KeyboardFocusTest, AClickAHiddenOrACoveredControlTakesTheRingAway) {
  auto a = button("a", 100, 100);
  button("b", 300, 100);
  // A shown ring is the stage's last child, so looking at the back is enough. The empty check
  // protects back().
  auto ringShown = [&] {
    return !engine.stage().children().empty() &&
           engine.stage().children().back()->name == KeyboardFocus::kRingName;
  };

  key("tab");
  ASSERT_TRUE(ringShown());
  // The click lands on b while a has the ring, so a press anywhere but on the focused control
  // clears it too.
  engine.touch(0, TouchPhase::Began, {300, 100});
  engine.touch(0, TouchPhase::Ended, {300, 100});
  EXPECT_EQ(focusedName(), "") << "a click clears the ring";
  EXPECT_FALSE(ringShown());

  key("tab");
  a->isVisible = false;
  // Hiding a control does not by itself notify the focus; the loss is noticed when the engine
  // advances.
  engine.advance(16);
  EXPECT_EQ(focusedName(), "");
  EXPECT_FALSE(ringShown());
  key("tab");
  EXPECT_EQ(focusedName(), "b") << "the next Tab starts afresh among what is shown";

  // The cover spans x 250 to 350 and y 50 to 150, which takes in the whole of b, and its listener
  // takes the touches there.
  auto cover = RectShape::create(&engine.stage(), 300, 100, 100, 100);
  cover->addTouchListener([](TouchEvent&) { return true; });
  engine.advance(16);
  EXPECT_EQ(focusedName(), "") << "covered";
  calls.clear();
  // With the ring gone the stage holds a, b and the cover, so index 1 is b. The press is asked for
  // directly, without the focus, and must be refused before b logs anything.
  EXPECT_FALSE(engine.focus().press(*engine.stage().children()[1], KeyEvent{"return"}))
      << "a covered control cannot be pressed by a key either";
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace eng
