// The graph panel's reading aids on the real start-up: value labels at the grid lines and
// year labels under the x axis, clear of every other text at the three screen sizes, and the
// table tab with the run year by year.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/workspace/diagramNumberFormat.h"
#include "graphTestApp.h"

namespace {

using app::graphManagerModule;
using app::graphPlot;
using app::testing::graphTestApp;

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x 10
// and one starting at x 10 pass.
bool overlap(const eng::Bounds& a, const eng::Bounds& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// Every text of the panel that is drawn and says something.
std::vector<eng::TextObject*> shownTexts(graphTestApp& t) {
  std::vector<eng::TextObject*> out;
  for (auto* o : t.app->findAll([](const eng::DisplayObject& d) {
         return dynamic_cast<const eng::TextObject*>(&d) != nullptr;
       })) {
    // The predicate lets through only TextObjects, which is what makes this static_cast valid.
    auto* text = static_cast<eng::TextObject*>(o);
    if (text->text().empty() || !t.app->isShown(text)) continue;
    // Climbs from the text through its parents; only texts that reach the graph group belong to
    // the panel, so the diagram's texts drop out here.
    for (const eng::DisplayObject* up = text; up != nullptr; up = up->parent()) {
      if (up == t.graphs().graphGroup.get()) {
        out.push_back(text);
        break;
      }
    }
  }
  return out;
}

// Each of the labels is drawn, and clear of every other text of the panel.
void expectClear(graphTestApp& t, const std::vector<eng::TextObject*>& labels,
                 const std::string& when) {
  // The texts are collected once per call, so the caller must have put the panel in the wanted
  // state beforehand.
  const std::vector<eng::TextObject*> texts = shownTexts(t);
  for (eng::TextObject* label : labels) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
    ASSERT_TRUE(t.app->isShown(label)) << when << ": " << label->name;
    for (eng::TextObject* other : texts) {
      if (other == label) continue;
      EXPECT_FALSE(overlap(label->contentBounds(), other->contentBounds()))
          << when << ": " << label->name << " \"" << label->text() << "\" runs into " << other->name
          << " \"" << other->text() << "\"";
    }
  }
}

// Whether a segment of any of the plot's lines passes through the text's rectangle.
bool underALine(const graphPlot& plot, const eng::TextObject& text) {
  // The box is in content coordinates while a line's points are local to the line, so each point
  // is converted before the comparison.
  const eng::Bounds box = text.contentBounds();
  // Pointers keep the two maps from being copied into the braced list.
  for (const auto* lines : {&plot.baselinePlots, &plot.runPlots}) {
    for (const auto& [var, series] : *lines) {
      if (!series.line) continue;
      const auto& points = series.line->points();
      for (size_t i = 1; i < points.size(); ++i) {
        const eng::Point a = series.line->localToContent(points[i - 1]);
        const eng::Point b = series.line->localToContent(points[i]);
        // Sampled finely enough for segments a few pixels long.
        for (int k = 0; k <= 20; ++k) {
          // f runs from 0 to 1 in steps of 0.05, both end points included. From x 100 to x 104, k
          // = 5 gives f = 0.25 and x 101.
          const float f = static_cast<float>(k) / 20;
          if (box.contains({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f})) return true;
        }
      }
    }
  }
  return false;
}

struct screenSize {
  int w;
  int h;
};

TEST(graphReadingAids, AxisLabelsAreClearOfEveryOtherTextAtEachSize) {
  // The first element names its type so that the list's type can be deduced; the other two then
  // convert to it.
  for (const screenSize s : {screenSize{540, 960}, {1080, 1920}, {1536, 2048}}) {
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    graphTestApp t({.width = s.w, .height = s.h, .firstSimDone = true});
    auto& g = t.graphs();
    t.bringInGraphs();
    g.removeRunPlot();
    t.drawWholeRun();

    // The comparison button, with its longer text, lies in the same rows as the legends.
    g.showCompareButton(true, "Back to the standard baseline");

    std::vector<std::string> years;
    for (auto& label : g.graphInfra.yearLabels) years.push_back(label->text());
    EXPECT_EQ(years, (std::vector<std::string>{"2", "4", "6", "8"})) << size;

    // The plot has to be shown before its labels are collected and checked, because expectClear
    // demands that each label is drawn.
    for (const char* key : {"salaryPrice", "purchasingPower"}) {
      g.showThisPlot(key);
      const graphPlot& plot = g.plotGroups.at(key);
      std::vector<eng::TextObject*> labels;
      for (auto& label : g.graphInfra.yearLabels) labels.push_back(label.get());
      for (auto& [tenths, label] : plot.gridLabels) labels.push_back(label.get());
      labels.push_back(g.compareText.get());
      expectClear(t, labels, size + " " + key + " after the run");
      for (auto& [tenths, label] : plot.gridLabels) {
        EXPECT_FALSE(underALine(plot, *label))
            << size << " " << key << ": a line runs through " << label->text();
      }

      // The widest read-out title, "Year: 3.75", and the read-out's legends.
      const eng::Point finger = plot.group->localToContent(
          {static_cast<float>(3.8 * plot.xAxisScale), -0.5f * g.graphInfra.yAxisLength});
      // The finger is at year 3.8, halfway up the plot (up is negative y). With steps of 0.25
      // years the read-out lands on 3.75. The touch is held during the checks and released before
      // the next plot is shown.
      t.app->touchBegan(finger);
      t.app->advance(20);
      ASSERT_EQ(g.graphInfra.xAxisLabel->text(), "Year: 3.75") << size;
      expectClear(t, labels, size + " " + key + " during a read-out");
      t.app->touchEnded(finger);
      t.app->advance(20);
    }
    g.showThisPlot(graphManagerModule::kRunTableKey);
    // Only the comparison text is passed here, since the year and grid labels belong to the plots
    // and not to the table.
    expectClear(t, {g.compareText.get()}, size + " table");
    const eng::Bounds panel = g.graphInfra.background->contentBounds();
    const eng::Bounds text = g.compareText->contentBounds();
    EXPECT_TRUE(text.xMin >= panel.xMin && text.xMax <= panel.xMax) << size << ": its text too";
    const eng::Bounds button = g.compareBkg->contentBounds();
    // yMin is the upper edge, as y grows downwards. The text above is checked only against the
    // left and right edges.
    EXPECT_TRUE(button.xMin >= panel.xMin && button.xMax <= panel.xMax && button.yMin >= panel.yMin)
        << size << ": the button lies inside the panel";
  }
}

TEST(graphReadingAids, GridLabelsCarryTheValuesOfTheirLinesInTheGraphFormat) {
  graphTestApp t;
  auto& g = t.graphs();
  // The model screen's baseline and the first run, both of the defaults, top salary and price
  // at 65,800 and purchasing power at 120.
  t.takeBaseline(t.shipped("baselineRun_withInflation.json"));
  struct expected {
    const char* plot;
    std::vector<std::string> texts;
  };
  // With the top at 65,800, the line at two tenths stands for 13,160, written "13 k", and the one
  // at eight tenths for 52,640, written "53 k". With the top at 120 the same lines give 24 and 96.
  for (const expected& e : {expected{"salaryPrice", {"13 k", "26 k", "39 k", "53 k"}},
                            expected{"purchasingPower", {"24", "48", "72", "96"}}}) {
    const graphPlot& plot = g.plotGroups.at(e.plot);
    std::vector<std::string> texts;
    float previousY = 0;
    for (auto& [tenths, label] : plot.gridLabels) {
      texts.push_back(label->text());
      // Just above its own grid line.
      const float lineY = -g.graphInfra.yAxisLength * static_cast<float>(tenths) / 10;
      EXPECT_LE(label->y, lineY) << e.plot << " " << tenths;
      // The label may sit less than 10.8 above its line, one hundredth of the default width of
      // 1080.
      EXPECT_GT(label->y, lineY - 0.01f * 1080) << e.plot << " " << tenths;
      // The text was added just before, so a size above 1 means that previousY holds a real
      // label's position.
      if (texts.size() > 1) {
        EXPECT_LT(label->y, previousY) << "each line above the one before";
      }
      previousY = label->y;
    }
    EXPECT_EQ(texts, e.texts) << e.plot;
  }
}

// Each test gets its own app, opened on the table tab. Removing the run plot last leaves the run's
// cells empty while the baseline's stay filled.
class RunTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.bringInGraphs();
    t.graphs().showThisPlot(graphManagerModule::kRunTableKey);
    t.graphs().removeRunPlot();
  }
  std::string cell(int year, const std::string& var, bool baseline = false) {
    // Builds the object's name, for example "runTable.5.salary" for the run and
    // "runTable.5.salary.baseline" for the baseline.
    return t.full->text("runTable." + std::to_string(year) + "." + var +
                        (baseline ? ".baseline" : ""));
  }
  graphTestApp t;
};

