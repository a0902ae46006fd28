#pragma once
// A line or polyline of a given width, drawn with round caps and round joins. Points are in local
// units relative to the object's reference point: create() puts the object at the first point, so
// that point is (0, 0). Anchors do not apply to lines.
#include <memory>
#include <vector>

#include "engine/display/Group.h"

namespace eng {

class LineShape : public DisplayObject {
 public:
  static std::shared_ptr<LineShape> create(Group* parent, Point from, Point to);
  ObjectKind kind() const override { return ObjectKind::Line; }

  Color strokeColor{1, 1, 1, 1};
  float strokeWidth = 1;  // local units
  void setStrokeColor(Color c) { strokeColor = c; }

  // Appends a point given in the parent's coordinates, like the first two. The renderer
  // strokes only the new segment: a line grown one point per tick costs one segment a tick.
  void append(Point parentPoint);
  const std::vector<Point>& points() const { return points_; }  // local units

  float width() const override;
  float height() const override;
  Point rectOrigin() const override;
  LocalBox localBox() const override;

 private:
  Bounds pointBounds() const;
  std::vector<Point> points_;
};

}  // namespace eng
