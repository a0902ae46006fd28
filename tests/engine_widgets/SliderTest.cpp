// The slider on its own: drags, taps on the track, positions set from code, cancelling, theme.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/display/Shapes.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Theme.h"

namespace eng {
namespace {

// Plays touches and key presses into a slider on a headless stage and compares what comes out on
// several sides: the value it holds, the events its listener gets, and the place of its handle and
// fill. The fixture's listener appends each event to one log as a value and a phase name, and the
// tests read the order of phases from it. Creating another slider does not empty that log, so
// tests that loop over cases clear it at the start of each round. The theme test stands apart,
// with an app of its own and no listener.
struct Call {
  double value;
  std::string phase;
};

// A 1000-wide stage with a slider of length 500 centred at (500, 500): the track runs from
// x = 250 (position 0) to x = 750 (position 100), 5 units per position.
class SliderTest : public ::testing::Test {
 protected:
  // Declared before the slider handle and so destroyed after it: the fixture lets go of its slider
  // while the engine still exists.
  HeadlessApp app{{}, {.width = 1000, .height = 1000}};
  std::vector<Call> calls;
  std::shared_ptr<Slider> slider;

  void SetUp() override { slider = make(50); }

  std::shared_ptr<Slider> make(double value) {
    // The earlier slider leaves the stage first; otherwise two would lie on the same spot and
    // compete for the touch.
    if (slider) slider->removeSelf();
    return Slider::create(app.engine(), &app.stage(),
                          {.x = 500,
                           .y = 500,
                           .length = 500,
                           .value = value,
                           .onChange = [this](const SliderEvent& e) {
                             calls.push_back({e.value, sliderPhaseName(e.phase)});
                           }});
  }
  // The inverse of what the slider does with a finger: position 80 gives 250 + 400 = 650.
  static float xAt(double position) { return 250 + 5 * static_cast<float>(position); }
  std::string phases() const {
    std::string s;
    for (const Call& c : calls) s += (s.empty() ? "" : " ") + c.phase;
    return s;
  }
};

TEST_F(SliderTest, DragsGiveWholePositionsAndStopAtTheEnds) {
  struct Case {
    const char* what;
    double start;  // position before the touch
    float fromX;   // where the finger goes down (y is the track's)
    float toX;
    double expected;
  };
  // The two rounding cases end at (512.4 - 250) / 5 = 52.48 and (512.6 - 250) / 5 = 52.52, either
  // side of the half step. In the offset case the finger goes down 10 units, or 2 positions, right
  // of the handle's centre and ends at 610; without the kept offset that would read 72, not 70.
  const Case cases[] = {
      {"handle to the right end", 50, xAt(50), xAt(100), 100},
      {"handle to the left end", 50, xAt(50), xAt(0), 0},
      {"from the left end to the middle", 0, xAt(0), xAt(50), 50},
      {"past the right end", 50, xAt(50), 990, 100},
      {"past the left end", 50, xAt(50), 10, 0},
      {"rounds down below half a step", 50, xAt(50), xAt(52) + 2.4f, 52},
      {"rounds up from half a step", 50, xAt(50), xAt(52) + 2.6f, 53},
      {"a grabbed handle keeps its offset to the finger", 50, xAt(50) + 10, xAt(70) + 10, 70},
      {"a touch on the track jumps, then follows", 50, xAt(20), xAt(30), 30},
  };
  for (const Case& c : cases) {
    calls.clear();
    slider = make(c.start);
    app.drag({c.fromX, 500}, {c.toX, 500}, 8);
    EXPECT_DOUBLE_EQ(slider->value(), c.expected) << c.what;
    // Fatal on failure, because front() and back() below need a non-empty log, and the first and
    // last event must be two different ones.
    ASSERT_GE(calls.size(), 2u) << c.what;
    EXPECT_EQ(calls.front().phase, "began") << c.what;
    EXPECT_EQ(calls.back().phase, "ended") << c.what;
    EXPECT_DOUBLE_EQ(calls.back().value, c.expected) << c.what;
    for (const Call& call : calls) {
      EXPECT_EQ(call.value, std::round(call.value)) << c.what << ": whole positions only";
      // Compares addresses, not contents, to leave out exactly the first and the last entry.
      if (&call != &calls.front() && &call != &calls.back()) {
        EXPECT_EQ(call.phase, "moved") << c.what;
      }
    }
    EXPECT_FLOAT_EQ(slider->handle().x, slider->xForValue(c.expected)) << c.what;
    EXPECT_FLOAT_EQ(slider->fill().width(), 5 * static_cast<float>(c.expected)) << c.what;
  }
}

TEST_F(SliderTest, MovedIsReportedOnlyWhenThePositionChanges) {
  // 2 units are 0.4 of a position: 50.4 rounds back to 50, so there is no change to report between
  // the two ends of the touch.
  app.drag({xAt(50), 500}, {xAt(50) + 2, 500}, 4);  // less than half a step
  EXPECT_EQ(phases(), "began ended");
  EXPECT_DOUBLE_EQ(slider->value(), 50);
}

TEST_F(SliderTest, TapOnTheTrackJumpsThere) {
  app.tap({xAt(80), 500});
  EXPECT_DOUBLE_EQ(slider->value(), 80);
  EXPECT_EQ(phases(), "began ended");
  EXPECT_DOUBLE_EQ(calls.front().value, 80) << "began already carries the new position";
}

TEST_F(SliderTest, SetValueKeepsFractionsClampsAndNeverCallsBack) {
  struct Case {
    double given;
    double kept;
  };
  // Values beyond the track stop at its nearer end, and NaN becomes 0, so the handle gets a real
  // coordinate for every input.
  const Case cases[] = {{53.3, 53.3}, {0, 0}, {100, 100}, {150, 100}, {-5, 0}, {NAN, 0}};
  for (const Case& c : cases) {
    slider->setValue(c.given);
    EXPECT_DOUBLE_EQ(slider->value(), c.kept) << "setValue(" << c.given << ")";
    EXPECT_FLOAT_EQ(slider->handle().x, slider->xForValue(c.kept)) << "setValue(" << c.given << ")";
  }
  EXPECT_TRUE(calls.empty());

  // A fractional position stays put under a touch that does not move the handle.
  slider->setValue(53.3);
  // The finger lands on the handle's centre, x = 516.5. Rounding to whole positions on touch would
  // turn 53.3 into 53 here.
  app.tap({xAt(53.3), 500});
  EXPECT_DOUBLE_EQ(slider->value(), 53.3);
  EXPECT_EQ(phases(), "began ended");
}

TEST_F(SliderTest, HoldsTheFocusUntilTheTouchEnds) {
  int below = 0;
  // Lies under the finger at both y = 800 and y = 900, and would count and consume the touch if it
  // were offered to it.
  auto other = RectShape::create(&app.stage(), 500, 800, 1000, 300);
  other->addTouchListener([&below](TouchEvent&) {
    ++below;
    return true;
  });
  // Starts on the track, wanders off it far below, and comes back to the right end's x.
  app.touchBegan({xAt(50), 500});
  app.frames(1);
  app.touchMoved({xAt(60), 800});
  app.frames(1);
  app.touchMoved({xAt(90), 900});
  app.frames(1);
  app.touchEnded({xAt(90), 900});
  EXPECT_EQ(below, 0) << "the object under the finger never hears the slider's touch";
  EXPECT_DOUBLE_EQ(slider->value(), 90);
  // Two moves to new positions give two reports; the release at the x of the last move adds none.
  EXPECT_EQ(phases(), "began moved moved ended");
}

TEST_F(SliderTest, CancelledTouchPutsThePositionBack) {
  // A fractional start tells a true restore from one that goes through whole positions, which
  // would end at 53.
  slider->setValue(53.3);
  app.touchBegan({xAt(53.3), 500});
  app.frames(1);
  app.touchMoved({xAt(75), 500});
  app.frames(1);
  app.touchCancelled({xAt(75), 500});
  EXPECT_DOUBLE_EQ(slider->value(), 53.3);
  EXPECT_FLOAT_EQ(slider->handle().x, slider->xForValue(53.3));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().phase, "cancelled");
  EXPECT_DOUBLE_EQ(calls.back().value, 53.3) << "the listener learns the restored position";
}

TEST_F(SliderTest, DragsNeedNoPerFrameWork) {
  app.touchBegan({xAt(50), 500});
  app.frames(1);
  app.touchMoved({xAt(70), 500});
  // Asked while the finger is still down and before the next frame runs, then again after the
  // release, so neither the drag nor its end may leave an animation running.
  EXPECT_FALSE(app.engine().isAnimating());
  app.frames(1);
  app.touchEnded({xAt(70), 500});
  app.frames(2);
  EXPECT_FALSE(app.engine().isAnimating());
}

TEST_F(SliderTest, ListenerMayRemoveTheSlider) {
  // The fixture's slider would otherwise share the spot and could take the drag instead.
  slider->removeSelf();
  // The returned shared pointer dies with this statement, so only the weak one remains here and
  // the slider lives through the stage alone.
  std::weak_ptr<Slider> weak = Slider::create(
      app.engine(), &app.stage(),
      {.x = 500, .y = 500, .length = 500, .value = 0, .onChange = [](const SliderEvent& e) {
         // Runs inside the slider's own event call, at the first event of the drag; the rest of
         // the drag then arrives with the slider gone from the stage.
         e.target->removeSelf();  // the stage held the only handle
       }});
  slider.reset();
  app.drag({xAt(0), 500}, {xAt(40), 500}, 4);  // must not touch a freed slider
  // Also shows that nothing, such as a touch focus, still holds the removed slider.
  EXPECT_TRUE(weak.expired());
}

TEST(ThemeTest, LightIsTheOnlyThemeAndUnknownNamesChangeNothing) {
  HeadlessApp app{{}, {.width = 400, .height = 400}};
  EXPECT_TRUE(setTheme(app.engine(), "light"));
  EXPECT_EQ(currentTheme(app.engine()).name, "light");
  EXPECT_FALSE(setTheme(app.engine(), "dark"));
  EXPECT_EQ(currentTheme(app.engine()).name, "light");
  EXPECT_TRUE(app.log().contains("Widget theme not found: dark"));

  // The slider takes its look from the theme: blue fill on a light track, white handle.
  auto s = Slider::create(app.engine(), &app.stage(),
                          {.x = 200, .y = 200, .length = 300, .value = 50, .onChange = {}});
  const Color blue = Color::rgb255(42, 133, 250);
  EXPECT_FLOAT_EQ(s->fill().fillColor.b, blue.b);
  EXPECT_FLOAT_EQ(s->fill().fillColor.r, blue.r);
  EXPECT_FLOAT_EQ(s->handle().fillColor.r, 1);
  EXPECT_GT(s->handle().strokeWidth, 0);
  EXPECT_GT(s->track().fillColor.r, 0.8f) << "a light track";
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Keys while the slider holds the keyboard focus, each a whole short drag.
TEST_F(SliderTest, FocusedSliderMovesByKeysWithinItsEnds) {
  // Starting between two positions shows that keys land on whole ones: right gives 54, not 54.3.
  slider = make(53.3);
  app.pressKey("tab");
  ASSERT_EQ(app.engine().focus().focused(), slider.get());
  const struct {
    const char* key;
    double expected;
  } steps[] = {{"right", 54},    {"left", 53}, {"up", 54},     {"down", 53}, {"pageup", 63},
               {"pagedown", 53}, {"end", 100}, {"right", 100}, {"home", 0},  {"left", 0}};
  // The steps build on each other, each starting where the one before ended. At an end the key is
  // still taken and reported as began and ended, though the value stays at 100 or 0.
  for (const auto& s : steps) {
    calls.clear();
    EXPECT_TRUE(app.key(s.key, KeyPhase::Down)) << s.key << " is the slider's";
    app.key(s.key, KeyPhase::Up);
    EXPECT_DOUBLE_EQ(slider->value(), s.expected) << s.key;
    ASSERT_FALSE(calls.empty()) << s.key;
    EXPECT_EQ(calls.front().phase, "began") << s.key;
    EXPECT_EQ(calls.back().phase, "ended") << s.key;
    EXPECT_DOUBLE_EQ(calls.back().value, s.expected) << s.key;
  }
  calls.clear();
  EXPECT_FALSE(app.key("x", KeyPhase::Down)) << "other keys are not the slider's";
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace eng
