/*
 * Creates shapes through place(), which sets position and size before inserting, and tests circle
 * hits against the current width and height.
 */
#include "engine/display/Shapes.h"

namespace eng {

namespace {

template <typename T>
std::shared_ptr<T> place(std::shared_ptr<T> shape, Group* parent, float x, float y, float w,
                         float h) {
  shape->x = x;
  shape->y = y;
  shape->setSize(w, h);
  if (parent != nullptr) parent->insertObject(shape);
  return shape;
}

}  // namespace

std::shared_ptr<RectShape> RectShape::create(Group* parent, float x, float y, float w, float h) {
  return place(std::make_shared<RectShape>(), parent, x, y, w, h);
}

std::shared_ptr<RoundedRectShape> RoundedRectShape::create(Group* parent, float x, float y, float w,
                                                           float h, float cornerRadius) {
  auto shape = place(std::make_shared<RoundedRectShape>(), parent, x, y, w, h);
  shape->cornerRadius = cornerRadius < 0 ? 0 : cornerRadius;
  return shape;
}

std::shared_ptr<CircleShape> CircleShape::create(Group* parent, float x, float y, float radius) {
  const float d = radius < 0 ? 0 : 2 * radius;
  return place(std::make_shared<CircleShape>(), parent, x, y, d, d);
}

bool CircleShape::hitsLocal(Point local) const {
  const float rx = width_ / 2;
  const float ry = height_ / 2;
  // A flat ellipse is never hit, and the divisions below need radii above zero.
  if (rx <= 0 || ry <= 0) return false;
  const Point o = rectOrigin();
  // Dividing by the radii turns the ellipse into a unit circle. With rx 10 and ry 5, a point 6
  // right and 3 below the centre gives 0.36 + 0.36 and hits; 8 right and 4 below gives 1.28 and
  // misses.
  const float dx = (local.x - (o.x + rx)) / rx;
  const float dy = (local.y - (o.y + ry)) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

}  // namespace eng
