#include "engine/render/SoftwareTriangles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace eng {

namespace {

using Int = std::int64_t;

// Largest value SDL's 32-bit arithmetic may reach here; a little below INT32_MAX, since the
// rasteriser adds a bias of one to its edge functions.
constexpr Int kLimit = 2147483647 - 4;
// Vertices farther out than this are not converted to int at all.
constexpr float kFarthest = 1 << 28;
// The output grown by this many pixels on each side is what a triangle is cut to: enough that
// cut edges lie outside every pixel drawn.
constexpr float kCutMargin = 2;
// Splits in two per triangle before giving up on it (a piece then has 2^-24 of its area).
constexpr int kMaxSplits = 24;
// The quick test by bounds takes vertices nearer than this, and textures and outputs of at
// most this many pixels a side, so that its products stay well inside 64 bits.
constexpr float kQuickFarthest = 1 << 20;
constexpr int kLargestTexture = 1 << 16;

bool within(Int v) { return v >= -kLimit && v <= kLimit; }

struct FixedPoint {
  Int x, y;
};

// The vertex as SDL places it: truncated to whole pixels, then in half pixels.
FixedPoint fixedPoint(const SDL_FPoint& p) {
  return {static_cast<Int>(static_cast<int>(p.x)) * 2, static_cast<Int>(static_cast<int>(p.y)) * 2};
}

// The edge function of SDL's rasteriser (a, b) x (a, c); false when it leaves 32 bits.
bool crossFits(const FixedPoint& a, const FixedPoint& b, Int cx, Int cy, Int& out) {
  const Int p = (b.x - a.x) * (cy - a.y);
  const Int q = (b.y - a.y) * (cx - a.x);
  out = p - q;
  return within(p) && within(q) && within(out);
}

// The texel SDL takes for a texture coordinate.
Int texel(float t, int size) { return static_cast<int>(t * static_cast<float>(size)); }

struct Rect {
  Int x0, y0, x1, y1;  // inclusive-exclusive, in whole pixels
};

// Of finite vertices; coordinates past a billion pixels count as a billion.
Rect boundsOf(const std::array<SDL_Vertex, 3>& v) {
  float xMin = v[0].position.x;
  float yMin = v[0].position.y;
  float xMax = xMin;
  float yMax = yMin;
  for (const SDL_Vertex& p : v) {
    xMin = std::min(xMin, p.position.x);
    yMin = std::min(yMin, p.position.y);
    xMax = std::max(xMax, p.position.x);
    yMax = std::max(yMax, p.position.y);
  }
  auto whole = [](float c) { return static_cast<Int>(std::clamp(c, -1e9f, 1e9f)); };
  return {whole(std::floor(xMin)), whole(std::floor(yMin)), whole(std::ceil(xMax)),
          whole(std::ceil(yMax))};
}

bool finite(const SDL_Vertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
         std::isfinite(v.tex_coord.x) && std::isfinite(v.tex_coord.y);
}

bool fits(const std::array<SDL_Vertex, 3>& v, const SoftwareTarget& t) {
  for (const SDL_Vertex& p : v) {
    if (!finite(p) || std::fabs(p.position.x) >= kFarthest || std::fabs(p.position.y) >= kFarthest)
      return false;
  }
  const FixedPoint d0 = fixedPoint(v[0].position);
  const FixedPoint d1 = fixedPoint(v[1].position);
  const FixedPoint d2 = fixedPoint(v[2].position);
  Int area = 0;
  if (!crossFits(d0, d1, d2.x, d2.y, area)) return false;
  if (area == 0) return true;  // skipped by SDL
  area = area < 0 ? -area : area;

  // The pixels SDL walks: the triangle's box cut to the output, and one step past it.
  const Int xMin = std::min({d0.x, d1.x, d2.x}) / 2;
  const Int yMin = std::min({d0.y, d1.y, d2.y}) / 2;
  const Int xMax = std::max({d0.x, d1.x, d2.x}) / 2;
  const Int yMax = std::max({d0.y, d1.y, d2.y}) / 2;
  const Int x0 = std::max<Int>(xMin, 0) - 1;
  const Int y0 = std::max<Int>(yMin, 0) - 1;
  const Int x1 = std::min<Int>(xMax, t.outputWidth) + 1;
  const Int y1 = std::min<Int>(yMax, t.outputHeight) + 1;
  if (x1 - x0 < 2 || y1 - y0 < 2) return true;  // walks no pixel
  const std::array<std::array<FixedPoint, 2>, 3> edges{{{d1, d2}, {d2, d0}, {d0, d1}}};
  for (const auto& e : edges) {
    if (!within((e[1].y - e[0].y) * 2) || !within((e[1].x - e[0].x) * 2)) return false;
    for (const Int x : {x0, x1}) {
      for (const Int y : {y0, y1}) {
        Int w = 0;
        if (!crossFits(e[0], e[1], x * 2 + 1, y * 2 + 1, w)) return false;
      }
    }
  }
  if (t.textureWidth <= 0 || t.textureHeight <= 0) return true;
  std::array<Int, 3> sx{};
  std::array<Int, 3> sy{};
  for (int i = 0; i < 3; ++i) {
    const SDL_FPoint uv = v[static_cast<std::size_t>(i)].tex_coord;
    if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return false;
    sx[static_cast<std::size_t>(i)] = texel(uv.x, t.textureWidth);
    sy[static_cast<std::size_t>(i)] = texel(uv.y, t.textureHeight);
  }
  // SDL steps a texel back from the far edge of a span; a span of none stays on it, one past
  // the texture.
  const bool flatAtRight = sx[0] == sx[1] && sx[1] == sx[2] && sx[0] >= t.textureWidth;
  const bool flatAtBottom = sy[0] == sy[1] && sy[1] == sy[2] && sy[0] >= t.textureHeight;
  if (flatAtRight || flatAtBottom) return false;
  for (int i = 0; i < 3; ++i) {
    if (!within(sx[static_cast<std::size_t>(i)] * area) ||
        !within(sy[static_cast<std::size_t>(i)] * area)) {
      return false;
    }
  }
  return true;
}

SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, float k) {
  auto mix = [k](float p, float q) { return p + (q - p) * k; };
  auto channel = [k](Uint8 p, Uint8 q) {
    return static_cast<Uint8>(
        std::lround(static_cast<float>(p) + (static_cast<float>(q) - static_cast<float>(p)) * k));
  };
  SDL_Vertex v;
  v.position = {mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
  v.color = {channel(a.color.r, b.color.r), channel(a.color.g, b.color.g),
             channel(a.color.b, b.color.b), channel(a.color.a, b.color.a)};
  v.tex_coord = {std::clamp(mix(a.tex_coord.x, b.tex_coord.x), 0.0f, 1.0f),
                 std::clamp(mix(a.tex_coord.y, b.tex_coord.y), 0.0f, 1.0f)};
  return v;
}

// Texture coordinates of a piece that lies on the texture's far edge moved half a texel in.
void keepOffFarEdge(std::array<SDL_Vertex, 3>& v, const SoftwareTarget& t) {
  if (t.textureWidth <= 0 || t.textureHeight <= 0) return;
  auto nudge = [&v](float SDL_FPoint::*axis, int size) {
    const float inside = (static_cast<float>(size) - 0.5f) / static_cast<float>(size);
    for (const SDL_Vertex& p : v) {
      if (texel(p.tex_coord.*axis, size) < size) return;
    }
    for (SDL_Vertex& p : v) p.tex_coord.*axis = inside;
  };
  nudge(&SDL_FPoint::x, t.textureWidth);
  nudge(&SDL_FPoint::y, t.textureHeight);
}

class Fitter {
 public:
  Fitter(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, const SoftwareTarget& t)
      : vertices_(vertices), out_(indices), target_(t) {}

  // The pieces of one triangle that fit, appended as new vertices.
  void add(const std::array<SDL_Vertex, 3>& v) {
    for (const SDL_Vertex& p : v) {
      if (!finite(p)) return;
    }
    const Rect b = boundsOf(v);
    if (b.x1 < 0 || b.y1 < 0 || b.x0 > target_.outputWidth || b.y0 > target_.outputHeight) return;
    const float m = kCutMargin;
    const bool reachesFar =
        b.x0 < -m || b.y0 < -m || b.x1 > target_.outputWidth + m || b.y1 > target_.outputHeight + m;
    if (!reachesFar) {
      split(v, 0);
      return;
    }
    std::vector<SDL_Vertex> polygon(v.begin(), v.end());
    const float w = static_cast<float>(target_.outputWidth);
    const float h = static_cast<float>(target_.outputHeight);
    cut(polygon, [m](const SDL_Vertex& p) { return p.position.x + m; });
    cut(polygon, [m, w](const SDL_Vertex& p) { return w + m - p.position.x; });
    cut(polygon, [m](const SDL_Vertex& p) { return p.position.y + m; });
    cut(polygon, [m, h](const SDL_Vertex& p) { return h + m - p.position.y; });
    for (std::size_t i = 2; i < polygon.size(); ++i)
      split({polygon[0], polygon[i - 1], polygon[i]}, 0);
  }

 private:
  // Keeps the part of the convex polygon where inside(p) >= 0.
  template <typename Inside>
  static void cut(std::vector<SDL_Vertex>& polygon, Inside inside) {
    std::vector<SDL_Vertex> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const SDL_Vertex& a = polygon[i];
      const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
      const float da = inside(a);
      const float db = inside(b);
      if (da >= 0) kept.push_back(a);
      if ((da >= 0) != (db >= 0)) kept.push_back(lerp(a, b, da / (da - db)));
    }
    polygon = std::move(kept);
  }

  void split(std::array<SDL_Vertex, 3> v, int depth) {
    keepOffFarEdge(v, target_);
    if (fits(v, target_)) {
      emit(v);
      return;
    }
    if (depth >= kMaxSplits) return;
    // Halve along the longest edge: the pieces shrink in every direction.
    auto length = [&v](int i, int j) {
      const SDL_FPoint& p = v[static_cast<std::size_t>(i)].position;
      const SDL_FPoint& q = v[static_cast<std::size_t>(j)].position;
      return std::hypot(q.x - p.x, q.y - p.y);
    };
    const std::array<float, 3> lengths{length(0, 1), length(1, 2), length(2, 0)};
    const int e =
        static_cast<int>(std::max_element(lengths.begin(), lengths.end()) - lengths.begin());
    const auto i = static_cast<std::size_t>(e);
    const auto j = static_cast<std::size_t>((e + 1) % 3);
    const auto k = static_cast<std::size_t>((e + 2) % 3);
    const SDL_Vertex mid = lerp(v[i], v[j], 0.5f);
    split({v[i], mid, v[k]}, depth + 1);
    split({mid, v[j], v[k]}, depth + 1);
  }

  void emit(const std::array<SDL_Vertex, 3>& v) {
    for (const SDL_Vertex& p : v) {
      out_.push_back(static_cast<int>(vertices_.size()));
      vertices_.push_back(p);
    }
  }

  std::vector<SDL_Vertex>& vertices_;
  std::vector<int>& out_;
  const SoftwareTarget& target_;
};

