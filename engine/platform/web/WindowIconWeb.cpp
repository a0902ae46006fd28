#include "engine/platform/WindowIcon.h"

namespace eng {

// A page has no window icon: the browser's tab shows the site's own. Nothing is read.
SDL_Surface* loadIconSurface(const std::filesystem::path& /*file*/, int /*maxSide*/) {
  return nullptr;
}

bool setWindowIconFromFile(SDL_Window* /*window*/, const std::filesystem::path& /*file*/) {
  return true;
}

}  // namespace eng
