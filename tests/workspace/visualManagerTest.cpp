// The model diagram on the whole app (real start-up, virtual clock): its number format, the
// picture scale, calibration of the shipped layout, value display, label fading by zoom, and
// the show, hide, label and camera operations the screens use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/model/modelClass.h"
#include "app/workspace/diagramNumberFormat.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/pictureScale.h"
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "tests/workspace/fullApp.h"

namespace app {
namespace {

using testing::fullApp;

// Used in two ways below: as an input value that cannot be scaled or counted, and as the starting
// bound of a search for a smallest or largest value.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The table fixes where the format changes. Below 10 in size a value is cut, not rounded, to two
// decimals (9.999 gives 9.99). From 10 it is rounded to a whole number with thousands separators
// (12.5 gives 13). In the millions and above it is rounded to two decimals with a letter (1235000
// gives 1.24 M). Zeros at the end of the decimals are dropped.
TEST(diagramNumberFormat, WritesEachRangeItsOwnWay) {
  struct Case {
    double v;
    const char* text;
  };
  // Two rows guard the edges of that rule. 0.29 times 100 comes out slightly under 29 in binary,
  // so a bare cut would write 0.28. 999999.5 is still written as a whole number after rounding up,
  // so it reads 1,000,000 and not 1 M.
  const Case cases[] = {
      {0, "0"},
      {6, "6"},
      {0.5, "0.5"},
      {0.29, "0.29"},  // just below 0.29 in binary
      {4.1, "4.1"},
      {9.999, "9.99"},
      {7.999, "7.99"},
      {-0.004, "0"},  // no sign on a zero
      {-3.456, "-3.45"},
      {10, "10"},
      {-12.4, "-12"},
      {12.5, "13"},
      {25000, "25,000"},
      {999999.5, "1,000,000"},
      {1234567, "1.23 M"},
      {1235000, "1.24 M"},
      {2000000, "2 M"},
      {4.5e9, "4.5 B"},
      {1e12, "1 T"},
      {-7.891e12, "-7.89 T"},
      {kInf, "\u221e"},
      {-kInf, "-\u221e"},
      {std::nan(""), "\u2013"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(diagramNumberFormat(c.v), c.text) << "value " << c.v;
  }
}

// The scale is k times r times a share that runs from 0.4 at the bottom of the range to 1.2 at the
// top, held between 0.2 and 1.3. For 5 in 0 to 10 that is 0.8 x 0.675 x 1.3 = 0.702.
TEST(pictureScale, RunsFromBottomToTopOfTheRangeWithinItsLimits) {
  const double k = 0.675;
  const double r = 1.3;
  struct Case {
    double v, lo, hi, expected;
  };
  // Where no place in the range can be worked out (an empty range, or a value or bound that is not
  // finite), the result is plain k, without r. The value 50 in 0 to 10 would give a share of 4.4,
  // so it stops at 1.3.
  const Case cases[] = {
      {0, 0, 10, 0.4 * k * r},   {10, 0, 10, 1.2 * k * r}, {5, 0, 10, 0.8 * k * r},
      {-50, 0, 10, 0.2 * k * r}, {50, 0, 10, 1.3 * k * r}, {3, 3, 3, k},
      {kInf, 0, 10, k},          {5, 0, kInf, k},          {std::nan(""), 0, 10, k},
      {5, -kInf, 10, k},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(pictureScale(c.v, c.lo, c.hi, k, r), c.expected, 1e-12)
        << "v " << c.v << " in [" << c.lo << ", " << c.hi << "]";
  }
}

// Each test gets its own freshly started app, so calibration, zoom and label state never carry
// over from one test to the next.
class diagramTest : public ::testing::Test {
 protected:
  visualManagerModule& diagram() { return *full.ctx().visualManager; }
  // For variable visuals only: variable() gives null for an arrow's key, which is how the loops
  // over the whole list pick the variables out.
  variableVisual& var(const std::string& key) {
    variableVisual* v = diagram().variable(key);
    EXPECT_NE(v, nullptr) << key;
    return *v;
  }
  // The scale of a picture at its default look. It is narrowed to float because the display
  // objects' scales it is compared with are floats.
  float k() { return static_cast<float>(full.ctx().scaleManager.scaleFactor); }
  // A run of the live model with these inputs; the run hands its data to the diagram.
  void runWith(double raise, double inflation, double price = 25000) {
    // The model takes its rates as equation text, hence the conversion to strings, while the
    // starting price goes in as a number. A failed assertion here ends this helper only, not the
    // test that called it.
    modelClass& model = *full.sim().theModel;
    model.setEquation("annualRaise", std::to_string(raise));
    model.setEquation("annualInflation", std::to_string(inflation));
    model.setInitValue("price", price);
    ASSERT_TRUE(full.sim().run->setLiveModel(full.sim().theModel));
  }
  // Takes the map by value, so a caller can pass a copy and still compare the diagram with its own
  // data afterwards.
  static runDataPtr runOf(runDataMap data) {
    return std::make_shared<const runDataMap>(std::move(data));
  }
  // Covers arrows as well as variables, for checks that must hold for every visual in the list.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& [key, visual] : diagram().list) out.push_back(key);
    return out;
  }

  fullApp full;
};

TEST_F(diagramTest, StartUpBuildsEveryVisualHiddenWithItsNamedParts) {
  const std::vector<std::string> variables = {"salary",         "price",       "salaryIncrease",
                                              "priceIncrease",  "annualRaise", "annualInflation",
                                              "purchasingPower"};
  const std::vector<std::string> arrows = {"salaryToGrowth", "priceToGrowth", "salaryToPower",
                                           "priceToPower",   "raiseToFlow",   "inflationToFlow"};
  // Together with the lookups below this pins the exact set: seven variables and six arrows, with
  // no further visual.
  ASSERT_EQ(diagram().list.size(), variables.size() + arrows.size());
  for (const std::string& key : variables) {
    for (const char* part :
         {".image", ".titleText", ".valueText", ".titleText.bkg", ".valueText.bkg"}) {
      EXPECT_NE(full.find(key + part), nullptr) << key << part;
    }
    // Hiding is done by the alpha of the whole visual, so its parts exist from the start and
    // nothing has to be built when the diagram is first shown.
    EXPECT_EQ(full.find(key)->alpha, 0) << key;
    EXPECT_FALSE(full.shown(key + ".image")) << key;
  }
  for (const std::string& key : arrows) {
    EXPECT_NE(full.find(key + ".image"), nullptr) << key;
    EXPECT_NE(full.find(key + ".polarityText"), nullptr) << key;
    EXPECT_EQ(full.find(key)->alpha, 0) << key;
  }
  EXPECT_EQ(full.text("priceToPower.polarityText"), "-");
  EXPECT_EQ(full.text("salary.titleText"), "Salary");
  EXPECT_EQ(diagram().groupList.at("stockGroup"), (std::vector<std::string>{"price", "salary"}));
  EXPECT_FALSE(diagram().zoomSensor->isHitTestable);
  EXPECT_FALSE(diagram().onTapInfoAllowed);

  // Bottom to top: the sensor right behind the diagram; inside it arrows, variables, flows.
  const auto& stage = full.engine().stage().children();
  // Gives an object's position among the stage's children, where a higher number lies further to
  // the front.
  auto at = [&](const eng::DisplayObject* o) {
    return std::find_if(stage.begin(), stage.end(), [o](auto& c) { return c.get() == o; }) -
           stage.begin();
  };
  // Nothing may sit between the two: a touch that the diagram does not take has to reach the
  // sensor next.
  EXPECT_EQ(at(diagram().zoomSensor.get()) + 1, at(diagram().visualsGroup.get()));
  const auto& inside = diagram().visualsGroup->children();
  auto rank = [&](const std::string& key) {
    return std::find_if(inside.begin(), inside.end(), [&](auto& c) { return c->name == key; }) -
           inside.begin();
  };
  // Arrows are compared with the salary and the salary with both flows below, so the arrows are
  // under the flows too.
  for (const std::string& arrow : arrows) EXPECT_LT(rank(arrow), rank("salary")) << arrow;
  for (const char* plain : {"salary", "price", "annualRaise", "purchasingPower"}) {
    EXPECT_LT(rank(plain), rank("salaryIncrease")) << plain;
    EXPECT_LT(rank(plain), rank("priceIncrease")) << plain;
  }
  // The zoom module takes the diagram's rest as its reference.
  EXPECT_FLOAT_EQ(full.ctx().zoomModule->refZoomValue, diagram().sN);
  EXPECT_FLOAT_EQ(full.ctx().zoomModule->refYPosition, full.ctx().H / 2);
}

// Each variable keeps a personal range from its own values and a baseline range for its picture.
// The baseline is shared inside the pairs raise and inflation, and salary and price, so that
// pictures in a pair can be compared by size.
TEST_F(diagramTest, ShippedRunsCalibrateTheGroupsTogether) {
  struct Case {
    const char* file;
    double inflation;
  };
  for (const Case c : {Case{"baselineRun_withInflation.json", 8}, Case{"baselineRun.json", 0}}) {
    SCOPED_TRACE(c.file);
    auto json = full.ctx().data.loadJSONDataResource(c.file);
    ASSERT_TRUE(json);
    auto run = runDataFromJSON(*json);
    ASSERT_TRUE(run);
    // The diagram gets a copy of the run; the original stays here to work out the expected ranges
    // independently.
    diagram().takeRunData(runOf(*run));
    const runDataMap& data = *run;
    // Starting from the two infinities makes the first record set both bounds, whatever its value.
    auto range = [&](const char* name) {
      double lo = kInf, hi = -kInf;
      for (const auto& [t, record] : data) {
        lo = std::min(lo, record.at(name));
        hi = std::max(hi, record.at(name));
      }
      return std::pair{lo, hi};
    };
    // The rates' shared range starts at 0 although the rates are constant, and ends at the larger
    // of the two. With inflation 8 it is 0 to 8; with inflation 0 the raise of 6 decides and it is
    // 0 to 6.
    for (const char* p : {"annualRaise", "annualInflation"}) {
      EXPECT_EQ(var(p).baselineMinValue, 0) << p;
      EXPECT_EQ(var(p).baselineMaxValue, std::max(6.0, c.inflation)) << p;
    }
    // Sharing must not overwrite the personal range, which still ends at inflation's own value, 0
    // in the second case.
    EXPECT_EQ(var("annualInflation").personalMaxValue, c.inflation);
    const auto salary = range("salary");
    const auto price = range("price");
    for (const char* s : {"salary", "price"}) {
      EXPECT_EQ(var(s).baselineMinValue, std::min(salary.first, price.first)) << s;
      EXPECT_EQ(var(s).baselineMaxValue, std::max(salary.second, price.second)) << s;
    }
    EXPECT_EQ(var("price").personalMaxValue, price.second);
    // Purchasing power has no partner, so its baseline is simply its own range.
    const auto power = range("purchasingPower");
    EXPECT_EQ(var("purchasingPower").baselineMinValue, power.first);
    EXPECT_EQ(var("purchasingPower").baselineMaxValue, power.second);
    EXPECT_FALSE(diagram().missingVariable);
  }
}

// The partial model has six of the seven variables and lacks the annual inflation. Calibration
// finds its model through the shared value named theModel, so swapping that value is enough to
// test the case.
TEST_F(diagramTest, AVariableTheModelLacksSkipsTheGroupSharing) {
  evalModule eval;
  auto partial = modelClass::newModelObject(eval);
  for (const char* name :
       {"salary", "price", "annualRaise", "salaryIncrease", "priceIncrease", "purchasingPower"}) {
    partial->newAux({.name = name});
  }
  auto live = full.ctx().engine.shared().get<std::shared_ptr<modelClass>>("theModel");
  ASSERT_NE(live, nullptr);
  // A copy of the shared pointer, not of the model: it keeps the real model alive while the shared
  // value points to the partial one.
  const std::shared_ptr<modelClass> kept = *live;
  full.ctx().engine.shared().set("theModel", partial);
  diagram().calibrateVisuals();
  // Put back before the checks, so the rest of the app has its real model again whatever they
  // find.
  full.ctx().engine.shared().set("theModel", kept);

  EXPECT_TRUE(diagram().missingVariable);
  EXPECT_EQ(var("annualInflation").baselineMaxValue, 0);
  // The raise keeps its own range; the stocks theirs.
  EXPECT_EQ(var("annualRaise").baselineMaxValue, 6);
  EXPECT_EQ(var("salary").baselineMaxValue, var("salary").personalMaxValue);
  EXPECT_EQ(var("price").baselineMaxValue, var("price").personalMaxValue);
  // Proves that sharing was really skipped: with it, the two stocks would have the same upper
  // bound.
  EXPECT_NE(var("salary").baselineMaxValue, var("price").baselineMaxValue);
}

// After the erase the first run fills the personal baseline, and later runs change only the
// current personal range. Inflation 12 therefore lifts the current maximums, while the recorded
// ones stay at 25000 and 0.
TEST_F(diagramTest, ErasedBaselineRecordsTheNextRunOnly) {
  diagram().eraseBaselineCalibration();
  runWith(6, 0);  // price constant at 25000
  runWith(6, 12);
  EXPECT_EQ(var("price").baselinePersonalMaxValue, 25000);
  EXPECT_EQ(var("price").baselinePersonalMinValue, 25000);
  EXPECT_GT(var("price").personalMaxValue, 25000);
  EXPECT_EQ(var("annualInflation").baselinePersonalMaxValue, 0);
  EXPECT_EQ(var("annualInflation").personalMaxValue, 12);
}

TEST_F(diagramTest, MissingValuesAreSkippedAndNoValueLeavesAnEmptyRange) {
  runDataMap data;
  // 41 points a quarter apart, from 0 to 10. Salary is present at i = 5, 15, 25 and 35 only, so
  // its range must come out as 5000 to 35000.
  for (int i = 0; i <= 40; ++i) {
    runRecord record{{"price", 25000.0 + i}, {"purchasingPower", 100.0}};
    if (i % 10 == 5) record["salary"] = 1000.0 * i;  // salary only at a few points
    data[timeKey(i * 0.25)] = record;
  }
  // This removes i = 40 and with it the price 25040, so the highest price left is 25039 at i = 39.
  data.erase("10");  // and the last time point is missing altogether
  diagram().takeRunData(runOf(data));
  EXPECT_EQ(var("salary").personalMinValue, 5000);
  EXPECT_EQ(var("salary").personalMaxValue, 35000);
  EXPECT_EQ(var("price").personalMaxValue, 25039);
  // No record has this variable. Equal bounds are what the picture scale treats as an empty range,
  // so the picture falls back to its default size.
  EXPECT_EQ(var("salaryIncrease").personalMinValue, var("salaryIncrease").personalMaxValue);
  // The record for 1.25 exists but lacks the salary increase, which is a different case from a
  // time key that is not in the run at all.
  diagram().updateVisual("1.25");
  EXPECT_FLOAT_EQ(var("salaryIncrease").image->xScale, k());  // no value here: default look
}

TEST_F(diagramTest, ValuesSetPicturesAndLabelsAndDefaultsKeepTheText) {
  // The diagram can be set by a time as a number, by its text key, or by the word defaults; this
  // test uses all three.
  diagram().updateVisual(10.0);
  variableVisual& salary = var("salary");
  EXPECT_EQ(salary.valueText->text(), "45,159");
  EXPECT_TRUE(salary.valueText->isVisible && salary.valueBkg->isVisible);
  // The label's width is taken before its own scale, so it is multiplied by that scale. The
  // backing is then 1.2 times as wide as the text appears.
  EXPECT_FLOAT_EQ(salary.valueBkg->width(),
                  1.2f * salary.valueText->width() * salary.valueText->xScale);
  // The picture follows the full value, 45159.085, and not the rounded number in the label.
  const float s = static_cast<float>(
      pictureScale(45159.085, salary.baselineMinValue, salary.baselineMaxValue, k(), 1.1));
  EXPECT_FLOAT_EQ(salary.image->xScale, s);
  // The flipped flow keeps its mirror.
  EXPECT_LT(var("priceIncrease").image->xScale, 0);
  // The mirror is horizontal only, so the vertical scale stays positive.
  EXPECT_GT(var("priceIncrease").image->yScale, 0);

  diagram().updateVisual("7.3");  // no such time key: nothing changes
  EXPECT_EQ(salary.valueText->text(), "45,159");
  EXPECT_FLOAT_EQ(salary.image->xScale, s);

  // The defaults hide the value labels and reset the picture sizes but leave the text alone.
  // Turning one label on again below thus shows the last value without another update.
  diagram().updateVisual("defaults");
  for (const std::string& key : keys()) {
    if (variableVisual* v = diagram().variable(key)) {
      EXPECT_FALSE(v->valueText->isVisible || v->valueBkg->isVisible) << key;
      // The absolute value is needed because a mirrored picture has a negative horizontal scale at
      // the same size.
      EXPECT_FLOAT_EQ(std::fabs(v->image->xScale), k()) << key;
      EXPECT_FLOAT_EQ(v->image->yScale, k()) << key;
    }
  }
  EXPECT_LT(var("priceIncrease").image->xScale, 0);
  EXPECT_EQ(salary.valueText->text(), "45,159");
  diagram().toggleThisValueLabel("salary", true);
  EXPECT_TRUE(salary.valueText->isVisible && salary.valueBkg->isVisible);
}

// With equal rates salary and price grow alike and their ratio stays at 100. Differences that come
// only from rounding must not count as a range, or the picture would swing between its smallest
// and largest size.
TEST_F(diagramTest, RaiseEqualToInflationKeepsPurchasingPowerAtTheDefaultSize) {
  runWith(5, 5);
  for (double t : {0.0, 5.0, 10.0}) {
    diagram().updateVisual(t);
    EXPECT_FLOAT_EQ(var("purchasingPower").image->xScale, k()) << "t " << t;
  }
  EXPECT_EQ(var("purchasingPower").valueText->text(), "100");
}

// Dividing the salary by a price of 0 makes purchasing power infinite at every point. The infinity
// must stay in that one visual: it gets the default picture size and a finite label backing, and
// the stocks keep a finite range.
TEST_F(diagramTest, AStartingPriceOfZeroShowsInfinityAndKeepsTheRestSound) {
  runWith(6, 8, 0);
  diagram().updateVisual(10.0);
  variableVisual& power = var("purchasingPower");
  EXPECT_EQ(power.valueText->text(), "\u221e");
  EXPECT_FLOAT_EQ(power.image->xScale, k());
  EXPECT_TRUE(std::isfinite(power.valueBkg->width()));
  EXPECT_EQ(var("salary").valueText->text(), "45,159");
  EXPECT_TRUE(std::isfinite(var("salary").baselineMaxValue));
  // The shared range runs from the price's 0 to the salary's last value, so the salary is at share
  // 1. Its scale is 1.2 x 1.1 = 1.32 times the default.
  EXPECT_GT(var("salary").image->xScale, k());  // salary at the top of the stocks' range
  EXPECT_EQ(var("price").valueText->text(), "0");
  full.app().frames(2);  // drawing does not trip over anything
}

TEST_F(diagramTest, UpdateVisualMakesNoDisplayObjects) {
  // Counts an object and everything below it. A lambda cannot call itself by name, so it is handed
  // to itself, and the return type is written out because the recursive call needs it before it
  // could be deduced.
  auto count = [](const eng::DisplayObject& o, auto& self) -> int {
    int n = 1;
    if (auto* g = dynamic_cast<const eng::Group*>(&o)) {
      for (const auto& c : g->children()) n += self(*c, self);
    }
    return n;
  };
  diagram().showEverything(true);
  // Taken after the diagram is shown, so only the updates themselves can change the count. One
  // label added per update without removing the old one would show up as 41 extra objects.
  const int before = count(full.engine().stage(), count);
  for (int i = 0; i <= 40; ++i) {
    diagram().updateVisual(i * 0.25);
    full.app().frames(1);
  }
  diagram().updateVisual("defaults");
  EXPECT_EQ(count(full.engine().stage(), count), before);
}

// Stock labels are half faded in at 0.65 and full from 0.7; flow labels are half in at 1.35 and
// full from 1.4. Pictures and arrows do not fade at any of these scales.
TEST_F(diagramTest, LabelsFadeInByZoom) {
  struct Case {
    float s;
    float stockTitle, flowTitle, picture;
  };
  const Case cases[] = {
      {0.5f, 0, 0, 1}, {0.65f, 0.5f, 0, 1}, {0.7f, 1, 0, 1},
      {1.0f, 1, 0, 1}, {1.35f, 1, 0.5f, 1}, {1.4f, 1, 1, 1},
  };
  // Scales as against the diagram before its fit to the screen.
  for (const Case& c : cases) {
    // updateAlpha takes the group's actual scale, so each table value is multiplied by the fitted
    // scale. With a fit of 0.8, the row for 0.65 passes 0.52.
    diagram().updateAlpha(c.s * diagram().sN);
    EXPECT_NEAR(var("salary").titleText->alpha, c.stockTitle, 1e-5) << "scale " << c.s;
    EXPECT_NEAR(var("salary").valueBkg->alpha, c.stockTitle, 1e-5) << "scale " << c.s;
    EXPECT_NEAR(var("salaryIncrease").titleText->alpha, c.flowTitle, 1e-5) << "scale " << c.s;
    EXPECT_NEAR(var("priceIncrease").valueText->alpha, c.flowTitle, 1e-5) << "scale " << c.s;
    EXPECT_NEAR(var("price").image->alpha, c.picture, 1e-5) << "scale " << c.s;
    EXPECT_NEAR(diagram().list.at("raiseToFlow")->image->alpha, 1, 1e-5) << "scale " << c.s;
  }
}

TEST_F(diagramTest, FadesShowAndHideAndTheLatestCallWins) {
  diagram().showEverything();
  full.app().advance(250);
  // Halfway at 250 ms means the entry fade lasts about 500 ms. The sensor does not wait for it and
  // takes touches at once.
  EXPECT_NEAR(full.find("salary")->alpha, 0.5, 0.05);
  EXPECT_TRUE(diagram().zoomSensor->isHitTestable);
  // Leaving within the entry fade: the instant hide holds.
  diagram().hideEverything(true);
  EXPECT_EQ(full.find("salary")->alpha, 0);
  EXPECT_FALSE(diagram().zoomSensor->isHitTestable);
  // Long enough for the interrupted fade to have ended. If the instant hide did not cancel it, the
  // visuals would be back at full alpha by now.
  full.app().advance(1000);
  for (const std::string& key : keys()) EXPECT_EQ(full.find(key)->alpha, 0) << key;

  diagram().showEverything(true);
  diagram().hideEverything();
  // The exit fade is the quicker one: half gone after 100 ms and finished by 250 ms.
  full.app().advance(100);
  EXPECT_NEAR(full.find("price")->alpha, 0.5, 0.1);
  full.app().advance(150);
  EXPECT_EQ(full.find("price")->alpha, 0);

  // An instant hide, then in the same frame instant shows: exactly those are shown.
  diagram().showEverything();
  full.app().advance(100);
  diagram().hideEverything(true);
  // An unknown key in the list is passed over and does not stop the others from being shown.
  diagram().alsoShowThis({"salary", "salaryToGrowth", "noSuchVisual"}, true);
  full.app().advance(1000);
  for (const std::string& key : keys()) {
    const bool wanted = key == "salary" || key == "salaryToGrowth";
    EXPECT_EQ(full.find(key)->alpha, wanted ? 1 : 0) << key;
  }
  EXPECT_FALSE(diagram().zoomSensor->isHitTestable);  // alsoShowThis leaves the sensor alone
}

TEST_F(diagramTest, TheSensorTakesTouchesOnlyWhileTheDiagramIsShown) {
  int touches = 0;
  diagram().zoomSensor->addTouchListener([&](eng::TouchEvent&) {
    ++touches;
    return true;
  });
  // A corner of the screen that no visual covers.
  const eng::Point empty{full.ctx().W * 0.02f, full.ctx().H * 0.98f};
  full.app().tap(empty);
  EXPECT_EQ(touches, 0);
  diagram().showEverything(true);
  full.app().tap(empty);
  EXPECT_EQ(touches, 2);  // began and ended
  // The sensor is switched off as the fade begins, so a tap right after the call no longer reaches
  // it, though the visuals may still be seen.
  diagram().hideEverything();
  full.app().tap(empty);
  EXPECT_EQ(touches, 2);
}

TEST_F(diagramTest, ATapOnAPictureOpensItsCardOnlyWhileAllowed) {
  struct Case {
    const char* key;
    const char* eqn;
    const char* units;
  };
  const Case cases[] = {
      {"salary", "= Salary + (Salary Increase x \u2206T)", "Units: $"},
      {"price", "= Price + (Price Increase x \u2206T)", "Units: $"},
      {"salaryIncrease", "= Salary x Annual Raise/100", "Units: $/year"},
      {"priceIncrease", "= Price x Annual Inflation/100", "Units: $/year"},
      {"annualRaise", "= 6 % (default value)", "Units: %/year"},
      {"annualInflation", "= 8 % (default value)", "Units: %/year"},
      {"purchasingPower", "= (Salary/Price) x 100", "Units: % "},
  };
  int sensorTaps = 0;
  // Counts taps that get past the pictures. It is attached before the first tap, so it also covers
  // the tap made while cards are not allowed.
  diagram().zoomSensor->addTapListener([&](eng::TapEvent&) {
    ++sensorTaps;
    return true;
  });
  onTapManagerModule& card = *full.ctx().onTapManager;
  diagram().showEverything(true);
  // The diagram is visible but cards are still off: the tap opens nothing, yet the picture keeps
  // it from the sensor.
  full.app().tapOn(full.find("salary.image"));
  full.app().advance(600);
  EXPECT_FALSE(card.infoShown);

  diagram().onTapInfoAllowed = true;
  for (const Case& c : cases) {
    full.app().tapOn(full.find(std::string(c.key) + ".image"));
    full.app().advance(600);
    EXPECT_TRUE(card.infoShown) << c.key;
    EXPECT_EQ(card.titleText->text(), var(c.key).titleText->text()) << c.key;
    EXPECT_EQ(card.eqnText->text(), c.eqn) << c.key;
    const std::string& info = card.infoText->text();
    const std::string units = c.units;
    // The size check demands some text before the units; an info text made of the units line alone
    // would fail.
    EXPECT_TRUE(info.size() > units.size() && info.ends_with(units)) << c.key << ": " << info;
    card.hide();  // the card covers the lower pictures
    full.app().advance(1000);
  }
  // Taps stop at the pictures; touches go on to the sensor, so a drag may start on a picture.
  EXPECT_EQ(sensorTaps, 0);
}

TEST_F(diagramTest, LabelToggles) {
  variableVisual& salary = var("salary");
  variableVisual& price = var("price");
  // Turns off the labels of all variables at once. The signs on the arrows are not part of this
  // switch, as the check on one of them shows.
  diagram().toggleLabels(false);
  EXPECT_FALSE(salary.titleText->isVisible || salary.titleBkg->isVisible);
  EXPECT_TRUE(diagram().list.at("salaryToPower")->isArrow());
  EXPECT_TRUE(full.find("salaryToPower.polarityText")->isVisible);
  diagram().toggleThisLabel("salary", true);
  diagram().toggleLabels(false);  // already off: the single label stays
  EXPECT_TRUE(salary.titleText->isVisible && salary.titleBkg->isVisible);
  EXPECT_FALSE(price.titleText->isVisible);
  diagram().toggleLabels(std::nullopt);  // neither true nor false
  EXPECT_FALSE(diagram().labelsShown);
  EXPECT_FALSE(price.titleText->isVisible);
  diagram().toggleLabels(true);
  EXPECT_TRUE(price.titleText->isVisible && price.valueText->isVisible);
  // The value label has its own switch, so hiding it must leave the title of the same visual in
  // place.
  diagram().toggleThisValueLabel("price", false);
  EXPECT_FALSE(price.valueText->isVisible || price.valueBkg->isVisible);
  EXPECT_TRUE(price.titleText->isVisible);
}

TEST_F(diagramTest, FocusMovesTheCameraOntoAVisual) {
  const float W = full.ctx().W;
  const float H = full.ctx().H;
  // The positions expected below use W without this correction, so they hold only where it is 1.
  ASSERT_FLOAT_EQ(full.ctx().ARCorrection(), 1);
  eng::Group& group = *diagram().visualsGroup;
  const eng::DisplayObject& salary = *full.find("salary");
  // A duration of 0 places the camera at once, so the result can be checked without moving the
  // clock.
  diagram().focusOnObject("salary", 1.5f, 0);
  EXPECT_FLOAT_EQ(group.xScale, 1.5f);
  EXPECT_FLOAT_EQ(group.yScale, 1.5f);
  // The visual's centre lies on the screen's centre.
  EXPECT_NEAR(salary.localToContent({0, 0}).x, W / 2, 0.01);
  EXPECT_NEAR(salary.localToContent({0, 0}).y, H / 2, 0.01);
  EXPECT_EQ(var("salaryIncrease").titleText->alpha, 1);  // labels faded by the new zoom

  // dx, dy put the visual right of and below the centre, over 500 ms by default.
  diagram().focusOnObject("price", 2, 500, 0.1f, 0.05f);
  full.app().advance(250);
  // Halfway through 500 ms the scale is midway between 1.5 and 2.
  EXPECT_NEAR(group.xScale, 1.75, 0.05);
  full.app().advance(300);
  const eng::Point p = full.find("price")->localToContent({0, 0});
  EXPECT_NEAR(p.x, W / 2 + 0.1f * W * 2, 0.5);
  EXPECT_NEAR(p.y, H / 2 + 0.05f * W * 2, 0.5);

  // An unknown key changes nothing and says so once.
  const float x = group.x;
  diagram().focusOnObject("noSuchVisual", 3, 0);
  EXPECT_EQ(group.x, x);
  EXPECT_FLOAT_EQ(group.xScale, 2);
  EXPECT_TRUE(full.app().log().contains("visualManager: no visual named \"noSuchVisual\""));

  // A move started after an instant reset wins; a reset cancels a running move.
  diagram().resetFocus();
  diagram().focusOnObject("salary", 1.5f);
  full.app().advance(600);
  EXPECT_FLOAT_EQ(group.xScale, 1.5f);
  diagram().focusOnObject("price", 3);
  full.app().advance(100);
  diagram().resetFocus();
  // Waits past the end of the cancelled move, which would otherwise have carried the scale on to
  // 3.
  full.app().advance(600);
  EXPECT_FLOAT_EQ(group.xScale, diagram().sN);
  EXPECT_FLOAT_EQ(group.x, W / 2);
  EXPECT_FLOAT_EQ(group.y, H / 2);
  EXPECT_FLOAT_EQ(var("salaryIncrease").titleText->alpha, 0);
  // The camera leaves the zoom reference alone.
  EXPECT_FLOAT_EQ(full.ctx().zoomModule->refZoomValue, diagram().sN);
}

// The zoom reference changes as soon as the panel opens or closes, while the camera takes time to
// follow and moves only if the user has not zoomed in. The reference has to follow even then, so
// that it matches the panel's state.
TEST_F(diagramTest, GraphPanelMovesTheDiagramUnlessZoomedIn) {
  eng::Group& group = *diagram().visualsGroup;
  zoomModule& zoom = *full.ctx().zoomModule;
  const float H = full.ctx().H;
  diagram().graphShown();
  EXPECT_FLOAT_EQ(zoom.refYPosition, diagram().yG);
  EXPECT_FLOAT_EQ(zoom.refZoomValue, diagram().sG);
  full.app().advance(600);
  EXPECT_FLOAT_EQ(group.y, diagram().yG);
  EXPECT_FLOAT_EQ(group.xScale, diagram().sG);
  diagram().graphHidden();
  EXPECT_FLOAT_EQ(zoom.refYPosition, H / 2);
  full.app().advance(600);
  EXPECT_FLOAT_EQ(group.y, H / 2);
  EXPECT_FLOAT_EQ(group.xScale, diagram().sN);

  // Zoomed in: the panel moves nothing, but the reference still follows.
  diagram().focusOnObject("salary", 1.3f * diagram().sN, 0);
  const float y = group.y;
  diagram().graphShown();
  full.app().advance(600);
  EXPECT_EQ(group.y, y);
  EXPECT_FLOAT_EQ(zoom.refZoomValue, diagram().sG);
  diagram().graphHidden();
  full.app().advance(600);
  EXPECT_EQ(group.y, y);
  EXPECT_FLOAT_EQ(zoom.refZoomValue, diagram().sN);

  // Closing the panel halfway through its opening move stops that move and goes back.
  diagram().resetFocus();
  diagram().graphShown();
  // Partway into the opening move. The closing move must replace it, since two moves running
  // together would fight over the same position and scale.
  full.app().advance(200);
  diagram().graphHidden();
  full.app().advance(600);
  EXPECT_FLOAT_EQ(group.y, H / 2);
  EXPECT_FLOAT_EQ(group.xScale, diagram().sN);
  // Called without a duration, this reset jumps straight to the graph placement, so it is checked
  // without advancing the clock.
  diagram().resetFocusForGraph();
  EXPECT_FLOAT_EQ(group.y, diagram().yG);
  EXPECT_FLOAT_EQ(group.xScale, diagram().sG);
}

struct fitCase {
  int w, h;
};

// Holds no app of its own, because the screen size comes from the parameter and the app has to be
// started with it inside the test.
class diagramFitTest : public ::testing::TestWithParam<fitCase> {};

// The bounds of every drawn title, picture and value label of the variable visuals.
template <typename Fn>
void forEachPart(visualManagerModule& diagram, Fn fn) {
  // Bounds are measured on the screen at the moment of the call, so the camera placement and
  // picture sizes must be set first. Arrows are left out.
  for (const auto& [key, visual] : diagram.list) {
    auto* v = diagram.variable(key);
    if (v == nullptr) continue;
    fn(key, v->titleText->contentBounds(), v->image->contentBounds(),
       v->valueText->contentBounds());
  }
}

TEST_P(diagramFitTest, FitsUnderTheTopBandAndBetweenTheChevronsAndRecordsThePlacements) {
  const fitCase c = GetParam();
  fullApp full({.width = c.w, .height = c.h});
  visualManagerModule& diagram = *full.ctx().visualManager;
  const float W = full.ctx().W;
  const float H = full.ctx().H;
  const float arc = full.ctx().ARCorrection();
  // Half a pixel of slack for rounding in the measured bounds.
  const float eps = 0.5f;
  EXPECT_EQ(diagram.visualsGroup->xScale, diagram.sN);
  // The fit only shrinks the diagram; a large screen does not enlarge it.
  EXPECT_LE(diagram.sN, 1);

  // At the normal placement, with every picture at its default size: titles under the top
  // band, pictures clear of the chevrons. The tightest of these decides the scale.
  diagram.resetFocus(0);
  diagram.updateVisual("defaults");
  // The largest share of the allowed distance from the screen's centre that a part uses up: 1
  // touches its limit and more than 1 passes it. With H = 2000, a band of 200 and a title top at
  // 300, the share is 700/800 = 0.875.
  float tightest = 0;
  forEachPart(diagram,
              [&](const std::string& key, eng::Bounds title, eng::Bounds picture, eng::Bounds) {
                const float band = visualManagerModule::kTopBandShare * W * arc;
                const float margin = visualManagerModule::kChevronMargin * W;
                EXPECT_GE(title.yMin, band - eps) << key;
                EXPECT_GE(picture.xMin, margin - eps) << key;
                EXPECT_LE(picture.xMax, W - margin + eps) << key;
                tightest = std::max({tightest, (H / 2 - title.yMin) / (H / 2 - band),
                                     (W / 2 - picture.xMin) / (W / 2 - margin),
                                     (picture.xMax - W / 2) / (W / 2 - margin)});
              });
  // At the top of their ranges the pictures stay on the screen.
  for (const auto& [key, visual] : diagram.list) {
    // Where a variable's range is not empty, its upper bound gives the picture the full 1.2 share.
    // These values also stay in the labels measured for the graph placement below.
    if (auto* v = diagram.variable(key)) v->showValue(v->baselineMaxValue);
  }
  forEachPart(diagram, [&](const std::string& key, eng::Bounds, eng::Bounds picture, eng::Bounds) {
    const float margin = visualManagerModule::kEdgeMargin * W;
    EXPECT_GE(picture.xMin, margin - eps) << key << " at its largest";
    EXPECT_LE(picture.xMax, W - margin + eps) << key << " at its largest";
    tightest = std::max({tightest, (W / 2 - picture.xMin) / (W / 2 - margin),
                         (picture.xMax - W / 2) / (W / 2 - margin)});
  });
  // If the diagram was shrunk, some part must just touch its limit, or it was shrunk too far. At
  // scale 1 there may be room to spare, so nothing is checked.
  if (diagram.sN < 1) {
    EXPECT_NEAR(tightest, 1, 0.01f) << "fitted no smaller than needed";
  }

  // The graph placement: no larger than the described one, its top no higher than a little
  // below the normal placement's, its value labels above the graph panel.
  float normalTop = H;
  forEachPart(diagram, [&](const std::string&, eng::Bounds title, eng::Bounds, eng::Bounds) {
    normalTop = std::min(normalTop, title.yMin);
  });
  diagram.resetFocusForGraph(0);
  const float yDescribed = H / 2 - 0.15f * W * arc;
  // With W = 1000, H = 2000 and a correction of 1, the described centre is at 850, so the scale
  // may be at most 0.85 of the normal one.
  EXPECT_LE(diagram.sG, std::min(1.0f, yDescribed / (H / 2)) * diagram.sN + 1e-6f);
  // The centre may lie lower than described, which leaves room to keep the titles from rising
  // above their normal top.
  EXPECT_GE(diagram.yG, yDescribed);
  const float panelTop = H - full.ctx().graphManager->boundaryHeight;
  forEachPart(diagram,
              [&](const std::string& key, eng::Bounds title, eng::Bounds, eng::Bounds value) {
                EXPECT_GE(title.yMin, normalTop - eps) << key << " above the panel";
                // The value labels are the lowest parts measured, so they decide whether the panel
                // covers the diagram.
                EXPECT_LE(value.yMax, panelTop + eps) << key << " above the panel";
              });
}

INSTANTIATE_TEST_SUITE_P(Screens, diagramFitTest,
                         ::testing::Values(fitCase{1080, 900},  // short and wide
                                           fitCase{540, 1400},  // tall and narrow
                                           fitCase{1536, 2048}),
                         [](const auto& info) {
                           // Names each case by its size, such as 1080x900. The test framework
                           // allows only letters, digits and underscores here, and each name must
                           // be unique.
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace app
