/*
 * Keeps the stroked triangles of each line between frames and copies them, moved and coloured,
 * into the batch. draw() checks whether the kept entry still fits, strokes the points added since,
 * widens the extent and then tests it against the draw list. Entries are keyed by address, so a
 * weak owner tells a living line from a later one at the same place; sweep() removes the entries
 * of lines that are gone.
 */
#include "engine/render/LineCache.h"

#include <algorithm>

namespace eng {

namespace {

// The translation is left out, so a pan keeps the triangles; any other change, however small,
// rebuilds them.
bool sameShape(const Affine& a, const Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}

}  // namespace

void LineCache::draw(const LineShape& line, const Affine& m, SDL_Color c, Tessellator& tess,
                     TriangleBatch& batch, const DrawList& list) {
  const float widthPx = line.strokeWidth * linearScale(m);
  const auto& points = line.points();
  Entry& e = entries_[&line];
  // A new entry has no owner and so fails this test. Fewer points than were stroked also means
  // starting over.
  const bool keep = e.owner.lock().get() == &line && sameShape(e.m, m) && e.widthPx == widthPx &&
                    points.size() >= e.built;
  if (!keep) {
    e.owner = line.weak_from_this();
    e.widthPx = widthPx;
    e.built = 0;
    e.points.clear();
    e.mesh.clear();
    e.measured = 0;
  }
  e.m = m;
  if (points.size() > e.built) {
    // The new points, relative to the translation so that a move keeps the triangles.
    Affine shape = m;
    shape.tx = 0;
    shape.ty = 0;
    // Repeated points are not stored, so this can be less than e.built: five points with one
    // repeated give 4 here.
    const size_t from = e.points.size();
    for (size_t i = e.built; i < points.size(); ++i) {
      const Point q = shape.apply(points[i]);
      if (!e.points.empty()) {
        const float dx = q.x - e.points.back().x;
        const float dy = q.y - e.points.back().y;
        // The limit is on the squared distance, so points under 0.001 pixel apart count as one.
        if (dx * dx + dy * dy < 1e-6f) continue;  // a repeated point has no direction
      }
      e.points.push_back({q.x, q.y});
    }
    stroked_ += static_cast<long>(points.size() - e.built);
    // Counts the skipped points too, so that they are not looked at again.
    e.built = points.size();
    tess.strokePolyline(e.points, from, widthPx, e.mesh);
  }
  if (e.points.size() < 2 || c.a == 0 || e.mesh.indices.empty()) return;
  const auto& built = e.mesh.vertices;
  // Starts at a real vertex; a box starting at zero would always take in the origin.
  if (e.measured == 0)
    e.extent = {built[0].position.x, built[0].position.y, built[0].position.x, built[0].position.y};
  for (; e.measured < built.size(); ++e.measured) {
    const SDL_FPoint p = built[e.measured].position;
    e.extent = {std::min(e.extent.xMin, p.x), std::min(e.extent.yMin, p.y),
                std::max(e.extent.xMax, p.x), std::max(e.extent.yMax, p.y)};
  }
  // The extent is relative like the mesh, so the translation is added before the test.
  if (!list.mayTouch({e.extent.xMin + m.tx, e.extent.yMin + m.ty, e.extent.xMax + m.tx,
                      e.extent.yMax + m.ty})) {
    return;
  }
  batch.useTexture(nullptr);
  auto& vertices = batch.vertices();
  auto& indices = batch.indices();
  const int base = static_cast<int>(vertices.size());
  vertices.reserve(vertices.size() + e.mesh.vertices.size());
  for (const SDL_Vertex& v : e.mesh.vertices) {
    SDL_Color vc = c;
    // Scales the line's alpha by the vertex's coverage: 128 and 128 give 64.
    vc.a = static_cast<Uint8>(c.a * v.color.a / 255);
    vertices.push_back({{v.position.x + m.tx, v.position.y + m.ty}, vc, {0, 0}});
  }
  indices.reserve(indices.size() + e.mesh.indices.size());
  // Mesh indices count from 0, so with 100 vertices already in the batch, index 2 becomes 102.
  for (int i : e.mesh.indices) indices.push_back(base + i);
}

void LineCache::sweep() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.owner.expired(); });
}

}  // namespace eng
