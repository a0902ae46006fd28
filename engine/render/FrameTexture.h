#pragma once
// The frame kept in a texture of the output's size, for renderers whose output does not keep
// its pixels from one present to the next (OpenGL, OpenGL ES, WebGL: the back buffer is
// undefined after a swap). The frame is drawn into the texture, only where something changed,
// and the texture is then copied whole to the output, which costs one textured rectangle.
// Renderers without render targets cannot keep one: they redraw every frame whole.
#include <SDL.h>

#include <vector>

namespace eng {

class FrameTexture {
 public:
  FrameTexture() = default;
  ~FrameTexture() { drop(); }
  FrameTexture(const FrameTexture&) = delete;
  FrameTexture& operator=(const FrameTexture&) = delete;

  // Whether the renderer can draw into textures at all.
  static bool supported(SDL_Renderer* renderer);

  // Makes the texture the render target, made anew at w x h when it has another size. False
  // when it cannot be (the output is then drawn to directly); `fresh` tells whether its pixels
  // are new, so the frame must be drawn whole.
  bool bind(SDL_Renderer* renderer, int w, int h, bool& fresh);
  // Puts back the render target bind() found and copies the texture onto it: whole, or only
  // the parts given (where the target still holds the rest).
  void show(SDL_Renderer* renderer, const std::vector<SDL_Rect>* parts = nullptr);
  void drop();

 private:
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* previous_ = nullptr;  // the target bind() found
  int width_ = 0;
  int height_ = 0;
};

}  // namespace eng
