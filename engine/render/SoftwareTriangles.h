#pragma once
// Triangles that SDL's software renderer can rasterise without overflowing. It works in 32-bit
// integers: vertices on whole pixels times two, edge functions as products of two such
// coordinates, and the texel of a pixel from the product of a vertex's texel coordinate and
// twice the triangle's area in those units. A textured triangle whose area in pixels times its
// texel coordinate passes about 2.7e8 (a turned atlas frame zoomed to a few times its size),
// or one reaching some ten thousand pixels past the output, wraps around: it then reads texels
// far outside its texture (a crash when that memory is not mapped) or fills pixels outside
// itself. So before such triangles reach SDL, those that touch no pixel are dropped, those
// that reach well past the output are cut to it, and those still too large are split in two
// along their longest edge until every piece fits.
#include <SDL.h>

#include <vector>

namespace eng {

// The texture's size in texels (0 x 0 for coloured triangles) and the output's in pixels.
struct SoftwareTarget {
  int textureWidth = 0;
  int textureHeight = 0;
  int outputWidth = 0;
  int outputHeight = 0;
};

// Whether SDL's software rasteriser computes every triangle it draws of these within 32 bits
// on this target. It skips triangles of no area, and draws two that make up an axis-aligned
// rectangle of one colour as a rectangle, which is safe at any size.
bool fitsSoftwareRasteriser(const std::vector<SDL_Vertex>& vertices,
                            const std::vector<int>& indices, const SoftwareTarget& target);

// The two ways fitsSoftwareRasteriser answers. By bounds: true when the vertices' box, the
// output's size and the texture's show that no product SDL forms can leave 32 bits, whatever the
// triangles' shapes; one pass over the vertices, so a frame's batches cost next to nothing.
// False says nothing either way. Triangle by triangle: the exact answer, as SDL computes each.
bool fitByBounds(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                 const SoftwareTarget& target);
bool everyBlittedTriangleFits(const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices, const SoftwareTarget& target);

// Rewrites the triangles so that SDL draws every one within 32 bits, covering on the output
// what they covered (to the whole pixels and texels SDL rounds new vertices to). Unchanged,
// and nothing allocated, when they already fit.
void fitToSoftwareRasteriser(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices,
                             const SoftwareTarget& target);

}  // namespace eng
