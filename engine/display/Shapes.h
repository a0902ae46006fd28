#pragma once
// Filled and stroked shapes: rectangles, rounded rectangles and circles. Sizes are in local
// units and may change at any time (callers resize underlines and bars). The stroke straddles
// the outline: half of strokeWidth lies inside, half outside. fillColor multiplies like a tint.
#include <memory>

#include "engine/display/Group.h"

namespace eng {

class ShapeObject : public DisplayObject {
 public:
  Color fillColor{1, 1, 1, 1};
  Color strokeColor{1, 1, 1, 1};
  float strokeWidth = 0;  // local units; 0 draws no stroke

  void setFillColor(Color c) { fillColor = c; }
  void setStrokeColor(Color c) { strokeColor = c; }

  float width() const override { return width_; }
  float height() const override { return height_; }
  void setWidth(float w) { width_ = w < 0 ? 0 : w; }
  void setHeight(float h) { height_ = h < 0 ? 0 : h; }
  void setSize(float w, float h) {
    setWidth(w);
    setHeight(h);
  }

 protected:
  float width_ = 0;
  float height_ = 0;
};

class RectShape : public ShapeObject {
 public:
  // Centred on (x, y) with the default anchors.
  static std::shared_ptr<RectShape> create(Group* parent, float x, float y, float w, float h);
  ObjectKind kind() const override { return ObjectKind::Rect; }
};

class RoundedRectShape : public ShapeObject {
 public:
  static std::shared_ptr<RoundedRectShape> create(Group* parent, float x, float y, float w, float h,
                                                  float cornerRadius);
  ObjectKind kind() const override { return ObjectKind::RoundedRect; }
  // Clamped when drawn to half the shorter side.
  float cornerRadius = 0;
};

// A circle of the given radius around (x, y); setWidth/setHeight make it an ellipse.
class CircleShape : public ShapeObject {
 public:
  static std::shared_ptr<CircleShape> create(Group* parent, float x, float y, float radius);
  ObjectKind kind() const override { return ObjectKind::Circle; }
  float radius() const { return width_ / 2; }
  void setRadius(float r) { setSize(2 * r, 2 * r); }
  bool hitsLocal(Point local) const override;
};

}  // namespace eng