std::array<SDL_Vertex, 3> triangleAt(const std::vector<SDL_Vertex>& vertices,
                                     const std::vector<int>& indices, std::size_t i) {
  return {vertices[static_cast<std::size_t>(indices[i])],
          vertices[static_cast<std::size_t>(indices[i + 1])],
          vertices[static_cast<std::size_t>(indices[i + 2])]};
}

bool sameVertexColour(const SDL_Color& a, const SDL_Color& b) {
  return std::memcmp(&a, &b, 4) == 0;
}

// Whether SDL takes the triangles at p (the one before) and c for one rectangle, as it does:
// two vertices shared, the corners of an axis-aligned rectangle, one colour.
bool rectanglePair(const std::vector<SDL_Vertex>& v, const int* p, const int* c) {
  int shared = 0;
  for (int j = 0; j < 3; ++j) shared += (p[j] == c[0] || p[j] == c[1] || p[j] == c[2]) ? 1 : 0;
  if (shared != 2) return false;
  auto at = [&v](int k) { return v[static_cast<std::size_t>(k)].position; };
  const SDL_FPoint q0 = at(c[0]);
  const SDL_FPoint q1 = at(c[1]);
  const SDL_FPoint q2 = at(c[2]);
  int a = 0;
  if (q0.x <= q1.x && q0.y <= q1.y) {
    a = (q0.x <= q2.x && q0.y <= q2.y) ? c[0] : c[2];
  } else {
    a = (q1.x <= q2.x && q1.y <= q2.y) ? c[1] : c[2];
  }
  int b = 0;
  if (q0.x >= q1.x && q0.y >= q1.y) {
    b = (q0.x >= q2.x && q0.y >= q2.y) ? c[0] : c[2];
  } else {
    b = (q1.x >= q2.x && q1.y >= q2.y) ? c[1] : c[2];
  }
  const int third = (c[0] != a && c[0] != b) ? c[0] : (c[1] != a && c[1] != b) ? c[1] : c[2];
  const int before = (p[0] != a && p[0] != b) ? p[0] : (p[1] != a && p[1] != b) ? p[1] : p[2];
  auto corner = [&](int k) {
    const SDL_FPoint pa = at(a);
    const SDL_FPoint pb = at(b);
    const SDL_FPoint pk = at(k);
    return (pa.x == pk.x && pb.y == pk.y) || (pa.y == pk.y && pb.x == pk.x);
  };
  if (!corner(third) || !corner(before)) return false;
  const SDL_Color& colour = v[static_cast<std::size_t>(a)].color;
  return sameVertexColour(colour, v[static_cast<std::size_t>(b)].color) &&
         sameVertexColour(colour, v[static_cast<std::size_t>(third)].color) &&
         sameVertexColour(colour, v[static_cast<std::size_t>(before)].color);
}

