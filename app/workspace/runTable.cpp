/*
 * Lays out a table with a row per year and, in each variable's column, a run value beside a paler
 * baseline value. build creates all the cells once, with empty value texts; setBaseline,
 * showRunUpTo and clearRun then only change texts, looking values up by the row's time key. Each
 * row's run and baseline lists follow the order of columns_, as do the headers, so one index
 * serves them all. The caption and headers stay put while the rows scroll.
 */
#include "app/workspace/runTable.h"

#include <algorithm>
#include <cmath>

#include "app/shell/appFonts.h"
#include "app/workspace/diagramNumberFormat.h"
#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"

namespace app {

namespace {

constexpr eng::Color kRunColour{0, 0, 0, 0.85f};
constexpr eng::Color kBaselineColour{0, 0, 0, 0.4f};
constexpr eng::Color kHeaderColour{0, 0, 0, 0.7f};
constexpr eng::Color kCaptionColour{0, 0, 0, 0.5f};
constexpr eng::Color kStripeColour{0, 0, 0, 0.04f};
constexpr eng::Color kRuleColour{0, 0, 0, 0.25f};

// Shares of the unit (W times ARCorrection).
constexpr float kMargin = 0.04f;      // left and right, as the graph origin
constexpr float kCaptionY = 0.045f;   // the caption's centre below the panel's top
constexpr float kHeaderY = 0.11f;     // the header's centre below the panel's top
constexpr float kRowsTop = 0.145f;    // the rows' viewport below the panel's top
constexpr float kRowsBottom = 0.01f;  // its gap above the panel's bottom
constexpr float kRowHeight = 0.052f;
constexpr float kFontSize = 0.03f;
constexpr float kYearShare = 0.12f;  // of the table's width

}  // namespace

// An absent table, time or variable gives an empty cell, so callers need not check what the data
// holds. texts_.number, when set, gets the already formatted text and has the last word on it.
std::string runTableView::cellText(const runDataPtr& data, const std::string& key,
                                   const std::string& varKey) const {
  if (!data) return "";
  auto record = data->find(key);
  if (record == data->end()) return "";
  auto value = record->second.find(varKey);
  if (value == record->second.end()) return "";
  const std::string text = diagramNumberFormat(value->second);
  return texts_.number ? texts_.number(text) : text;
}

runTableView::runTableView(eng::Engine& engine, eng::Group* parent, const runTableFrame& frame,
                           std::vector<runTableColumn> columns, double runTime, bool bounce,
                           runTableTexts texts)
    : frame_(frame), columns_(std::move(columns)), texts_(std::move(texts)), runTime_(runTime) {
  // The group, row height and font size have to be set before build, which uses all three.
  group = eng::Group::create(parent);
  group->name = "runTable";
  rowHeight_ = kRowHeight * frame_.unit;
  fontSize_ = kFontSize * frame_.unit;
  build(engine, bounce);
}

// x is where the anchor goes: anchorX 0 puts the text's left edge there, 0.5 its centre and 1 its
// right edge.
std::shared_ptr<eng::TextObject> runTableView::cell(eng::Group* parent, const std::string& name,
                                                    float x, float y, float anchorX,
                                                    eng::Color colour) {
  auto text = eng::TextObject::create(parent, "", x, y, kRoboto, fontSize_);
  text->anchorX = anchorX;
  text->name = name;
  text->setFillColor(colour);
  return text;
}

void runTableView::build(eng::Engine& engine, bool bounce) {
  const float u = frame_.unit;
  const float left = frame_.left + kMargin * u;
  const float width = frame_.width - 2 * kMargin * u;
  const float yearWidth = kYearShare * width;
  // A table 1000 wide with four columns gives the years 120 and each column 220; without columns
  // the width is 0 rather than a division by zero.
  const float columnWidth =
      columns_.empty() ? 0 : (width - yearWidth) / static_cast<float>(columns_.size());
  const float top = frame_.top;

  auto caption =
      cell(group.get(), "runTable.caption", left, top + kCaptionY * u, 0, kCaptionColour);
  caption->setText(texts_.caption);
  caption_ = caption;

  const float headerY = top + kHeaderY * u;
  auto year =
      cell(group.get(), "runTable.header.year", left + yearWidth / 2, headerY, 0.5f, kHeaderColour);
  year->setText(texts_.year);
  yearHeader_ = year;
  for (size_t c = 0; c < columns_.size(); ++c) {
    const runTableColumn& column = columns_[c];
    // With those widths, column 1 is centred at left + 120 + 220 * 1.5, which is left + 450.
    const float centre = left + yearWidth + columnWidth * (static_cast<float>(c) + 0.5f);
    auto title =
        cell(group.get(), "runTable.header." + column.varKey, centre, headerY, 0.5f, kHeaderColour);
    // setHeader reads headers_[c], so the title must be in the list before the call.
    headers_.push_back(title);
    setHeader(c);
  }
  const float rowsTop = top + kRowsTop * u;
  auto rule = eng::RectShape::create(group.get(), left + width / 2, rowsTop - 0.004f * u, width,
                                     0.003f * u);
  rule->setFillColor(kRuleColour);
  rule->name = "runTable.rule";

  eng::ScrollViewOptions options;
  options.left = frame_.left;
  options.top = rowsTop;
  options.width = frame_.width;
  // A panel too short for its rows still gets a viewport one row high, never a negative height.
  options.height = std::max(rowHeight_, frame_.top + frame_.height - kRowsBottom * u - rowsTop);
  options.hideBackground = true;
  options.isBounceEnabled = bounce;
  rows = eng::ScrollView::create(engine, group.get(), options);
  rows->name = "runTable.rows";
  rows->setWheelStep(rowHeight_);  // a notch is a year

  // The last year is included, so a run time of 20 makes 21 rows. The small addition keeps
  // 19.9999999999 from losing year 20, the limit of 1000 is applied before the conversion to int,
  // and a negative or non-finite time leaves just year 0.
  const int years = std::isfinite(runTime_) && runTime_ >= 0
                        ? static_cast<int>(std::floor(std::min(runTime_, 1000.0) + 1e-9))
                        : 0;
  for (int y = 0; y <= years; ++y) {
    rowCells row;
    row.year = y;
    auto line = eng::Group::create(rows.get());
    line->name = "runTable.row." + std::to_string(y);
    // Rows are placed from the top of the scrolled content: at a height of 20, row 3 is centred at
    // 70.
    const float cy = rowHeight_ * (static_cast<float>(y) + 0.5f);
    const float x0 = left - frame_.left;  // the rows' content starts at the panel's left edge
    // Every second row lightly shaded, so a row can be followed across.
    auto stripe = eng::RectShape::create(line.get(), x0 + width / 2, cy, width, rowHeight_);
    stripe->setFillColor(y % 2 == 1 ? kStripeColour : eng::Color{0, 0, 0, 0});
    stripe->name = "runTable.row." + std::to_string(y) + ".stripe";
    const std::string prefix = "runTable." + std::to_string(y);
    row.yearText = cell(line.get(), prefix + ".year", x0 + yearWidth / 2, cy, 0.5f, kRunColour);
    row.yearText->setText(std::to_string(y));
    for (size_t c = 0; c < columns_.size(); ++c) {
      const float start = x0 + yearWidth + columnWidth * static_cast<float>(c);
      // Both values are set by their right edges, so digits line up down the column: in a column
      // 220 wide the run value ends at 110 and the baseline at 209.
      row.run.push_back(cell(line.get(), prefix + "." + columns_[c].varKey,
                             start + 0.5f * columnWidth, cy, 1, kRunColour));
      row.baseline.push_back(cell(line.get(), prefix + "." + columns_[c].varKey + ".baseline",
                                  start + 0.95f * columnWidth, cy, 1, kBaselineColour));
    }
    rows_.push_back(std::move(row));
  }
}

void runTableView::setHeader(size_t c) {
  const runTableColumn& column = columns_[c];
  eng::TextObject& title = *headers_[c];
  const float width = frame_.width - 2 * kMargin * frame_.unit;
  const float columnWidth = (width - kYearShare * width) / static_cast<float>(columns_.size());
  // The full size is restored before measuring, else a short title that replaces a long one would
  // stay small.
  title.setFontSize(fontSize_);
  title.setText(column.unit.empty() ? column.title : column.title + " (" + column.unit + ")");
  // A long title is set smaller rather than run into its neighbour.
  const float room = 0.95f * columnWidth;
  // With room for 209, a title measuring 418 is set at half the size.
  if (title.width() > room && title.width() > 0)
    title.setFontSize(fontSize_ * room / title.width());
}

// Replaces the wording in place, leaving units and values as they are. Columns beyond the end of
// titles keep their old title, and surplus titles are ignored.
void runTableView::setWords(const std::string& caption, const std::string& year,
                            const std::vector<std::string>& titles) {
  texts_.caption = caption;
  texts_.year = year;
  if (caption_) caption_->setText(caption);
  if (yearHeader_) yearHeader_->setText(year);
  for (size_t c = 0; c < columns_.size() && c < titles.size() && c < headers_.size(); ++c) {
    columns_[c].title = titles[c];
    setHeader(c);
  }
}

// Rewrites the baseline in all rows, so null data clears it.
void runTableView::setBaseline(const runDataPtr& data) {
  for (rowCells& row : rows_) {
    const std::string key = timeKey(row.year);
    for (size_t c = 0; c < columns_.size(); ++c) {
      row.baseline[c]->setText(cellText(data, key, columns_[c].varKey));
    }
  }
}

// Fills the rows whose year has been reached and leaves later ones untouched; going back to an
// earlier time therefore needs clearRun first.
void runTableView::showRunUpTo(const runDataPtr& run, double t) {
  for (rowCells& row : rows_) {
    // Rows are in ascending years, so the first one past t ends the work. The tolerance lets a t
    // of 2.9999999999 fill year 3.
    if (row.year > t + 1e-9) break;
    const std::string key = timeKey(row.year);
    for (size_t c = 0; c < columns_.size(); ++c) {
      row.run[c]->setText(cellText(run, key, columns_[c].varKey));
    }
  }
}

void runTableView::clearRun() {
  for (rowCells& row : rows_) {
    for (auto& text : row.run) text->setText("");
  }
}

// Returns true when the rows take the wheel, and false when the table is hidden, fully transparent
// or not under the pointer. Two notches move the rows by two years.
bool runTableView::wheel(eng::Point p, float notches) {
  // NaN passes the comparison with 0, so the finiteness test is what keeps it out of the scroll
  // position.
  if (!rows || !(notches != 0) || !std::isfinite(notches)) return false;
  if (!rows->effectivelyVisible() || !(rows->effectiveAlpha() > 0)) return false;
  if (!rows->contentBounds().contains(p)) return false;
  rows->scrollTo(rows->scrollY() + notches * rowHeight_);
  return true;
}

// The right end of the caption's line, level with the right edge of the rule and the row stripes.
float runTableView::captionRight() const {
  return frame_.left + frame_.width - kMargin * frame_.unit;
}

float runTableView::captionY() const { return frame_.top + kCaptionY * frame_.unit; }

}  // namespace app
