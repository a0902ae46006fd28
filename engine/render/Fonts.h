#pragma once
// Process-wide cache of opened fonts by (font name, pixel size). Fonts are shared by every
// renderer and by text measurement; they stay open until the process ends.
#include <SDL_ttf.h>

#include <string>

namespace eng {

// The font at a whole pixel size, or nullptr when its file is missing or unreadable (logged
// once per font name).
TTF_Font* openFont(const std::string& fontName, int pixelSize);

}  // namespace eng
