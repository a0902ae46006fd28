/*
 * Stores a line's points relative to its own x and y, and works out size and origin from them on
 * each call, leaving the stroke width out.
 */
#include "engine/display/LineShape.h"

#include <algorithm>

namespace eng {

std::shared_ptr<LineShape> LineShape::create(Group* parent, Point from, Point to) {
  auto line = std::make_shared<LineShape>();
  line->x = from.x;
  line->y = from.y;
  line->points_ = {{0, 0}, {to.x - from.x, to.y - from.y}};
  if (parent != nullptr) parent->insertObject(line);
  return line;
}

void LineShape::append(Point parentPoint) {
  // Uses the current x and y, not those at creation: with x now 10, a parent x of 15 is stored as
  // 5.
  points_.push_back({parentPoint.x - x, parentPoint.y - y});
}

Bounds LineShape::pointBounds() const {
  if (points_.empty()) return {};
  Bounds b = Bounds::at(points_[0]);
  for (const Point& p : points_) b.include(p);
  return b;
}

float LineShape::width() const { return pointBounds().width(); }
float LineShape::height() const { return pointBounds().height(); }
Point LineShape::rectOrigin() const {
  const Bounds b = pointBounds();
  return {b.xMin, b.yMin};
}

DisplayObject::LocalBox LineShape::localBox() const {
  const Bounds b = pointBounds();
  return {{b.xMin, b.yMin}, b.width(), b.height()};
}

}  // namespace eng