TEST_F(RunTableTest, FillsInAsThePlaybackReachesEachYear) {
  auto& g = t.graphs();
  const auto& run = *g.runData;
  const auto& base = *g.baselineData;
  const std::vector<std::string> vars = {"salary", "price", "purchasingPower"};
  for (const auto& var : vars) {
    for (int y = 0; y <= 10; ++y) {
      EXPECT_EQ(cell(y, var, true), app::diagramNumberFormat(base.at(std::to_string(y)).at(var)))
          << "the baseline is there from the start: " << var << " " << y;
      EXPECT_EQ(cell(y, var), "") << "no run shown yet: " << var << " " << y;
    }
  }
  for (const auto& [key, record] : run) {
    g.drawRunPlotAtTime(key, 0.25);
    // The break comes after the draw, so the step at 5.5 is itself drawn. This relies on the
    // records coming in order of time.
    if (key == "5.5") break;
  }
  for (int y = 0; y <= 10; ++y) {
    const std::string expected =
        y <= 5 ? app::diagramNumberFormat(run.at(std::to_string(y)).at("salary")) : "";
    EXPECT_EQ(cell(y, "salary"), expected) << "at 5.5 years, year " << y;
  }
  t.drawWholeRun();
  // The table writes full digits with separators, unlike the "45 k" style of the grid labels.
  EXPECT_EQ(cell(10, "salary"), "45,159");
  EXPECT_EQ(cell(10, "price"), "54,792");
  EXPECT_EQ(cell(10, "purchasingPower"), "82");
  EXPECT_EQ(t.full->text("runTable.header.salary"), "Salary ($)");
  EXPECT_EQ(t.full->text("runTable.header.purchasingPower"), "Purchasing Power (%)");

  g.removeRunPlot();
  EXPECT_EQ(cell(10, "salary"), "") << "a reset empties the run's cells";
  EXPECT_NE(cell(10, "salary", true), "") << "and keeps the baseline's";
}