// Calls blit(i) for the triangle at indices[i] that SDL's software renderer draws as a
// triangle, in the order it does; the others it draws as rectangles, in pairs.
template <typename Blit>
void forEachBlitted(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                    Blit blit) {
  std::size_t prev = SIZE_MAX;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (prev == SIZE_MAX) {
      prev = i;
    } else if (rectanglePair(vertices, &indices[prev], &indices[i])) {
      prev = SIZE_MAX;
    } else {
      blit(prev);
      prev = i;
    }
  }
  if (prev != SIZE_MAX) blit(prev);
}

// Replaces the triangles that do not fit (all of them, or only those SDL draws as
// triangles) by pieces that do.
void rewrite(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices,
             const SoftwareTarget& target, bool blittedOnly) {
  std::vector<char> replace(indices.size() / 3, 0);
  if (blittedOnly) {
    forEachBlitted(vertices, indices, [&](std::size_t i) {
      if (!fits(triangleAt(vertices, indices, i), target)) replace[i / 3] = 1;
    });
  } else {
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
      replace[i / 3] = fits(triangleAt(vertices, indices, i), target) ? 0 : 1;
  }
  std::vector<int> fitted;
  fitted.reserve(indices.size());
  Fitter fitter(vertices, fitted, target);
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (replace[i / 3] != 0) {
      fitter.add(triangleAt(vertices, indices, i));
    } else {
      fitted.insert(fitted.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                    indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
  }
  indices = std::move(fitted);
}

}  // namespace

