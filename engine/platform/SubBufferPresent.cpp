/*
 * Checks whether a window's back buffer can be shown by copying rectangles, and does that copying.
 * make returns null at the first condition that fails; otherwise the object borrows the window,
 * renderer and display that present then uses, so they must outlive it.
 */
#include "engine/platform/SubBufferPresent.h"

#include <SDL_syswm.h>  // with SDL's X11 driver, also Xlib

#include <cstring>
#include <string>

namespace eng {

std::unique_ptr<SubBufferPresent> SubBufferPresent::make(SDL_Window* window,
                                                         SDL_Renderer* renderer) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(PENNYRISE_HAS_XLIB)
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
      std::strcmp(info.name, "opengl") != 0) {
    return nullptr;
  }
  SDL_SysWMinfo wm;
  // SDL reads this version to know the struct's layout, so it is set before the call.
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  // glXGetProcAddress names any function, supported or not: the extension string decides.
  using QueryExtensions = const char* (*)(Display*, int);
  auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (query == nullptr || copy == nullptr) return nullptr;
  Display* display = wm.info.x11.display;
  const char* extensions = query(display, DefaultScreen(display));
  if (extensions == nullptr) return nullptr;
  // The added spaces let the search match a whole name, even first or last in the list, and not
  // part of a longer one.
  const std::string list = std::string(" ") + extensions + " ";
  if (list.find(" GLX_MESA_copy_sub_buffer ") == std::string::npos) return nullptr;
  return std::make_unique<SubBufferPresent>(window, renderer, display, wm.info.x11.window, copy);
#else
  (void)window;
  (void)renderer;
  return nullptr;
#endif
}

void SubBufferPresent::present(const std::vector<SDL_Rect>* parts) const {
  // SDL batches draw calls; unflushed ones would be missing from the copied pixels.
  SDL_RenderFlush(renderer_);
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  // OpenGL counts rows from the bottom.
  auto copy = [&](const SDL_Rect& r) {
    // With height 600, a part at y 100 and 50 high starts at row 450.
    copy_(display_, drawable_, r.x, height - (r.y + r.h), r.w, r.h);
  };
  if (parts == nullptr) {
    copy({0, 0, width, height});
    return;
  }
  // An empty list copies nothing, so the window stays as it is.
  for (const SDL_Rect& part : *parts) copy(part);
}

}  // namespace eng
