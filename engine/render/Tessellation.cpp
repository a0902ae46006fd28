/*
 * Builds triangles for filled shapes, shape borders and lines. An outline method first maps a
 * shape into outline_; fillOutline or strokeOutline then derives normals_ from it and adds
 * vertices to the batch, so either works on whatever outline was written last. strokePolyline and
 * pixelAlignedRect leave both vectors alone: the first takes its own points and appends to a mesh,
 * the second works out pixel coverage directly. Curves and round joins draw on one cache of unit
 * circles.
 */
#include "engine/render/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

namespace {

SDL_FPoint toF(Point p) { return {p.x, p.y}; }

// Turns the sum of two unit edge normals into a miter vector (length 1/cos of half the turn),
// capped so sharp corners do not spike.
void miter(SDL_FPoint& nv) {
  // A right-angled corner has the sum (1, 1), so half2 is 0.5, inv is 2 and the result is (1, 1),
  // 1.41 long: offsetting by it moves both edges out by exactly one.
  const float half2 = (nv.x * nv.x + nv.y * nv.y) / 4;  // |average|^2
  // Opposite normals cancel where the outline doubles back on itself; such a vertex gets no
  // offset.
  if (half2 <= 1e-6f) {
    nv = {0, 0};
    return;
  }
  // The floor of 0.0625 is reached when the average is 1/4 long, which caps the miter at 4.
  // Sharper corners get shorter vectors again, not longer ones.
  const float inv = 1.0f / std::max(half2, 0.0625f);
  nv.x = nv.x / 2 * inv;
  nv.y = nv.y / 2 * inv;
}

// Pixel spans of the interval [from, to): whole pixels from `first`, `count` of them, each
// covered by the share `coverage`. At most three: a partial pixel, the whole ones, a partial.
struct Span {
  float first;
  float count;
  float coverage;
};
// From 2.25 to 5.5 gives pixel 2 at 0.75, pixels 3 and 4 at 1 and pixel 5 at 0.5, which adds up to
// the length 3.25. An empty or reversed interval gives no spans.
int pixelSpans(float from, float to, Span out[3]) {
  const float lo = std::floor(from);
  if (to <= from) return 0;
  if (to <= lo + 1) {  // within one pixel
    out[0] = {lo, 1, to - from};
    return 1;
  }
  int n = 0;
  const float inner0 = std::ceil(from);
  const float inner1 = std::floor(to);
  if (inner0 > from) out[n++] = {lo, 1, inner0 - from};
  if (inner1 > inner0) out[n++] = {inner0, inner1 - inner0, 1};
  if (to > inner1) out[n++] = {inner1, 1, to - inner1};
  return n;
}

int meshVertex(Mesh& mesh, SDL_FPoint p, Uint8 coverage) {
  mesh.vertices.push_back({p, {255, 255, 255, coverage}, {0, 0}});
  return static_cast<int>(mesh.vertices.size()) - 1;
}

// The corners must follow one another around the quad, since the two triangles share the diagonal
// from a to c.
void meshQuad(Mesh& mesh, int a, int b, int c, int d) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

}  // namespace

int Tessellator::circleSegments(float radiusPx) {
  if (radiusPx <= 1) return 12;
  // The step is the angle at which the arc falls 1/4 pixel away from its tangent direction's
  // start, so a chord spanning it strays by less still. Radius 10 gives a step of 0.224 and 29
  // segments. The upper limit of 160 bounds the vertex count of very large circles.
  const double step = std::acos(std::max(-1.0, 1.0 - 0.25 / radiusPx));
  return std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / step)), 12, 160);
}

// Points start at angle 0 and turn from +x towards +y. The returned reference outlives later
// insertions, because an unordered_map does not move its elements when it grows.
const std::vector<SDL_FPoint>& Tessellator::unitCircle(int segments) {
  auto it = unitCircles_.find(segments);
  if (it != unitCircles_.end()) return it->second;
  std::vector<SDL_FPoint> pts(static_cast<size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    const double t = 2.0 * std::numbers::pi * i / segments;
    pts[static_cast<size_t>(i)] = {static_cast<float>(std::cos(t)),
                                   static_cast<float>(std::sin(t))};
  }
  return unitCircles_.emplace(segments, std::move(pts)).first->second;
}

