/*
 * Gathers vertices and indices until the texture changes or a caller flushes. An index from
 * addVertex holds only until the next flush or discard, which start the numbering at 0 again.
 */
#include "engine/render/Batch.h"

namespace eng {

void TriangleBatch::useTexture(SDL_Texture* texture) {
  if (texture != texture_) {
    // Flushed before the switch, because flush draws with texture_.
    flush();
    texture_ = texture;
  }
}

void TriangleBatch::flush() {
  if (!indices_.empty()) list_.triangles(texture_, vertices_, indices_);
  vertices_.clear();
  indices_.clear();
}

void TriangleBatch::discard() {
  vertices_.clear();
  indices_.clear();
  texture_ = nullptr;
}

int TriangleBatch::addVertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv) {
  vertices_.push_back({p, c, uv});
  return static_cast<int>(vertices_.size()) - 1;
}

void TriangleBatch::addTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void TriangleBatch::addQuad(int a, int b, int c, int d) {
  // Split along a-c: corners 0, 1, 2, 3 give 0-1-2 and 0-2-3.
  addTriangle(a, b, c);
  addTriangle(a, c, d);
}

}  // namespace eng
