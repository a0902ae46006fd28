#pragma once
// Collects triangles that share one texture (or none) and writes them to the frame's draw list
// as one command, when the texture changes or the frame asks for it.
#include <SDL.h>

#include <vector>

#include "engine/render/DrawList.h"

namespace eng {

class TriangleBatch {
 public:
  explicit TriangleBatch(DrawList& list) : list_(list) {}

  // Flushes first when the texture differs from the one collected so far.
  void useTexture(SDL_Texture* texture);
  SDL_Texture* texture() const { return texture_; }
  // Draws what was collected.
  void flush();
  // Forgets what was collected without drawing it, and the texture with it.
  void discard();

  int addVertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv = {0, 0});
  void addTriangle(int a, int b, int c);
  void addQuad(int a, int b, int c, int d);  // a-b-c-d around the quad

  std::vector<SDL_Vertex>& vertices() { return vertices_; }
  std::vector<int>& indices() { return indices_; }
  bool empty() const { return indices_.empty(); }

 private:
  DrawList& list_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace eng
