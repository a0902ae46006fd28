#pragma once
// Breaking a text into lines at a wrap width and measuring them with a font.
#include <SDL_ttf.h>

#include <string>

#include "engine/display/Measurer.h"

namespace eng {

// The layout of `text` in `font` (see Measurer::layoutText).
TextLayout layoutWithFont(TTF_Font* font, const std::string& text, float wrapWidth);

}  // namespace eng
