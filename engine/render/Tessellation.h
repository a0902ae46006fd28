#pragma once
// Turns shapes and lines into triangles in output pixels, each with a one-pixel rim that fades
// to transparent, which anti-aliases its edges on any renderer.
#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/display/Geometry.h"
#include "engine/render/Batch.h"

namespace eng {

// Width of the anti-aliasing rim, in output pixels.
inline constexpr float kFeather = 1.0f;

// Triangles with their colours, kept apart from a batch (a line keeps its own).
struct Mesh {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  void clear() {
    vertices.clear();
    indices.clear();
  }
};

class Tessellator {
 public:
  // The closed outline of a shape mapped through m, in pixels.
  void rectOutline(const Affine& m, Point o, float w, float h);
  void ellipseOutline(const Affine& m, Point centre, float rx, float ry);
  void roundedRectOutline(const Affine& m, Point o, float w, float h, float r);
  const std::vector<SDL_FPoint>& outline() const { return outline_; }

  // Fills the convex outline, its rim fading just outside it.
  void fillOutline(TriangleBatch& batch, SDL_Color c);
  // A band of the given pixel width centred on the outline.
  void strokeOutline(TriangleBatch& batch, float widthPx, SDL_Color c);
  // An axis-aligned rectangle on whole pixels: a solid core and one-pixel edges and corners
  // whose alpha is the share of the pixel covered (exact coverage; for the software renderer,
  // which snaps vertices to whole pixels).
  void pixelAlignedRect(TriangleBatch& batch, float x0, float y0, float x1, float y1, SDL_Color c);

  // Appends to `mesh` the stroke of the polyline `points` (pixels) from point `from` on: the
  // segment into each such point and a round cap or join (a disc) on it. Stroking a line that
  // has grown from n to m points with from = n adds exactly what the new points need, so a line
  // grown one point at a time is the same as one stroked whole: round joins, no notches.
  // Colours are written white with the coverage as alpha; a line's colour is applied when
  // the mesh is drawn.
  void strokePolyline(const std::vector<SDL_FPoint>& points, size_t from, float widthPx,
                      Mesh& mesh);

  // Segments for an arc of the given pixel radius so the chord error stays under 1/4 pixel.
  static int circleSegments(float radiusPx);

 private:
  const std::vector<SDL_FPoint>& unitCircle(int segments);
  void closedNormals();
  void band(TriangleBatch& batch, float widthPx, SDL_Color c);

  std::vector<SDL_FPoint> outline_;
  std::vector<SDL_FPoint> normals_;
  std::unordered_map<int, std::vector<SDL_FPoint>> unitCircles_;
};

}  // namespace eng
