// A line's kept triangles go into the frame only where the output or the clip may show them,
// and a line that comes back into view brings exactly the triangles it would have drawn fresh.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/display/LineShape.h"
#include "engine/render/Batch.h"
#include "engine/render/DrawList.h"
#include "engine/render/LineCache.h"
#include "engine/render/Tessellation.h"

namespace eng {
namespace {

constexpr int kOutW = 100;
constexpr int kOutH = 80;

// The line's triangles as a cache adds them to an empty batch of a list with the given clip.
struct LineFrame {
  DrawList list;
  TriangleBatch batch{list};
  Tessellator tess;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

  void draw(LineCache& cache, const LineShape& line, float dx, float dy,
            const std::optional<SDL_Rect>& clip) {
    list.begin(kOutW, kOutH, true);
    list.setClip(clip);
    const Affine m{1, 0, 0, 1, 10 + dx, 10 + dy};
    cache.draw(line, m, {20, 40, 200, 255}, tess, batch, list);
    vertices = batch.vertices();
    indices = batch.indices();
    batch.discard();
  }
};

bool sameTriangles(const LineFrame& a, const LineFrame& b) {
  if (a.indices != b.indices || a.vertices.size() != b.vertices.size()) return false;
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    const SDL_Vertex& p = a.vertices[i];
    const SDL_Vertex& q = b.vertices[i];
    if (p.position.x != q.position.x || p.position.y != q.position.y || p.color.a != q.color.a) {
      return false;
    }
  }
  return true;
}

TEST(LineCache, AddsTrianglesOnlyWhereTheFrameMayShowThem) {
  // From (10, 10) to (60, 10) to (60, 40) on the output, 4 pixels wide, moved by (dx, dy).
  auto line = LineShape::create(nullptr, {10, 10}, {60, 10});
  line->append({60, 40});
  line->strokeWidth = 4;
  const struct {
    const char* what;
    float dx, dy;
    std::optional<SDL_Rect> clip;
    bool shown;
  } cases[] = {
      {"on the output", 0, 0, std::nullopt, true},
      {"left of the output", -200, 0, std::nullopt, false},
      {"below the output", 0, 200, std::nullopt, false},
      {"reaching in from the left by its end", -58, 0, std::nullopt, true},
      {"beside the clip", 0, 0, SDL_Rect{70, 0, 30, kOutH}, false},
      {"partly in the clip", 0, 0, SDL_Rect{0, 0, 30, kOutH}, true},
      {"back on the output after all that", 0, 0, std::nullopt, true},
  };
  LineCache kept;  // the same cache through every case, as frame after frame
  for (const auto& c : cases) {
    LineFrame frame;
    frame.draw(kept, *line, c.dx, c.dy, c.clip);
    EXPECT_EQ(!frame.indices.empty(), c.shown) << c.what;
    if (!c.shown) continue;
    LineCache fresh;
    LineFrame want;
    want.draw(fresh, *line, c.dx, c.dy, c.clip);
    EXPECT_TRUE(sameTriangles(frame, want)) << c.what;
  }
  EXPECT_EQ(kept.pointsStroked(), 3) << "moving the line strokes nothing again";

  // Grown while out of view, it shows its new point when it comes back.
  LineFrame away;
  away.draw(kept, *line, -200, 0, std::nullopt);
  line->append({20, 40});
  away.draw(kept, *line, -200, 0, std::nullopt);
  EXPECT_TRUE(away.indices.empty());
  LineFrame back;
  back.draw(kept, *line, 0, 0, std::nullopt);
  LineCache fresh;
  LineFrame want;
  want.draw(fresh, *line, 0, 0, std::nullopt);
  EXPECT_TRUE(sameTriangles(back, want)) << "grown out of view";
}

}  // namespace
}  // namespace eng
