#pragma once
// Small value types shared by the whole engine. Content units: the app's coordinate space
// (for example 1080 x 1920), origin top-left, y down; angles in degrees, clockwise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace eng {

struct Point {
  float x = 0;
  float y = 0;
};

struct Bounds {
  float xMin = 0;
  float yMin = 0;
  float xMax = 0;
  float yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  Point centre() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  static Bounds at(Point p) { return {p.x, p.y, p.x, p.y}; }
  // Grows the bounds to take in p.
  void include(Point p) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
};

// Colour with components 0 to 1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  static constexpr Color rgb255(int red, int green, int blue, float alpha = 1) {
    return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
  }
};

// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine then(const Affine& outer) const;  // outer applied after this
  // Empty when the map squashes the plane onto a line or a point (a scale of 0): nothing
  // maps back onto such an object.
  std::optional<Affine> inverse() const;
};

// Pixels per local unit of a transform (the geometric mean of its axis scales).
inline float linearScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

// Axis-aligned bounds of the w x h rectangle with top-left corner o, mapped through m.
Bounds mappedRectBounds(const Affine& m, Point o, float w, float h);

}  // namespace eng