bool everyBlittedTriangleFits(const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices, const SoftwareTarget& target) {
  bool all = true;
  forEachBlitted(vertices, indices, [&](std::size_t i) {
    if (all && !fits(triangleAt(vertices, indices, i), target)) all = false;
  });
  return all;
}

bool fitByBounds(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                 const SoftwareTarget& target) {
  if (indices.empty()) return true;
  if (vertices.empty()) return false;
  const bool textured = target.textureWidth > 0 && target.textureHeight > 0;
  if (target.textureWidth > kLargestTexture || target.textureHeight > kLargestTexture ||
      target.outputWidth > kLargestTexture || target.outputHeight > kLargestTexture) {
    return false;
  }
  float xMin = vertices[0].position.x;
  float yMin = vertices[0].position.y;
  float xMax = xMin;
  float yMax = yMin;
  bool onFarEdge = false;  // a vertex on the texture's last column or row, or past it
  for (const SDL_Vertex& v : vertices) {
    if (!finite(v) || std::fabs(v.position.x) >= kQuickFarthest ||
        std::fabs(v.position.y) >= kQuickFarthest) {
      return false;
    }
    xMin = std::min(xMin, v.position.x);
    yMin = std::min(yMin, v.position.y);
    xMax = std::max(xMax, v.position.x);
    yMax = std::max(yMax, v.position.y);
    if (!textured) continue;
    const SDL_FPoint uv = v.tex_coord;
    if (uv.x < 0 || uv.y < 0 || uv.x > 1 || uv.y > 1) return false;
    onFarEdge = onFarEdge || texel(uv.x, target.textureWidth) >= target.textureWidth ||
                texel(uv.y, target.textureHeight) >= target.textureHeight;
  }
  // SDL's vertices (whole pixels, truncated) lie within these, and the pixels it walks within
  // the triangles' box and the output grown by a pixel.
  const Int x0 = static_cast<Int>(std::floor(xMin));
  const Int y0 = static_cast<Int>(std::floor(yMin));
  const Int x1 = static_cast<Int>(std::ceil(xMax));
  const Int y1 = static_cast<Int>(std::ceil(yMax));
  // Every difference of two half-pixel coordinates SDL multiplies, along each axis.
  const Int spanX = 2 * (std::max<Int>(x1, target.outputWidth + 1) - std::min<Int>(x0, -1)) + 1;
  const Int spanY = 2 * (std::max<Int>(y1, target.outputHeight + 1) - std::min<Int>(y0, -1)) + 1;
  // An edge function is a difference of two such products.
  if (2 * spanX * spanY > kLimit) return false;
  if (!textured) return true;
  // Twice a triangle's area in half pixels is at most twice its box; a texel is at most the
  // texture's size.
  const Int texels = std::max(target.textureWidth, target.textureHeight);
  const auto boxFits = [texels](Int w, Int h) { return texels * 2 * (2 * w) * (2 * h) <= kLimit; };
  const bool allInOneBox = boxFits(x1 - x0, y1 - y0);
  if (allInOneBox && !onFarEdge) return true;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::array<SDL_Vertex, 3> t = triangleAt(vertices, indices, i);
    if (!allInOneBox) {
      const std::array<float, 3> xs{t[0].position.x, t[1].position.x, t[2].position.x};
      const std::array<float, 3> ys{t[0].position.y, t[1].position.y, t[2].position.y};
      const auto [xLow, xHigh] = std::minmax_element(xs.begin(), xs.end());
      const auto [yLow, yHigh] = std::minmax_element(ys.begin(), ys.end());
      if (!boxFits(static_cast<Int>(std::ceil(*xHigh)) - static_cast<Int>(std::floor(*xLow)),
                   static_cast<Int>(std::ceil(*yHigh)) - static_cast<Int>(std::floor(*yLow)))) {
        return false;
      }
    }
    if (!onFarEdge) continue;
    // SDL steps a texel back from the far edge of a span, but not in a span of none.
    const auto onEdge = [&t](float SDL_FPoint::*axis, int size) {
      return texel(t[0].tex_coord.*axis, size) >= size &&
             texel(t[1].tex_coord.*axis, size) >= size && texel(t[2].tex_coord.*axis, size) >= size;
    };
    if (onEdge(&SDL_FPoint::x, target.textureWidth) ||
        onEdge(&SDL_FPoint::y, target.textureHeight)) {
      return false;
    }
  }
  return true;
}

bool fitsSoftwareRasteriser(const std::vector<SDL_Vertex>& vertices,
                            const std::vector<int>& indices, const SoftwareTarget& target) {
  return fitByBounds(vertices, indices, target) ||
         everyBlittedTriangleFits(vertices, indices, target);
}

void fitToSoftwareRasteriser(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices,
                             const SoftwareTarget& target) {
  if (fitsSoftwareRasteriser(vertices, indices, target)) return;
  // Rectangle pairs are copied by SDL whatever their size, so they are kept whole; should the
  // pieces change which triangles pair up, every triangle is made to fit.
  rewrite(vertices, indices, target, true);
  if (!fitsSoftwareRasteriser(vertices, indices, target)) rewrite(vertices, indices, target, false);
}

}  // namespace eng
