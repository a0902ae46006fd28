/*
 * Composes and inverts the affine maps that carry points between an object's local space and
 * content space, and bounds mapped rectangles.
 */
#include "engine/display/Geometry.h"

#include <cmath>

namespace eng {

Affine Affine::then(const Affine& outer) const {
  // outer(this(p)) = O (T p + t) + o
  Affine r;
  r.a = outer.a * a + outer.c * b;
  r.b = outer.b * a + outer.d * b;
  r.c = outer.a * c + outer.c * d;
  r.d = outer.b * c + outer.d * d;
  r.tx = outer.a * tx + outer.c * ty + outer.tx;
  r.ty = outer.b * tx + outer.d * ty + outer.ty;
  return r;
}

std::optional<Affine> Affine::inverse() const {
  const float det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const float inv = 1.0f / det;
  Affine r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // The translation is undone through the inverted linear part: with scale 2 and tx 10, r.a is 0.5
  // and r.tx is -5, so 10 maps back to 0.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

Bounds mappedRectBounds(const Affine& m, Point o, float w, float h) {
  // Every corner is needed, since rotation can make any of them an extreme.
  Bounds b = Bounds::at(m.apply(o));
  b.include(m.apply({o.x + w, o.y}));
  b.include(m.apply({o.x, o.y + h}));
  b.include(m.apply({o.x + w, o.y + h}));
  return b;
}

}  // namespace eng
