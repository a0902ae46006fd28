/*
 * Draws backgrounds and underlines for a text from its current place and size, as separate shapes
 * beside it in its group. Each shape is also recorded in the text's entry of the field store,
 * which is how resetUnderline and the screens find it later. The shapes don't follow the text:
 * after a change of wording, an underline has to be refitted by a call.
 */
#include "app/shell/textModule.h"

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"

namespace app {

namespace {

// Puts the decoration into the text's group and the text in front of it.
void placeBehind(eng::TextObject& text, const std::shared_ptr<eng::DisplayObject>& decoration) {
  // Bringing the text forward after the insertion keeps it above the decoration, and also above
  // its other siblings. A text without a parent gets no drawn decoration, though the caller still
  // records the shape.
  if (eng::Group* parent = text.parent()) {
    parent->insertObject(decoration);
    text.toFront();
  }
}

}  // namespace

textModule::textModule(appFieldStore& fields, float contentW, float aspectCorrection)
    : fields_(fields), w_(contentW), c_(aspectCorrection) {}

void textModule::addBkg(eng::TextObject& text, std::optional<float> width,
                        std::optional<float> height) {
  // With W = 1000 and c = 1, m is 20: a centred text of 300 x 40 gets a box of 320 x 60, which is
  // 10 more on each side.
  const float m = 0.02f * w_ * c_;
  auto bkg =
      eng::RoundedRectShape::create(nullptr, text.x, text.y, width.value_or(text.width()) + m,
                                    height.value_or(text.height()) + m, m);
  bkg->setFillColor({1, 1, 1, 1});
  bkg->rotation = text.rotation;
  bkg->anchorX = text.anchorX;
  bkg->anchorY = text.anchorY;
  bkg->name = text.name.empty() ? "bkg" : text.name + ".bkg";
  fields_.of(text).bkg = bkg;
  placeBehind(text, bkg);
}

void textModule::underline(eng::TextObject& text, eng::Color colour, std::optional<float> thickness,
                           float distFactor) {
  // For a text at y = 200 that is 40 high, the default factor 0.7 puts the line at 200 + 28 = 228.
  auto line = eng::RectShape::create(nullptr, text.x, text.y + text.height() * distFactor,
                                     text.width(), thickness.value_or(0.01f * w_ * c_));
  line->setFillColor(colour);
  line->name = text.name.empty() ? "underline" : text.name + ".underline";
  appFields& f = fields_.of(text);
  // The factor is kept beside the line because resetUnderline needs it to work out the new y from
  // a changed text height.
  f.distFactor = distFactor;
  f.underline = line;
  placeBehind(text, line);
}

void textModule::resetUnderline(eng::TextObject& text) {
  const appFields* f = fields_.find(text);
  if (f == nullptr || !f->underline || !f->distFactor) return;
  f->underline->y = text.y + text.height() * *f->distFactor;
  f->underline->setWidth(text.width());
}

void textModule::addCoolUnderline(eng::TextObject& text, float split, eng::Color left,
                                  eng::Color right, std::optional<float> thickness,
                                  float distFactor) {
  const float y = text.y + text.height() * distFactor;
  // This is the left edge of a text centred on x. For x = 500, width 200 and split 0.25 it is 400:
  // the left segment covers 400 to 450 and the right one 450 to 600.
  const float start = text.x - text.width() / 2;
  const float h = thickness.value_or(0.01f * w_);
  const float leftWidth = text.width() * split;
  // Both segments are placed by their left edges: the right one starts exactly where the left
  // one ends, and its width is the remainder, so the two add up to the text's width.
  auto seg1 = eng::RectShape::create(nullptr, start, y, leftWidth, h);
  seg1->anchorX = 0;
  seg1->setFillColor(left);
  auto seg2 = eng::RectShape::create(nullptr, start + leftWidth, y, text.width() - leftWidth, h);
  seg2->anchorX = 0;
  seg2->setFillColor(right);
  const std::string base = text.name.empty() ? "" : text.name + ".";
  seg1->name = base + "coolUnderline1";
  seg2->name = base + "coolUnderline2";
  appFields& f = fields_.of(text);
  f.coolUnderline1 = seg1;
  f.coolUnderline2 = seg2;
  placeBehind(text, seg2);
  placeBehind(text, seg1);
}

}  // namespace app
