#pragma once
// The graph panel's table of a run: one row per whole year from 0 to the run length, one
// column per plotted series with the current run's value and, beside it in grey, the
// baseline's, all in the diagram's number format. The rows scroll by drag and by the mouse
// wheel under a fixed caption and header. During a playback the run's cells fill in as the
// years are reached; the baseline's are there from the start.
//
// Display tree names: `runTable` (the group), `runTable.caption`, `runTable.header.<varKey>`,
// `runTable.rows` (the scroll view), and for each year y `runTable.<y>.year`,
// `runTable.<y>.<varKey>` and `runTable.<y>.<varKey>.baseline`.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/runData.h"
#include "engine/display/Group.h"
#include "engine/display/TextObject.h"
#include "engine/widgets/ScrollView.h"

namespace eng {
class Engine;
}

namespace app {

// One column of the table: the series' title, its unit and its variable.
struct runTableColumn {
  std::string title;
  std::string unit;
  std::string varKey;
};

// Where the table lies: the panel's rectangle in content coordinates (the panel at rest) and
// the unit of its sizes (W times ARCorrection).
struct runTableFrame {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  float unit = 0;
};

// The table's own words in the language in use, and how that language writes a number the
// diagram's format gives ("45,159" becomes "45.159" in German).
struct runTableTexts {
  std::string caption = "Year by year; grey: the baseline";
  std::string year = "Year";
  std::function<std::string(const std::string&)> number;  // empty: as given
};

class runTableView {
 public:
  runTableView(eng::Engine& engine, eng::Group* parent, const runTableFrame& frame,
               std::vector<runTableColumn> columns, double runTime, bool bounce,
               runTableTexts texts = {});

  // The grey cells, from the baseline's whole years (empty where it holds no finite value).
  void setBaseline(const runDataPtr& data);
  // The run's cells of every whole year up to t; later years stay empty.
  void showRunUpTo(const runDataPtr& run, double t);
  void clearRun();
  // New words for the caption, the year's header and the columns' titles (in their order).
  void setWords(const std::string& caption, const std::string& year,
                const std::vector<std::string>& titles);
  // Scrolls by wheel notches (positive: towards the first year) while p lies over the rows of
  // a shown table; whether it did.
  bool wheel(eng::Point p, float notches);

  // The caption row's right end and centre line, where the panel puts its comparison button.
  float captionRight() const;
  float captionY() const;

  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::ScrollView> rows;
  float rowHeight() const { return rowHeight_; }

 private:
  struct rowCells {
    int year = 0;
    std::shared_ptr<eng::TextObject> yearText;
    std::vector<std::shared_ptr<eng::TextObject>> run;       // by column
    std::vector<std::shared_ptr<eng::TextObject>> baseline;  // by column
  };
  void build(eng::Engine& engine, bool bounce);
  std::shared_ptr<eng::TextObject> cell(eng::Group* parent, const std::string& name, float x,
                                        float y, float anchorX, eng::Color colour);

  std::string cellText(const runDataPtr& data, const std::string& key,
                       const std::string& varKey) const;

  runTableFrame frame_;
  std::vector<runTableColumn> columns_;
  runTableTexts texts_;
  double runTime_ = 10;
  float rowHeight_ = 0;
  float fontSize_ = 0;
  std::vector<rowCells> rows_;
  std::shared_ptr<eng::TextObject> caption_;
  std::shared_ptr<eng::TextObject> yearHeader_;
  std::vector<std::shared_ptr<eng::TextObject>> headers_;
  void setHeader(size_t column);
};

}  // namespace app
