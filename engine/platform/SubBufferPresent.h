#pragma once
// Shows only the parts of an OpenGL window that changed, where Mesa's OpenGL draws on the CPU
// under X11 (llvmpipe, softpipe: an X server without direct rendering, or OpenGL forced there).
// GLX_MESA_copy_sub_buffer copies rectangles of the back buffer onto the window and leaves the
// back buffer as it was, so the back buffer keeps the frame from one present to the next and
// a frame copies onto it, and then onto the window, only the parts it redrew. A swap would hand
// over every pixel and leave the back buffer undefined, so the whole frame would have to be
// copied onto it again: on a CPU rasteriser that copy costs more than the rest of the frame.
// On a graphics card that copy costs next to nothing and the swap keeps to the display's beat,
// so there it is not used.
#include <SDL.h>

#include <memory>
#include <vector>

namespace eng {

class SubBufferPresent {
 public:
  // Null unless the window's renderer is OpenGL (its context current) on an X server whose GLX
  // has GLX_MESA_copy_sub_buffer.
  static std::unique_ptr<SubBufferPresent> make(SDL_Window* window, SDL_Renderer* renderer);

  // Copies the parts of the back buffer (pixels, from the top left; null: all of it) onto the
  // window, once what the renderer was given is drawn.
  void present(const std::vector<SDL_Rect>* parts) const;

  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width,
                                 int height);
  SubBufferPresent(SDL_Window* window, SDL_Renderer* renderer, void* display,
                   unsigned long drawable, CopySubBuffer copy)
      : window_(window), renderer_(renderer), display_(display), drawable_(drawable), copy_(copy) {}

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  void* display_;           // the X display (Display*)
  unsigned long drawable_;  // the X window
  CopySubBuffer copy_;
};

}  // namespace eng