TEST_F(RunTableTest, ScrollsByDragAndWheel) {
  auto& rows = *t.graphs().runTable->rows;
  // Scroll positions run from 0 at the first year down to the negative minScrollY. If all rows
  // fitted, the steps below would have nothing to scroll.
  ASSERT_LT(rows.minScrollY(), 0) << "eleven years do not fit at once";
  const eng::Bounds view = rows.contentBounds();
  const eng::Point middle = view.centre();
  EXPECT_TRUE(t.app->engine().wheel(middle, -2));
  EXPECT_FLOAT_EQ(rows.scrollY(), -2 * t.graphs().runTable->rowHeight()) << "two rows on";
  // From two rows down, five rows back would end three rows above the start, so the position is
  // held at 0.
  EXPECT_TRUE(t.app->engine().wheel(middle, 5));
  EXPECT_FLOAT_EQ(rows.scrollY(), 0) << "never above the first year";

  // The drag goes from the centre to half a view height above the top edge, one full view height
  // in all. The advance afterwards gives the movement time to settle.
  t.app->drag(middle, {middle.x, view.yMin - 0.5f * view.height()}, 10);
  t.app->advance(2000);
  EXPECT_LT(rows.scrollY(), 0) << "a drag upwards shows later years";
  EXPECT_GE(rows.scrollY(), rows.minScrollY() - 0.5f);

  // Over the plots the wheel does not scroll the hidden table.
  t.graphs().showThisPlot("salaryPrice");
  // The drag left the table below its first row, so a wheel step of 1 would have room to move it,
  // and an unchanged position shows that the wheel did not reach it.
  const float before = rows.scrollY();
  t.app->engine().wheel(middle, 1);
  EXPECT_FLOAT_EQ(rows.scrollY(), before);
}

}  // namespace
