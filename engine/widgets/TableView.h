#pragma once
// A vertically scrolling list of rows of given heights (see ScrollArea for the scrolling).
//
// Each row is drawn by the onRowRender callback into a group of its own, the first time the
// row comes into view; rows out of view are hidden (neither drawn nor hit) and keep what was
// drawn. reloadData() draws every row again from scratch, in view or not, so controls in all
// rows show the current data at once.
//
// Row space: (0, 0) is the row's top-left corner; the row is the list's width wide.
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/widgets/ScrollArea.h"

namespace eng {

class TableView;

struct TableRowEvent {
  TableView& table;
  size_t index;  // 0 for the first row
  Group& row;    // draw the row's objects into this group
  float width;   // the row's size
  float height;
  const std::any& params;  // what insertRow was given
};

using RowRenderer = std::function<void(TableRowEvent& event)>;

struct TableViewOptions : ScrollAreaOptions {
  bool noLines = false;  // no separator at the bottom of each row
  RowRenderer onRowRender;
};

struct TableRowOptions {
  float height = 40;
  std::optional<Color> rowColor;   // default: the theme's row colour; alpha 0 for none
  std::optional<Color> lineColor;  // default: the theme's separator colour
  std::any params;
};

class TableView : public ScrollArea {
 public:
  static std::shared_ptr<TableView> create(Engine& engine, Group* parent,
                                           const TableViewOptions& options);

  // Appends a row at the bottom; it is drawn at once when it is in view. Returns its index.
  size_t insertRow(const TableRowOptions& row);
  void deleteAllRows();
  // Draws every row again.
  void reloadData();

  size_t numRows() const { return rows_.size(); }
  float rowTop(size_t index) const;  // in content space; 0 past the end
  // The row's group, or nullptr while the row has not been drawn (or past the end).
  Group* rowGroup(size_t index) const;
  bool rowInView(size_t index) const;

 protected:
  float contentExtent() const override { return extent_; }
  void onScrolled() override;

 private:
  struct Row {
    TableRowOptions options;
    float top = 0;
    std::shared_ptr<Group> group;
  };

  void drawRow(size_t index);

  bool noLines_ = false;
  RowRenderer render_;
  std::vector<Row> rows_;
  float extent_ = 0;
};

}  // namespace eng
