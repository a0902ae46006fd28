#pragma once
// How the display tree sizes texts and images as they are made, without knowing fonts or image
// files: a measurer that the renderer side implements. An engine's stage carries that engine's
// measurer; objects made outside any tree use the measurer in scope on this thread (an engine
// keeps its own in scope while it lives).
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Group;

// The font name that stands for the system's sans font.
inline constexpr const char* kSystemFont = "system";

struct TextLayout {
  std::vector<std::string> lines;  // explicit newlines and, with a wrap width, word wrapping
  std::vector<float> lineWidths;   // each line's drawn width
  float width = 0;                 // widest line
  float height = 0;                // lines x line height (one line for an empty text)
  float lineHeight = 0;
  bool fontFound = false;
};

struct ImageSize {
  int width = 0;
  int height = 0;
};

class Measurer {
 public:
  virtual ~Measurer() = default;
  // Lays the text out with the font at `size` units (rounded to whole units, at least 1).
  // wrapWidth <= 0 means no wrapping; a word longer than the wrap width is broken between
  // characters. A font that cannot be found measures as zero.
  virtual TextLayout layoutText(const std::string& text, const std::string& font, float size,
                                float wrapWidth) = 0;
  // The pixel size of an image file; empty when it cannot be read.
  virtual std::optional<ImageSize> imageSize(const std::string& file) = 0;
};

// The measurer for an object made under `parent`: the one of parent's tree, else the one in
// scope on this thread, else none (texts and images then measure as empty).
Measurer* measurerFor(const Group* parent);

// Puts a measurer in scope on this thread while the scope lives. Scopes may end in any order;
// the newest one still alive is in force.
class MeasurerScope {
 public:
  explicit MeasurerScope(Measurer* measurer);
  ~MeasurerScope();
  MeasurerScope(const MeasurerScope&) = delete;
  MeasurerScope& operator=(const MeasurerScope&) = delete;

 private:
  Measurer* measurer_;
};

}  // namespace eng
