#pragma once
// Breaking a text into lines and measuring it with its font (SDL_ttf underneath; this header
// is SDL-free so the display tree can measure texts as they are made).
#include <string>
#include <vector>

namespace eng {

struct TextLayout {
  std::vector<std::string> lines;  // explicit newlines and, with a wrap width, word wrapping
  std::vector<float> lineWidths;   // each line's drawn width
  float width = 0;                 // widest line
  float height = 0;                // lines x line height (one line for an empty text)
  float lineHeight = 0;
  bool fontFound = false;
};

// Lays the text out with the font at `size` units (rounded to whole units, at least 1).
// wrapWidth <= 0 means no wrapping; a word longer than the wrap width is broken between
// characters. A font that cannot be found measures as zero.
TextLayout layoutText(const std::string& text, const std::string& fontName, float size,
                      float wrapWidth);

}  // namespace eng
