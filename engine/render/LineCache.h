#pragma once
// The triangles of lines, kept per line and reused while the line looks the same: the same
// points, width and transform but for a move (a pan shifts the kept triangles). A line that has
// only grown (points appended) gets the triangles of its new points added; nothing already
// built is built again. The colour is applied as the triangles are drawn, so a fade costs no
// rebuild either. A line whose triangles would all land outside the output or the clip (a graph
// moved off the screen) adds none to the frame.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/LineShape.h"
#include "engine/render/Batch.h"
#include "engine/render/Tessellation.h"

namespace eng {

class LineCache {
 public:
  // Adds the line's stroke in colour c, mapped through m (local to pixels), to the batch, where
  // the frame's list may show it.
  void draw(const LineShape& line, const Affine& m, SDL_Color c, Tessellator& tess,
            TriangleBatch& batch, const DrawList& list);
  void sweep();

  // How many points were stroked since the cache was made (for tests and benchmarks).
  long pointsStroked() const { return stroked_; }

 private:
  struct Entry {
    std::weak_ptr<const DisplayObject> owner;
    Affine m;  // the transform the triangles were built for
    float widthPx = 0;
    size_t built = 0;                 // how many of the line's points are stroked
    std::vector<SDL_FPoint> points;   // the stroked points, in pixels relative to (m.tx, m.ty)
    Mesh mesh;                        // relative to (m.tx, m.ty), coverage in alpha
    VertexExtent extent{0, 0, 0, 0};  // of the mesh's first `measured` vertices
    size_t measured = 0;
  };
  std::unordered_map<const DisplayObject*, Entry> entries_;
  long stroked_ = 0;
};

}  // namespace eng
