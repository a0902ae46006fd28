#pragma once
// Collects triangles that share one texture (or none) and sends them to SDL in one
// SDL_RenderGeometry call, when the texture changes or the frame asks for it.
#include <SDL.h>

#include <vector>

namespace eng {

class TriangleBatch {
 public:
  explicit TriangleBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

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
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace eng
