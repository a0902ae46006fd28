/*
 * Keeps a text's layout in step with its content, font, size and wrap width. A setter returns
 * early on an unchanged value; otherwise it stores the new one and calls relayout, which measures
 * again and raises revision_.
 */
#include "engine/display/TextObject.h"

namespace eng {

std::shared_ptr<TextObject> TextObject::create(Group* parent, const TextOptions& options) {
  auto t = std::make_shared<TextObject>();
  t->x = options.x;
  t->y = options.y;
  t->text_ = options.text;
  t->font_ = options.font;
  t->fontSize_ = options.fontSize > 0 ? options.fontSize : 1;
  t->wrapWidth_ = options.wrapWidth > 0 ? options.wrapWidth : 0;
  t->align_ = options.align;
  // The text has no parent yet, so the measurer is sought through the one it is about to get.
  t->relayout(parent);
  if (parent != nullptr) parent->insertObject(t);
  return t;
}

std::shared_ptr<TextObject> TextObject::create(Group* parent, const std::string& text, float x,
                                               float y, const std::string& font, float fontSize) {
  TextOptions o;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = fontSize;
  return create(parent, o);
}

void TextObject::relayout(const Group* parent) {
  Measurer* m = measurerFor(parent);
  layout_ = m != nullptr ? m->layoutText(text_, font_, fontSize_, wrapWidth_) : TextLayout{};
  ++revision_;
}

void TextObject::relayout() { relayout(this->parent()); }

void TextObject::setText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void TextObject::setFont(const std::string& font) {
  if (font == font_) return;
  font_ = font;
  relayout();
}

void TextObject::setFontSize(float size) {
  // Clamped before the comparison, so -5 on a text already at size 1 costs no new layout.
  if (size <= 0) size = 1;
  if (size == fontSize_) return;
  fontSize_ = size;
  relayout();
}

void TextObject::setWrapWidth(float wrapWidth) {
  if (wrapWidth < 0) wrapWidth = 0;
  if (wrapWidth == wrapWidth_) return;
  wrapWidth_ = wrapWidth;
  relayout();
}

void TextObject::setAlign(TextAlign align) {
  if (align == align_) return;
  align_ = align;
  // Alignment is not an input of layoutText, so the layout stands and only the revision moves on.
  ++revision_;
}

}  // namespace eng
