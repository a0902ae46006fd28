#pragma once
// A text in a font at a size in content units, optionally wrapped at a width and aligned in
// it. The text measures itself when it is made and whenever its content, font, size or
// wrapping changes; width() is the wrap width when there is one, else the widest line.
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/Measurer.h"

namespace eng {

enum class TextAlign { Left, Centre, Right };

struct TextOptions {
  std::string text;
  float x = 0;
  float y = 0;
  std::string font;  // a font name, or kSystemFont
  float fontSize = 20;
  float wrapWidth = 0;  // 0: one line per newline, no wrapping
  TextAlign align = TextAlign::Left;
};

class TextObject : public DisplayObject {
 public:
  static std::shared_ptr<TextObject> create(Group* parent, const TextOptions& options);
  static std::shared_ptr<TextObject> create(Group* parent, const std::string& text, float x,
                                            float y, const std::string& font, float fontSize);
  ObjectKind kind() const override { return ObjectKind::Text; }

  Color fillColor{1, 1, 1, 1};
  void setFillColor(Color c) { fillColor = c; }

  const std::string& text() const { return text_; }
  const std::string& font() const { return font_; }
  float fontSize() const { return fontSize_; }
  float wrapWidth() const { return wrapWidth_; }
  TextAlign align() const { return align_; }
  void setText(const std::string& text);
  void setFont(const std::string& font);
  void setFontSize(float size);
  void setWrapWidth(float wrapWidth);
  void setAlign(TextAlign align);

  float width() const override { return wrapWidth_ > 0 ? wrapWidth_ : layout_.width; }
  float height() const override { return layout_.height; }
  const TextLayout& layout() const { return layout_; }
  // Changes whenever the text must be rasterised again.
  unsigned revision() const { return revision_; }

 private:
  void relayout();
  void relayout(const Group* parent);
  std::string text_;
  std::string font_;
  float fontSize_ = 20;
  float wrapWidth_ = 0;
  TextAlign align_ = TextAlign::Left;
  TextLayout layout_;
  unsigned revision_ = 0;
};

}  // namespace eng
