/*
 * Stacks rows top to bottom, each with a fixed top and a group that stays empty until the row is
 * first drawn. Inserting, scrolling and reloading all end in drawRow(), which builds the group
 * from the theme, the renderer and the separator, while rowInView() decides what shows. The
 * running extent_ is both the next row's top and the content height reported to the scrolling
 * base.
 */
#include "engine/widgets/TableView.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/widgets/Theme.h"

namespace eng {

std::shared_ptr<TableView> TableView::create(Engine& engine, Group* parent,
                                             const TableViewOptions& options) {
  std::shared_ptr<TableView> table(new TableView());
  table->name = "tableView";
  table->noLines_ = options.noLines;
  table->render_ = options.onRowRender;
  if (parent != nullptr) parent->insertObject(table);
  table->build(engine, options);
  return table;
}

float TableView::rowTop(size_t index) const {
  return index < rows_.size() ? rows_[index].top : 0.0f;
}

Group* TableView::rowGroup(size_t index) const {
  return index < rows_.size() ? rows_[index].group.get() : nullptr;
}

bool TableView::rowInView(size_t index) const {
  if (index >= rows_.size()) return false;
  const Row& row = rows_[index];
  // Adding scrollY() turns a content position into one relative to the view: a row at 400 with
  // scrollY() at -380 has its top at 20.
  const float top = row.top + scrollY();
  const float bottom = top + row.options.height;
  // Both tests are strict, so a row of height 40 whose top is at -40 ends exactly at 0 and is out
  // of view.
  return bottom > 0 && top < viewHeight();
}

size_t TableView::insertRow(const TableRowOptions& row) {
  Row r;
  r.options = row;
  // A negative height becomes 0, so extent_ never shrinks and tops never run backwards.
  r.options.height = std::max(0.0f, row.height);
  r.top = extent_;
  extent_ += r.options.height;
  rows_.push_back(std::move(r));
  const size_t index = rows_.size() - 1;
  if (rowInView(index)) drawRow(index);
  return index;
}

void TableView::deleteAllRows() {
  for (Row& r : rows_) {
    if (r.group) r.group->removeSelf();
  }
  rows_.clear();
  extent_ = 0;
  // Comes after the rows and extent_ are cleared, so a contentExtent() or onScrolled() call made
  // from it meets an empty list.
  scrollTo(0);
}

void TableView::reloadData() {
  for (size_t i = 0; i < rows_.size(); ++i) drawRow(i);
  onScrolled();
}

void TableView::drawRow(size_t index) {
  Row& row = rows_[index];
  if (row.group) row.group->removeSelf();
  row.group = Group::create(&content());
  row.group->name = "tableRow";
  row.group->y = row.top;
  const float w = viewWidth();
  const float h = row.options.height;
  const ListLook& look = currentTheme(engine()).list;

  auto background = RectShape::create(row.group.get(), 0, 0, w, h);
  background->anchorX = 0;
  background->anchorY = 0;
  background->setFillColor(row.options.rowColor.value_or(look.row));
  background->name = "rowBackground";

  if (render_) {
    TableRowEvent event{*this, index, *row.group, w, h, row.options.params};
    render_(event);
  }
  if (!noLines_) {
    // The theme's share is held to at least 1: a list 320 wide would get 0.64 and gets 1, one 1000
    // wide gets 2.
    const float lineWidth = std::max(1.0f, look.rowLineWidth * w);
    auto line = RectShape::create(row.group.get(), 0, h - lineWidth, w, lineWidth);
    line->anchorX = 0;
    line->anchorY = 0;
    line->setFillColor(row.options.lineColor.value_or(look.rowLine));
    line->name = "rowLine";
  }
  // reloadData() also draws rows that are out of view, so a new group must be hidden here when its
  // row is.
  row.group->isVisible = rowInView(index);
}

void TableView::onScrolled() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const bool inView = rowInView(i);
    if (inView && !rows_[i].group) drawRow(i);
    if (rows_[i].group) rows_[i].group->isVisible = inView;
  }
}

}  // namespace eng