void Tessellator::rectOutline(const Affine& m, Point o, float w, float h) {
  outline_.clear();
  outline_.push_back(toF(m.apply(o)));
  outline_.push_back(toF(m.apply({o.x + w, o.y})));
  outline_.push_back(toF(m.apply({o.x + w, o.y + h})));
  outline_.push_back(toF(m.apply({o.x, o.y + h})));
}

void Tessellator::ellipseOutline(const Affine& m, Point centre, float rx, float ry) {
  outline_.clear();
  // The longer radius sets the count for the whole ellipse, so its flattest and its most curved
  // parts share one set of angles.
  const auto& unit = unitCircle(circleSegments(std::max(rx, ry) * linearScale(m)));
  for (const SDL_FPoint& u : unit)
    outline_.push_back(toF(m.apply({centre.x + rx * u.x, centre.y + ry * u.y})));
}

void Tessellator::roundedRectOutline(const Affine& m, Point o, float w, float h, float r) {
  // A radius over half the shorter side would make neighbouring arcs overlap.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) {
    rectOutline(m, o, w, h);
    return;
  }
  outline_.clear();
  // The circle is rounded to a multiple of four so that each arc begins and ends exactly on an
  // axis: 29 segments become 7 a quarter, 28 in all.
  const int quarter = std::max(2, circleSegments(r * linearScale(m)) / 4);
  const auto& unit = unitCircle(quarter * 4);
  // Corner centres clockwise from the top-left; each arc covers a quarter turn.
  const Point centres[4] = {{o.x + w - r, o.y + r},
                            {o.x + w - r, o.y + h - r},
                            {o.x + r, o.y + h - r},
                            {o.x + r, o.y + r}};
  // The first arc is the top-right one, from straight up to straight right. With 7 a quarter it
  // reads points 21 to 28, and the modulo turns 28 into 0.
  const int starts[4] = {3 * quarter, 0, quarter, 2 * quarter};  // -90, 0, 90, 180 degrees
  for (int corner = 0; corner < 4; ++corner) {
    // Both ends of the arc are included, as the straight sides are simply the gaps between one
    // arc's last point and the next one's first.
    for (int i = 0; i <= quarter; ++i) {
      const SDL_FPoint& u = unit[static_cast<size_t>((starts[corner] + i) % (4 * quarter))];
      outline_.push_back(toF(m.apply({centres[corner].x + r * u.x, centres[corner].y + r * u.y})));
    }
  }
}

// Outward vertex normals of the closed outline, lengthened at corners (miter) so offset edges
// stay parallel to the originals.
void Tessellator::closedNormals() {
  const size_t n = outline_.size();
  normals_.assign(n, {0, 0});
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& p = outline_[i];
    const SDL_FPoint& q = outline_[(i + 1) % n];
    area += p.x * q.y - q.x * p.y;
  }
  // The sign of the area tells which way the outline runs, so normals point outward even when the
  // mapping mirrors the shape. For a square running right along its top, the area is positive and
  // the top edge's normal is (0, -1), upward.
  const float side = area >= 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& p = outline_[i];
    const SDL_FPoint& q = outline_[(i + 1) % n];
    float dx = q.x - p.x;
    float dy = q.y - p.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 1e-6f) continue;
    dx /= len;
    dy /= len;
    const SDL_FPoint en{side * dy, -side * dx};
    normals_[i].x += en.x;
    normals_[i].y += en.y;
    normals_[(i + 1) % n].x += en.x;
    normals_[(i + 1) % n].y += en.y;
  }
  // Only now does each sum hold both of its vertex's edges, which miter relies on.
  for (SDL_FPoint& nv : normals_) miter(nv);
}

