#include "engine/render/TextWrapping.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace eng {

namespace {

float measure(TTF_Font* font, const std::string& s) {
  int w = 0;
  int h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

// Byte length of the UTF-8 sequence starting with this byte.
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Appends the lines of one paragraph (no newlines in it), wrapped at wrapWidth.
void wrapParagraph(TTF_Font* font, const std::string& para, float wrapWidth,
                   std::vector<std::string>& out) {
  if (wrapWidth <= 0 || measure(font, para) <= wrapWidth) {
    out.push_back(para);
    return;
  }
  std::string line;
  size_t i = 0;
  while (i < para.size()) {
    // The next word with the spaces before it.
    size_t j = i;
    while (j < para.size() && para[j] == ' ') ++j;
    while (j < para.size() && para[j] != ' ') ++j;
    std::string candidate = line + para.substr(i, j - i);
    if (line.empty() || measure(font, candidate) <= wrapWidth) {
      line = std::move(candidate);
    } else {
      out.push_back(line);
      size_t start = i;
      while (start < j && para[start] == ' ') ++start;  // spaces at a break are dropped
      line = para.substr(start, j - start);
    }
    // A word wider than the whole line is split between characters.
    while (measure(font, line) > wrapWidth && line.size() > 1) {
      size_t cut = 0;
      size_t next = 0;
      while (next < line.size()) {
        const size_t len = utf8Length(static_cast<unsigned char>(line[next]));
        if (cut > 0 && measure(font, line.substr(0, next + len)) > wrapWidth) break;
        cut = next + len;
        next = cut;
      }
      if (cut >= line.size()) break;
      out.push_back(line.substr(0, cut));
      line.erase(0, cut);
    }
    i = j;
  }
  out.push_back(line);
}

}  // namespace

TextLayout layoutWithFont(TTF_Font* font, const std::string& text, float wrapWidth) {
  TextLayout layout;
  if (font == nullptr) return layout;
  layout.fontFound = true;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    wrapParagraph(font,
                  text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                  wrapWidth, layout.lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  layout.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
  for (const std::string& line : layout.lines) {
    layout.lineWidths.push_back(measure(font, line));
    layout.width = std::max(layout.width, layout.lineWidths.back());
  }
  layout.height = layout.lineHeight * static_cast<float>(layout.lines.size());
  return layout;
}

}  // namespace eng
