#pragma once
// The SDL drawing of one frame, written down before it is done: triangles and texture copies,
// each with the clip rectangle it is drawn under, the pixels it may touch and a hash of
// everything that decides those pixels. Two frames' lists compared tell which parts of the
// output changed (see Damage.h); replaying a list under a clip redraws just such a part.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace eng {

class ScaledCopies;

// The smallest box around the vertices' positions, in pixels (the vertices are not empty).
struct VertexExtent {
  float xMin, yMin, xMax, yMax;
};
VertexExtent extentOf(const std::vector<SDL_Vertex>& vertices);

// The rectangle two triangles (six indices into the vertices) cover when they make one whole-
// pixel, axis-aligned rectangle of one opaque colour, split along a diagonal.
std::optional<SDL_Rect> opaqueRectOf(const SDL_Vertex* vertices, const int* indices);

// The whole pixels a copy lands on on the software renderer: its edges rounded, so a copy that
// only moves keeps its size.
SDL_Rect wholePixels(const SDL_FRect& r);

struct DrawCommand {
  enum class Kind : std::uint8_t { Triangles, Copy };
  Kind kind = Kind::Triangles;
  SDL_Texture* texture = nullptr;  // none: coloured triangles
  std::uint64_t serial = 0;        // the texture's (see TextureSerial.h)
  // Triangles: ranges of the list's vertices and indices.
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  // Copy: texels, destination and colour and alpha modulation.
  SDL_Rect src{0, 0, 0, 0};
  SDL_FRect dst{0, 0, 0, 0};   // on hardware renderers
  SDL_Rect dstPx{0, 0, 0, 0};  // on the software renderer: whole pixels
  SDL_Color mod{255, 255, 255, 255};
  // A software copy drawn at another size than its texels: drawn from a copy of them scaled once
  // (see ScaledCopies.h) of copyW x copyH pixels. At rest that is its own size, so a clipped
  // redraw puts every pixel where a whole one does. While its size keeps changing (stepped) it
  // is a copy at a nearby fixed size, scaled again as it is drawn, and like a copy too large to
  // keep (copyW 0: drawn from the texture itself) it must be redrawn whole (see clipExact).
  bool scaled = false;
  bool stepped = false;
  int copyW = 0;
  int copyH = 0;
  bool clipExact = true;
  // Triangles without a texture whose vertices are all opaque: on the software renderer they
  // are written without blending, which gives the same pixels and spares SDL an intermediate
  // surface for each triangle.
  bool opaque = false;
  // Opaque triangles that are all pairs making whole-pixel rectangles of one colour each (a
  // background, a panel): on the software renderer they are filled as rectangles without
  // blending, the same pixels as SDL's own rectangle path, which blends every pixel.
  bool opaqueRects = false;
  bool clipped = false;
  SDL_Rect clip{0, 0, 0, 0};
  SDL_Rect bounds{0, 0, 0, 0};  // the pixels it may touch, within its clip
  std::uint64_t hash = 0;       // equal hashes draw equal pixels
};

// What a replay starts from: a picture of the output with the list's first `count` commands
// already drawn over the clear colour (see StillBackground.h); none: the clear colour.
struct ReplayBase {
  SDL_Texture* texture = nullptr;
  std::size_t count = 0;
};

class DrawList {
 public:
  // Starts an empty list for an output of w x h pixels; software: SDL's software renderer,
  // whose scaled copies `scaled` decides how to draw (none: each from a copy at its own size).
  void begin(int outputWidth, int outputHeight, bool software, ScaledCopies* scaled = nullptr);

  // The clip rectangle in pixels (none: the whole output) for the commands that follow.
  void setClip(const std::optional<SDL_Rect>& clip) { clip_ = clip; }
  const std::optional<SDL_Rect>& clip() const { return clip_; }
  // Whether triangles within this extent could touch a pixel of the output under the present
  // clip: what could not is left out of the list anyway, so a drawer may skip making it.
  bool mayTouch(const VertexExtent& extent) const;

  // On the software renderer, triangles its rasteriser cannot take as they are are cut and
  // split first (see SoftwareTriangles.h).
  void triangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                 const std::vector<int>& indices);
  // Copies the texels src of the texture onto dst (pixels), modulated by mod.
  void copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod);
  // The same, on the software renderer for a copy that stands in for pixels while they keep
  // changing (an object zoomed, see FinishedCache.h): scaled by SDL as it is drawn, never from
  // a scaled copy, and so redrawn whole wherever a part touches it.
  void standInCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod);

  const std::vector<DrawCommand>& commands() const { return commands_; }
  // How many triangle lists were cut or split for the software rasteriser, over all frames.
  long fittedTriangleLists() const { return fitted_; }
  // How many stepped copies were written into the output in place (see ScaledBlend.h), over
  // all replays.
  long copiesBlendedInPlace() const { return blendedInPlace_; }
  // How many triangle lists their bounds alone could not show to fit, so that each triangle was
  // checked, over all frames.
  long triangleListsCheckedOneByOne() const { return checkedOneByOne_; }
  int outputWidth() const { return width_; }
  int outputHeight() const { return height_; }

  // Draws the list's commands up to `end`: the whole output, or only `region` (cleared first,
  // and every command drawn under it). Scaled software copies come from `scaled`. On the
  // software renderer it starts from the topmost command that sets every pixel of the region
  // by itself, since nothing drawn before that one shows.
  void replay(SDL_Renderer* renderer, const SDL_Rect* region, SDL_Color clear, ScaledCopies& scaled,
              const ReplayBase& base = {}, std::size_t end = SIZE_MAX) const;

 private:
  // The pixels an extent may touch (a pixel of slack on each side), cut to the clip and the
  // output; false when none.
  bool touched(float xMin, float yMin, float xMax, float yMax, SDL_Rect& pixels) const;
  bool finish(DrawCommand& cmd, float xMin, float yMin, float xMax, float yMax);
  // Whether, on the software renderer, the command alone sets every pixel of `area`, whatever
  // lay there: an opaque rectangle over all of it, or a copy of opaque texels one to one that
  // replace what lies under them, within its clip.
  bool setsAllOf(const DrawCommand& cmd, const SDL_Rect& area) const;
  void addCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color mod,
               bool standIn);
  void add(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
           const std::vector<int>& indices);

  int width_ = 0;
  int height_ = 0;
  bool software_ = false;
  ScaledCopies* scaled_ = nullptr;
  std::optional<SDL_Rect> clip_;
  std::vector<DrawCommand> commands_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<SDL_Vertex> fitVertices_;  // scratch for triangles being fitted
  std::vector<int> fitIndices_;
  long fitted_ = 0;
  mutable long blendedInPlace_ = 0;
  long checkedOneByOne_ = 0;
};

}  // namespace eng