void Tessellator::fillOutline(TriangleBatch& batch, SDL_Color c) {
  const size_t n = outline_.size();
  if (n < 3 || c.a == 0) return;
  closedNormals();
  batch.useTexture(nullptr);
  SDL_Color clear = c;
  clear.a = 0;
  // The rim straddles the outline, half a pixel to each side. An edge at x = 10 with the shape to
  // its right is solid from 10.5 and clear at 9.5.
  const float h = kFeather / 2;
  const int base = static_cast<int>(batch.vertices().size());
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& p = outline_[i];
    const SDL_FPoint& nv = normals_[i];
    batch.addVertex({p.x - nv.x * h, p.y - nv.y * h}, c);
    batch.addVertex({p.x + nv.x * h, p.y + nv.y * h}, clear);
  }
  const int count = static_cast<int>(n);
  // Even offsets from base are the solid inner vertices, odd ones the clear outer ones. The fan
  // from the first inner vertex fills correctly only when the outline is convex.
  for (int i = 1; i + 1 < count; ++i) batch.addTriangle(base, base + 2 * i, base + 2 * (i + 1));
  for (int i = 0; i < count; ++i) {
    const int j = (i + 1) % count;
    batch.addQuad(base + 2 * i, base + 2 * i + 1, base + 2 * j + 1, base + 2 * j);
  }
}

void Tessellator::strokeOutline(TriangleBatch& batch, float widthPx, SDL_Color c) {
  if (outline_.size() < 2) return;
  // band reads normals_, so they have to be made from the present outline first.
  closedNormals();
  band(batch, widthPx, c);
}

// A closed band of the given pixel width along the outline, with faded rims.
void Tessellator::band(TriangleBatch& batch, float widthPx, SDL_Color c) {
  const size_t n = outline_.size();
  if (n < 2 || c.a == 0 || widthPx <= 0) return;
  batch.useTexture(nullptr);
  SDL_Color clear = c;
  clear.a = 0;
  // Width 5 gives a core of 2 and an outer edge of 3, so the fade is half done at 2.5, the true
  // edge. Width 0.5 gives half the alpha at the centre line, fading out one pixel to each side.
  float core = widthPx / 2 - kFeather / 2;  // half width of the fully covered core
  if (core < 0) {
    // Thinner than the rim: a one-pixel band at the coverage the width gives.
    c.a = static_cast<Uint8>(c.a * std::clamp(widthPx / kFeather, 0.0f, 1.0f));
    core = 0;
  }
  const float outer = core + kFeather;
  const int base = static_cast<int>(batch.vertices().size());
  for (size_t i = 0; i < n; ++i) {
    const SDL_FPoint& p = outline_[i];
    const SDL_FPoint& nv = normals_[i];
    batch.addVertex({p.x - nv.x * outer, p.y - nv.y * outer}, clear);
    batch.addVertex({p.x - nv.x * core, p.y - nv.y * core}, c);
    batch.addVertex({p.x + nv.x * core, p.y + nv.y * core}, c);
    batch.addVertex({p.x + nv.x * outer, p.y + nv.y * outer}, clear);
  }
  const int count = static_cast<int>(n);
  for (int i = 0; i < count; ++i) {
    const int a = base + 4 * i;
    const int b = base + 4 * ((i + 1) % count);
    // Three quads lie side by side across the band: rim, core, rim.
    for (int k = 0; k < 3; ++k) batch.addQuad(a + k, b + k, b + k + 1, a + k + 1);
  }
}

void Tessellator::pixelAlignedRect(TriangleBatch& batch, float x0, float y0, float x1, float y1,
                                   SDL_Color c) {
  if (c.a == 0) return;
  batch.useTexture(nullptr);
  Span cols[3];
  Span rows[3];
  const int nc = pixelSpans(x0, x1, cols);
  const int nr = pixelSpans(y0, y1, rows);
  for (int i = 0; i < nr; ++i) {
    for (int j = 0; j < nc; ++j) {
      SDL_Color cc = c;
      // A corner pixel's coverage is the product of its row's and column's shares: 0.75 by 0.5 at
      // alpha 255 gives 96.
      cc.a = static_cast<Uint8>(std::lround(c.a * rows[i].coverage * cols[j].coverage));
      if (cc.a == 0) continue;
      const float l = cols[j].first;
      const float r = l + cols[j].count;
      const float t = rows[i].first;
      const float b = t + rows[i].count;
      const int v = batch.addVertex({l, t}, cc);
      batch.addVertex({r, t}, cc);
      batch.addVertex({r, b}, cc);
      batch.addVertex({l, b}, cc);
      batch.addQuad(v, v + 1, v + 2, v + 3);
    }
  }
}

