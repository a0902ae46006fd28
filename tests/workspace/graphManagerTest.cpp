/*
 * Checks the graph panel inside the running app: scales and labels, run and baseline lines, the
 * read-out under a finger, the tabs, the slide in and out, and playback. The tests build a fresh
 * app through graphTestApp, hand the panel runs keyed by the year as text ("0", "0.25" to "10"),
 * and then compare its plots, legends and flags with the run's own values. Order matters: taking a
 * run sets the scales, removeRunPlot clears the old lines and turns the read-out off, and drawing
 * up to the last time turns it on again. Tests that touch a plot bring the panel in first.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphTestApp.h"

namespace {

using app::graphManagerModule;
using app::graphPlot;
using app::runDataMap;
using app::runDataPtr;
using app::testing::graphTestApp;

// The panel slid in and visible, as the model screen shows it.
// The content point of a plot at a time (in years) and a share of the y axis.
eng::Point at(graphTestApp& t, const graphPlot& plot, double years, float share = 0.5f) {
  // Heights are negative because y grows downwards and the plot's origin is at the foot of its
  // axis. A share of 0.5 gives a point halfway up, whatever the values drawn there.
  return plot.group->localToContent(
      {static_cast<float>(years * plot.xAxisScale), -share * t.graphs().graphInfra.yAxisLength});
}

// The underline is not part of the text object but of the record the app context keeps for it. A
// text without a record, or with a record that has no underline, counts as not underlined.
bool underlineShown(graphTestApp& t, const eng::TextObject& text) {
  const app::appFields* f = t.ctx->fields.find(text);
  return f != nullptr && f->underline && f->underline->isVisible;
}

// Uses at() for both lookups, so a missing time or variable throws and fails the test instead of
// being compared as 0.
double valueAt(const runDataPtr& data, const std::string& key, const std::string& var) {
  return data->at(key).at(var);
}

TEST(graphManager, ScaleTopsAndLabelsFromTheShippedRuns) {
  // The label is a shortened form of the scale's top, not the top itself: 65800 is written "66 k".
  // That is why both are listed for each plot.
  struct Case {
    const char* name;
    bool modelScreen;
    double salaryPriceTop;
    const char* salaryPriceLabel;
    double powerTop;
    const char* powerLabel;
  } cases[] = {
      {"story baseline without inflation", false, 54200, "54 k", 220, "220"},
      {"model screen with inflation", true, 65800, "66 k", 120, "120"},
  };
  for (const Case& c : cases) {
    graphTestApp t;
    // The model screen takes the inflation run as its baseline and then runs the live model; the
    // story case takes the stored baseline as the run itself.
    if (c.modelScreen) {
      t.takeBaseline(t.shipped("baselineRun_withInflation.json"));
      t.run().run();
    } else {
      t.takeRun(t.baseline);
    }
    const auto& sp = t.graphs().plotGroups.at("salaryPrice");
    const auto& pp = t.graphs().plotGroups.at("purchasingPower");
    EXPECT_EQ(sp.maxValue, c.salaryPriceTop) << c.name;
    EXPECT_EQ(sp.yAxisValue->text(), c.salaryPriceLabel) << c.name;
    EXPECT_EQ(pp.maxValue, c.powerTop) << c.name;
    EXPECT_EQ(pp.yAxisValue->text(), c.powerLabel) << c.name;
    // The scale is axis length per unit of value, so the top value times the scale must land
    // exactly on the end of the y axis.
    EXPECT_FLOAT_EQ(static_cast<float>(sp.yAxisScale * sp.maxValue),
                    t.graphs().graphInfra.yAxisLength)
        << c.name;
    EXPECT_TRUE(
        t.app->log().contains("graph scales 25000 " + app::evalModule::textForm(c.salaryPriceTop)))
        << c.name;
  }
}

TEST(graphManager, ARunStepAddsOneSegmentPerSeriesAndRedrawsNothing) {
  graphTestApp t;
  auto& g = t.graphs();
  g.removeRunPlot();
  // Kept only to compare addresses at the end: the same group object means the run steps did not
  // rebuild the baseline.
  const auto* baselineBefore =
      g.plotGroups.at("salaryPrice").baselinePlots.at("salary").group.get();
  size_t steps = 0;
  // The steps follow the map's own order, so the map has to yield its keys by time. In plain text
  // order "10" would come before "2", the last point drawn would be "9.75", and the check against
  // the end of the x axis would fail.
  for (const auto& [key, record] : *g.runData) {
    g.drawRunPlotAtTime(key, 0.25);
    ++steps;
    for (auto& [plotKey, plot] : g.plotGroups) {
      for (const auto& s : plot.varList) {
        const auto& line = plot.runPlots.at(s.varKey);
        ASSERT_TRUE(line.dot) << s.varKey << " at " << key;
        // The first step has only a dot, since one point makes no line. From the second step on
        // there is the dot and one line that grows by a point a step, so the group stays at two
        // children even after 41 steps.
        EXPECT_EQ(line.group->numChildren(), steps == 1 ? 1u : 2u) << s.varKey << " at " << key;
        EXPECT_EQ(line.line ? line.line->points().size() : 1u, steps) << s.varKey << " at " << key;
      }
    }
  }
  // Ten years in quarter-year steps, both ends included: 10 / 0.25 + 1 = 41.
  EXPECT_EQ(steps, 41u);
  EXPECT_EQ(g.plotGroups.at("salaryPrice").baselinePlots.at("salary").group.get(), baselineBefore);
  // The last point lies at the end of the x axis and at the value's height.
  const auto& plot = g.plotGroups.at("salaryPrice");
  const auto& line = plot.runPlots.at("price");
  // A line's points are in its own coordinates, so they are brought into the parent's before being
  // compared with axis lengths.
  const eng::Point last = line.line->localToParent().apply(line.line->points().back());
  EXPECT_NEAR(last.x, g.graphInfra.xAxisLength, 0.01);
  EXPECT_NEAR(last.y, -valueAt(g.runData, "10", "price") * plot.yAxisScale, 0.01);
  EXPECT_TRUE(g.calloutEnabled);
}

TEST(graphManager, ReadOutUnderTheFinger) {
  graphTestApp t;
  auto& g = t.graphs();
  t.bringInGraphs();
  g.removeRunPlot();
  t.drawWholeRun();
  const auto& plot = g.plotGroups.at("salaryPrice");
  // The read-out takes the last step at or before the finger, not the nearest: 3.74 reads 3.5
  // although 3.75 is closer. Beyond either end it holds the first or last step and hides the
  // rings.
  struct Case {
    double years;
    const char* title;
    const char* key;
    bool ringsShown;
  } cases[] = {
      {3.74, "Year: 3.5", "3.5", true},   {0.1, "Year: 0", "0", true},
      {12, "Year: 10", "10", false},  // right of the plot
      {-0.3, "Year: 0", "0", false},  // left of the origin
      {9.99, "Year: 9.75", "9.75", true},
  };
  // One press inside the plot serves all the cases, so the moves to 12 and -0.3 years show that
  // the plot keeps following a finger that has left it.
  t.app->touchBegan(at(t, plot, 5));
  for (const Case& c : cases) {
    t.app->touchMoved(at(t, plot, c.years));
    EXPECT_EQ(g.graphInfra.xAxisLabel->text(), c.title) << c.years;
    for (size_t i = 0; i < plot.varList.size(); ++i) {
      const double v = valueAt(g.runData, c.key, plot.varList[i].varKey);
      EXPECT_EQ(plot.legendText[i]->text(), graphManagerModule::getAGoodNumberString(v)) << c.years;
      EXPECT_EQ(plot.calloutCircles[i]->isVisible, c.ringsShown) << c.years;
      if (c.ringsShown) {
        // The ring sits at the height of the value read, not of the finger, which stays halfway up
        // the axis throughout.
        EXPECT_NEAR(plot.calloutCircles[i]->y, -v * plot.yAxisScale, 0.01) << c.years;
      }
    }
  }
  t.app->touchEnded(at(t, plot, 3));
  EXPECT_EQ(g.graphInfra.xAxisLabel->text(), "Years");
  EXPECT_EQ(plot.legendText[0]->text(), "Salary");
  EXPECT_EQ(plot.legendText[1]->text(), "Price");
  EXPECT_FALSE(plot.calloutCircles[0]->isVisible);
  EXPECT_FALSE(plot.calloutCircles[1]->isVisible);
}

TEST(graphManager, LegendsShowTheRunAndGoBackToTitles) {
  graphTestApp t;
  auto& g = t.graphs();
  t.bringInGraphs();
  auto& sp = g.plotGroups.at("salaryPrice");
  auto& pp = g.plotGroups.at("purchasingPower");
  // The reference is held through several draws and touches, so the panel has to rewrite this text
  // object and not replace it.
  const auto& power = *pp.legendText[0];
  // At rest a single-series plot shows no legend; a two-series plot shows its titles.
  g.removeRunPlot();
  EXPECT_FALSE(power.isVisible);
  EXPECT_FALSE(underlineShown(t, power));
  EXPECT_EQ(sp.legendText[0]->text(), "Salary");
  EXPECT_TRUE(underlineShown(t, *sp.legendText[0]));

  t.drawWholeRun();
  const std::string last =
      graphManagerModule::getAGoodNumberString(valueAt(g.runData, "10", "purchasingPower"));
  EXPECT_EQ(sp.legendText[0]->text(),
            graphManagerModule::getAGoodNumberString(valueAt(g.runData, "10", "salary")));
  EXPECT_EQ(power.text(), last);
  EXPECT_TRUE(power.isVisible);
  // The underline belongs to a title; while the legend shows a number it has to be off.
  EXPECT_FALSE(underlineShown(t, power));

  // A read-out that ends puts the titles back and hides the single-series legend again.
  g.showThisPlot("purchasingPower");
  t.app->touchBegan(at(t, pp, 2));
  EXPECT_TRUE(power.isVisible);
  EXPECT_FALSE(underlineShown(t, power));
  t.app->touchEnded(at(t, pp, 2));
  EXPECT_FALSE(power.isVisible);
  EXPECT_EQ(power.text(), "Purchasing Power");

  t.drawWholeRun();
  // Resets the legends without any touch, and must reach the same resting state as the end of a
  // read-out.
  g.resetLegendText();
  EXPECT_FALSE(power.isVisible);
  EXPECT_EQ(sp.legendText[1]->text(), "Price");
  EXPECT_TRUE(underlineShown(t, *sp.legendText[1]));
}

TEST(graphManager, AHiddenBaselineStaysHiddenThroughTheNextRun) {
  graphTestApp t;
  auto& g = t.graphs();
  // Gives false as soon as one baseline line is hidden, so a false result means "not all shown".
  // That no run reveals a hidden line is checked on the salary line by itself.
  auto baselineShown = [&] {
    for (auto& [key, plot] : g.plotGroups) {
      for (auto& [var, line] : plot.baselinePlots) {
        if (!line.group->isVisible) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(g.baselineHidden);  // no run was ever completed on this device
  EXPECT_FALSE(baselineShown());
  g.showBaseline();
  EXPECT_TRUE(baselineShown());
  g.hideBaseline();
  t.run().run();
  EXPECT_TRUE(g.baselineHidden);
  EXPECT_FALSE(g.plotGroups.at("salaryPrice").baselinePlots.at("salary").group->isVisible);
  g.showBaseline();
  t.run().run();
  EXPECT_TRUE(baselineShown());
  // The baseline is a faint opaque version of the series colour.
  const auto& price = g.plotGroups.at("salaryPrice").baselinePlots.at("price");
  ASSERT_TRUE(price.line);
  // Alpha stays 1, so the faintness must come from the colour itself: red has to rise above
  // 42/255, about 0.165, while blue remains the stronger of the two.
  const eng::Color faint = price.line->strokeColor;
  EXPECT_FLOAT_EQ(faint.a, 1);
  EXPECT_GT(faint.b, faint.r) << "still the price's blue";
  EXPECT_GT(faint.r, 42 / 255.0f) << "lighter than the run's blue";
}

TEST(graphManager, TabsChooseThePlot) {
  graphTestApp t;
  auto& g = t.graphs();
  t.bringInGraphs();
  // Puts everything a tab can change into one string: what is visible, the tabs' alphas, the axes
  // and the place of the blank. Comparing two strings then also catches a change nobody thought to
  // check.
  auto state = [&] {
    std::string s;
    for (auto& tab : g.tabs) {
      auto plot = g.plotGroups.find(tab.plotGroup);
      // A tab whose name is not among the plot groups stands for the run table.
      const eng::Group& shows =
          plot != g.plotGroups.end() ? *plot->second.group : *g.runTable->group;
      s += tab.plotGroup + (shows.isVisible ? " shown " : " hidden ");
      s += std::to_string(tab.group->alpha) + "; ";
    }
    s += g.graphInfra.axes->isVisible ? "axes shown; " : "axes hidden; ";
    return s + "blank at " + std::to_string(g.graphInfra.blank->x);
  };
  const std::string first = state();
  EXPECT_TRUE(g.plotGroups.at("salaryPrice").group->isVisible);
  EXPECT_FALSE(g.plotGroups.at("purchasingPower").group->isVisible);
  EXPECT_FLOAT_EQ(g.graphInfra.blank->x, g.tabs[0].buttonBkg->x);

  ASSERT_TRUE(t.app->tapOn(g.tabs[1].buttonText));  // the diagram has a title of that text too
  EXPECT_TRUE(g.plotGroups.at("purchasingPower").group->isVisible);
  EXPECT_FALSE(g.plotGroups.at("salaryPrice").group->isVisible);
  EXPECT_FLOAT_EQ(g.tabs[0].group->alpha, 0.6f);
  EXPECT_FLOAT_EQ(g.tabs[1].group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(g.graphInfra.blank->x, g.tabs[1].buttonBkg->x);
  const std::string second = state();
  ASSERT_TRUE(t.app->tapOn(g.tabs[1].buttonText));  // the diagram has a title of that text too
  EXPECT_EQ(state(), second);

  // An unknown name must leave the present choice alone, not hide every plot.
  g.showThisPlot("noSuchPlot");
  EXPECT_EQ(state(), second);

  // The table's tab: the table instead of any plot, and no axes or grid under it.
  ASSERT_EQ(g.tabs.size(), 3u);
  ASSERT_TRUE(t.app->tapOn(g.tabs[2].buttonText));
  EXPECT_TRUE(g.runTable->group->isVisible);
  EXPECT_FALSE(g.plotGroups.at("salaryPrice").group->isVisible);
  EXPECT_FALSE(g.plotGroups.at("purchasingPower").group->isVisible);
  EXPECT_FALSE(g.graphInfra.axes->isVisible);
  EXPECT_FLOAT_EQ(g.graphInfra.blank->x, g.tabs[2].buttonBkg->x);
  // The blank takes the chosen tab's width as well as its place.
  EXPECT_FLOAT_EQ(g.graphInfra.blank->width(), g.tabs[2].buttonBkg->width());
  EXPECT_GT(g.tabs[2].buttonBkg->contentBounds().xMin,
            g.tabs[1].buttonBkg->contentBounds().xMax - 1)
      << "beside the plots' tabs";
  EXPECT_LT(g.tabs[2].buttonBkg->contentBounds().xMax, 1080) << "on the screen";

  g.showThisPlot("salaryPrice");
  // Coming back from the table has to restore the axes too, which the snapshot includes.
  EXPECT_EQ(state(), first);
}

TEST(graphManager, StartUpAfterACompletedRunShowsTheBaselineAndAllowsTheReadOut) {
  graphTestApp t({.firstSimDone = true});
  auto& g = t.graphs();
  EXPECT_FALSE(g.baselineHidden);
  EXPECT_TRUE(g.calloutEnabled);
  EXPECT_TRUE(g.plotGroups.at("salaryPrice").baselinePlots.at("salary").group->isVisible);
  t.bringInGraphs();
  // No run has been drawn yet: the read-out has nothing to read.
  const auto& plot = g.plotGroups.at("salaryPrice");
  // The read-out is enabled here, but the flag alone is not enough: with no run line drawn, the
  // title, legend and rings must stay at rest.
  t.app->touchBegan(at(t, plot, 4));
  t.app->touchMoved(at(t, plot, 5));
  EXPECT_EQ(g.graphInfra.xAxisLabel->text(), "Years");
  EXPECT_FALSE(plot.calloutCircles[0]->isVisible);
  EXPECT_EQ(plot.legendText[0]->text(), "Salary");
  t.app->touchEnded(at(t, plot, 5));
}

TEST(graphManager, WithoutTheReadOutTheTouchFallsToThePanel) {
  graphTestApp t;
  auto& g = t.graphs();
  t.bringInGraphs();
  t.drawWholeRun();
  g.removeRunPlot();
  ASSERT_FALSE(g.calloutEnabled);
  const auto& plot = g.plotGroups.at("salaryPrice");
  bool fellThrough = false;
  // This listener would record a touch that got past the panel. It has to stay silent, because the
  // panel takes the touch even while its read-out is off.
  t.app->engine().input().addTouchListener([&](eng::TouchEvent&) {
    fellThrough = true;
    return true;
  });
  t.app->touchBegan(at(t, plot, 4));
  t.app->touchEnded(at(t, plot, 4));
  EXPECT_EQ(g.graphInfra.xAxisLabel->text(), "Years");
  EXPECT_FALSE(fellThrough);

  // A reset in the middle of a read-out: the finger's release still ends it.
  t.drawWholeRun();
  t.app->touchBegan(at(t, plot, 4));
  EXPECT_EQ(g.graphInfra.xAxisLabel->text(), "Year: 4");
  g.removeRunPlot();
  // The reset has already turned calloutEnabled off, so ending the read-out must not depend on
  // that flag; otherwise the axis title would stay at "Year: 4".
  t.app->touchEnded(at(t, plot, 4));
  EXPECT_EQ(g.graphInfra.xAxisLabel->text(), "Years");
  EXPECT_FALSE(fellThrough);
}

TEST(graphManager, SlidesInAndOut) {
  graphTestApp t;
  auto& g = t.graphs();
  std::vector<nlohmann::json> events;
  t.app->engine().input().addEventListener(graphManagerModule::kEventName,
                                           [&](const nlohmann::json& e) { events.push_back(e); });
  t.app->advance(600);
  // At load the panel slides out and is made visible where it lies, out of sight.
  EXPECT_TRUE(g.graphGroup->isVisible);
  EXPECT_FLOAT_EQ(g.graphGroup->y, 1.5f * g.boundaryHeight);
  EXPECT_FALSE(g.graphShown);

  g.show();
  t.app->advance(250);
  // The flag turns true when the slide ends, not when show() is called: still false after 250,
  // true by 550.
  EXPECT_FALSE(g.graphShown);
  t.app->advance(300);
  EXPECT_TRUE(g.graphShown);
  EXPECT_FLOAT_EQ(g.graphGroup->y, 0);
  EXPECT_TRUE(events.empty());  // only in the story

  // A hide within the slide-in wins: the panel ends out of sight and not shown.
  g.hide();
  t.app->advance(600);
  g.show();
  t.app->advance(200);
  g.hide();
  // Long enough for the interrupted slide-in to have finished, so a completion left over from
  // show() would be caught setting graphShown again.
  t.app->advance(1000);
  EXPECT_FALSE(g.graphShown);
  EXPECT_FLOAT_EQ(g.graphGroup->y, 1.5f * g.boundaryHeight);

  g.inStory = true;
  g.show();
  t.app->advance(600);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["params"]["graphShowComplete"], true);
}

TEST(graphManager, APlotWithoutAUsableScaleDrawsNothing) {
  graphTestApp t;
  auto& g = t.graphs();
  t.bringInGraphs();
  // A starting price of 0 makes purchasing power infinite.
  t.model().setInitValue("price", 0);
  t.run().run();
  g.removeRunPlot();
  t.drawWholeRun();
  auto& pp = g.plotGroups.at("purchasingPower");
  auto& sp = g.plotGroups.at("salaryPrice");
  // An infinite value leaves no finite top to scale by, so the plot gets no axis label and no
  // lines, while its neighbour still draws all 41 points.
  EXPECT_FALSE(pp.usableScale());
  EXPECT_EQ(pp.yAxisValue->text(), "");
  EXPECT_EQ(pp.runLayer->numChildren(), 0u);
  EXPECT_TRUE(sp.usableScale());
  EXPECT_EQ(sp.runPlots.at("salary").line->points().size(), 41u);

  g.showThisPlot("purchasingPower");
  // One sentence says why the plot is empty; the other plot has nothing to say.
  EXPECT_TRUE(t.app->isShown(pp.noValueText.get()));
  EXPECT_EQ(pp.noValueText->text(), "With a price of 0, purchasing power has no finite value.");
  EXPECT_FALSE(sp.noValueText->isVisible);
  for (auto& [tenths, label] : pp.gridLabels) EXPECT_EQ(label->text(), "") << tenths;
  EXPECT_EQ(t.full->text("runTable.10.purchasingPower"), "∞") << "the table keeps the infinity";
  t.app->touchBegan(at(t, pp, 4));
  EXPECT_EQ(g.graphInfra.xAxisLabel->text(), "Years");
  EXPECT_FALSE(pp.calloutCircles[0]->isVisible);
  t.app->touchEnded(at(t, pp, 4));

  // A finite run again: the sentence goes.
  t.model().setInitValue("price", 25000);
  t.run().run();
  EXPECT_TRUE(pp.usableScale());
  EXPECT_FALSE(pp.noValueText->isVisible);

  // Nothing drawn anywhere holds a number that is not finite.
  for (auto* o : t.app->findAll([](const eng::DisplayObject&) { return true; })) {
    // Walks the whole display tree, since one infinite value used in a position could end up in an
    // object far from the plot.
    EXPECT_TRUE(std::isfinite(o->x) && std::isfinite(o->y)) << o->name;
    if (auto* line = dynamic_cast<eng::LineShape*>(o)) {
      for (auto p : line->points())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << o->name;
    }
  }
}

TEST(graphManager, APointThatIsNotFiniteIsSkipped) {
  graphTestApp t;
  auto& g = t.graphs();
  // Changes a copy, because the panel and others may share the run it came from.
  auto data = std::make_shared<runDataMap>(*g.runData);
  (*data)["0.5"]["salary"] = std::numeric_limits<double>::quiet_NaN();
  data->erase("0.75");
  t.takeRun(data);
  g.removeRunPlot();
  t.drawWholeRun();
  const auto& sp = g.plotGroups.at("salaryPrice");
  EXPECT_EQ(sp.runPlots.at("salary").line->points().size(), 39u);  // 41 keys less two
  // Price loses only the erased time, 41 - 1 = 40; the NaN at "0.5" costs salary a second point
  // without touching the other series.
  EXPECT_EQ(sp.runPlots.at("price").line->points().size(), 40u);
  EXPECT_TRUE(sp.usableScale());
}

TEST(graphManager, RunLinesFollowANewScaleAndTheReadOutReadsWhatTheyShow) {
  graphTestApp t;
  auto& g = t.graphs();
  t.bringInGraphs();
  g.showBaseline();
  g.removeRunPlot();
  t.drawWholeRun();
  // Keeps the run whose lines are on screen, because the next takeRun puts another one in
  // g.runData.
  const runDataPtr drawn = g.runData;
  auto& sp = g.plotGroups.at("salaryPrice");
  const double before = sp.yAxisScale;
  // A scene runs another model without removing the lines: the story's baseline.
  t.takeRun(t.baseline);
  // If both runs gave the same scale, the checks below would pass without the lines having moved
  // at all.
  ASSERT_NE(sp.yAxisScale, before);
  const auto& line = sp.runPlots.at("price");
  const eng::Point last = line.line->localToParent().apply(line.line->points().back());
  EXPECT_NEAR(last.y, -valueAt(drawn, "10", "price") * sp.yAxisScale, 0.01);
  EXPECT_EQ(line.line->points().size(), 41u);
  // Still above the baseline.
  const auto& children = sp.group->children();
  // Children are drawn in order, so a higher position means nearer the front.
  auto pos = [&](const std::shared_ptr<eng::Group>& layer) {
    return std::find(children.begin(), children.end(), layer) - children.begin();
  };
  EXPECT_GT(pos(sp.runLayer), pos(sp.baselineLayer));
  EXPECT_TRUE(sp.baselinePlots.at("price").group->parent() == sp.baselineLayer.get());

  // The legend must give the value of the line under the finger, which comes from the run drawn
  // earlier and not from the one taken since.
  t.app->touchBegan(at(t, sp, 10));
  EXPECT_EQ(sp.legendText[1]->text(),
            graphManagerModule::getAGoodNumberString(valueAt(drawn, "10", "price")));
  t.app->touchEnded(at(t, sp, 10));
}

TEST(graphManager, SeriesMissingFromTheModelAreSkippedWithAWarning) {
  graphTestApp t;
  // A model that lacks purchasing power.
  app::evalModule eval;
  auto model = std::make_shared<app::modelClass>(eval);
  model->newStock({.name = "salary"});
  model->newStock({.name = "price"});
  eng::SharedStore& shared = t.ctx->engine.shared();
  // The live model is put back as soon as the second panel is built, so the rest of the app keeps
  // its own. The panel therefore has to pick up its model while it is being constructed.
  const auto live = *shared.get<std::shared_ptr<app::modelClass>>("theModel");
  shared.set("theModel", std::shared_ptr<app::modelClass>(model));
  graphManagerModule g(*t.ctx);
  shared.set("theModel", live);
  g.takeBaselineData(t.baseline);
  g.drawBaselinePlot();
  g.takeRunData(t.graphs().runData);
  g.drawRunPlotAtTime("0");
  for (const char* line :
       {"graphManager: no variable purchasingPower Not setting scales",
        "graphManager: No variable purchasingPower. Not drawing baseline plot dot",
        "graphManager: No variable purchasingPower. Not drawing run plot dot"}) {
    EXPECT_TRUE(t.app->log().contains(line)) << line;
  }
  EXPECT_FALSE(g.plotGroups.at("purchasingPower").usableScale());
  // The same top as in the model screen case above: the missing series does not disturb the other
  // plot's scale.
  EXPECT_EQ(g.plotGroups.at("salaryPrice").maxValue, 65800);
  EXPECT_TRUE(g.plotGroups.at("salaryPrice").runPlots.at("salary").dot);
}

}  // namespace

namespace {

// The play button of the real control row: the lines grow to the whole run, one point a tick,
// the first completed run shows the baseline, and the legends end on the run's last values.
TEST(graphManager, PlaybackDrawsTheWholeRunOnce) {
  graphTestApp t;
  auto& g = t.graphs();
  auto& sim = t.full->sim();
  sim.showUI(true);
  t.full->tap("playIcon");
  const auto& sp = g.plotGroups.at("salaryPrice");
  size_t lastCount = 0;
  // The condition is also the check: each time it is asked, the line may have grown by one point
  // at most. No dot counts as 0 points, a dot without a line as 1, and after that the line's own
  // points count.
  ASSERT_TRUE(t.app->advanceUntil(
      [&] {
        auto it = sp.runPlots.find("salary");
        const size_t n = it == sp.runPlots.end() || !it->second.dot
                             ? 0
                             : (it->second.line ? it->second.line->points().size() : 1);
        EXPECT_LE(n, lastCount + 1) << "one point a frame at most";
        lastCount = n;
        // Waits for both, since either the last point or the end of the run could come first.
        return !sim.isSimRunning() && n == 41;
      },
      5000));
  // Runs on a little after the end, to show that no further point is added to the finished line.
  t.app->advance(500);
  EXPECT_EQ(sp.runPlots.at("salary").line->points().size(), 41u);
  EXPECT_FALSE(g.baselineHidden);
  EXPECT_TRUE(sp.baselinePlots.at("salary").group->isVisible);
  EXPECT_EQ(sp.legendText[0]->text(),
            graphManagerModule::getAGoodNumberString(g.runData->at("10").at("salary")));
}

}  // namespace