void Tessellator::strokePolyline(const std::vector<SDL_FPoint>& points, size_t from, float widthPx,
                                 Mesh& mesh) {
  if (widthPx <= 0) return;
  float core = widthPx / 2 - kFeather / 2;
  Uint8 coverage = 255;
  if (core < 0) {
    // Thinner than the rim: a one-pixel stroke at the coverage the width gives, no discs
    // (at that width a join is below a pixel, and overlapping rims would show as dots).
    coverage = static_cast<Uint8>(255 * std::clamp(widthPx / kFeather, 0.0f, 1.0f));
    core = 0;
  }
  const float outer = core + kFeather;
  const bool discs = core > 0;
  // The outer radius sets the count, being the larger of the two circles each disc is made of. The
  // pointer stays valid through the loop, which adds no circles.
  const std::vector<SDL_FPoint>* unit =
      discs ? &unitCircle(std::max(8, circleSegments(outer) / 2 * 2)) : nullptr;
  for (size_t k = from; k < points.size(); ++k) {
    const SDL_FPoint q = points[k];
    // The point before `from` is only read, as the start of the first new segment; the very first
    // point of a line has no segment, just its disc.
    if (k > 0) {
      const SDL_FPoint p = points[k - 1];
      float dx = q.x - p.x;
      float dy = q.y - p.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      // A repeated point has no direction to divide by, so it adds no segment, though a thick line
      // still gets its disc there.
      if (len > 1e-4f) {
        dx /= len;
        dy /= len;
        const float nx = dy;
        const float ny = -dx;
        // Four vertices across the line at each end, the start's in 0 to 3 and the end's in 4 to
        // 7.
        int v[8];
        const SDL_FPoint ends[2] = {p, q};
        for (int e = 0; e < 2; ++e) {
          const SDL_FPoint& s = ends[e];
          v[4 * e + 0] = meshVertex(mesh, {s.x - nx * outer, s.y - ny * outer}, 0);
          v[4 * e + 1] = meshVertex(mesh, {s.x - nx * core, s.y - ny * core}, coverage);
          v[4 * e + 2] = meshVertex(mesh, {s.x + nx * core, s.y + ny * core}, coverage);
          v[4 * e + 3] = meshVertex(mesh, {s.x + nx * outer, s.y + ny * outer}, 0);
        }
        for (int j = 0; j < 3; ++j) meshQuad(mesh, v[j], v[4 + j], v[4 + j + 1], v[j + 1]);
      }
    }
    if (!discs) continue;
    // The round cap or join: a disc of the core radius with its faded rim.
    const int centre = meshVertex(mesh, q, coverage);
    // Ring vertices alternate between core and outer circle, so point i has its core vertex at
    // ring + 2 * i and its clear one just after.
    const int ring = static_cast<int>(mesh.vertices.size());
    const int n = static_cast<int>(unit->size());
    for (const SDL_FPoint& u : *unit) {
      meshVertex(mesh, {q.x + u.x * core, q.y + u.y * core}, coverage);
      meshVertex(mesh, {q.x + u.x * outer, q.y + u.y * outer}, 0);
    }
    for (int i = 0; i < n; ++i) {
      const int a = ring + 2 * i;
      const int b = ring + 2 * ((i + 1) % n);
      mesh.indices.insert(mesh.indices.end(), {centre, a, b});
      meshQuad(mesh, a, a + 1, b + 1, b);
    }
  }
}

}  // namespace eng
