/*
 * Builds one variable's picture and its two labels from a layout entry, then keeps them in step
 * with run data, zoom and language. Construction places the group, makes the picture, hangs the
 * labels at equal distances above and below it and ends in the default look. After that,
 * updateVisual finds a number in the run data and passes it to showValue, which resizes the
 * picture and rewrites the value label. The size factor and the flip flags are shared by the value
 * and default looks, so both must apply them in the same way.
 */
#include "app/workspace/variableVisual.h"

#include <algorithm>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "app/workspace/diagramNumberFormat.h"
#include "app/workspace/layoutEntry.h"
#include "app/workspace/pictureScale.h"

namespace app {

namespace {

// A linear fade that ends at the threshold: with a threshold of 2 the picture is invisible up to
// 1.7, half visible at 1.85 and opaque from 2 on.
float pictureAlpha(float s, float threshold) {
  return std::clamp((s - (threshold - 0.3f)) / 0.3f, 0.0f, 1.0f);
}

// The same fade over a shorter span, so at equal thresholds a label starts to appear later than
// the picture: with 2, only above 1.9.
float labelAlpha(float s, float threshold) {
  return std::clamp((s - (threshold - 0.1f)) / 0.1f, 0.0f, 1.0f);
}

// A label of the visual and its pill behind it, at (0, y) of the visual.
std::shared_ptr<eng::TextObject> makeLabel(appContext& ctx, eng::Group* visual,
                                           std::shared_ptr<eng::RoundedRectShape>& pill,
                                           const std::string& text, float y, float fontSize,
                                           float scale, const std::string& name) {
  // The pill joins the group ahead of the label so that it lies beneath it. Its size stays zero
  // until the text has been measured.
  pill = eng::RoundedRectShape::create(visual, 0, y, 0, 0, 0);
  pill->name = name + ".bkg";
  eng::TextOptions options;
  options.text = text;
  options.y = y;
  options.font = kRoboto;
  options.fontSize = fontSize;
  options.align = eng::TextAlign::Centre;
  auto label = eng::TextObject::create(visual, options);
  label->setScale(scale);
  label->setFillColor({0, 0, 0, 1});
  label->name = name;
  // The measured size leaves out the label's own scale, so it is applied here: a text of 100 by 40
  // at scale 0.5 gets a pill of 60 by 20 with a corner radius of 10.
  const float h = label->height() * scale;
  pill->setSize(1.2f * label->width() * scale, h);
  pill->cornerRadius = h / 2;
  ctx.fields.of(*label).bkg = pill;
  return label;
}

}  // namespace

std::shared_ptr<variableVisual> variableVisual::create(appContext& ctx, eng::Group* diagram,
                                                       nlohmann::json& entry) {
  namespace le = layoutEntry;
  auto v = std::make_shared<variableVisual>();
  diagram->insert(v);
  // A pointer into the layout, not a copy: the layout editor writes its changes through it, and
  // they reach the saved file that way.
  v->imageData = &entry;
  v->visualKey = le::text(entry, "visualKey");
  v->name = v->visualKey;
  v->variableKey = le::text(entry, "variableKey");
  v->groupName = le::text(entry, "groupName");
  v->minCalibrationValue = le::number(entry, "minCalibrationValue");
  v->maxCalibrationValue = le::number(entry, "maxCalibrationValue");
  v->refScale = le::number(entry, "refScale", 1);
  v->xFlip = le::flag(entry, "xFlip");
  v->yFlip = le::flag(entry, "yFlip");
  v->imageZoomThreshold = le::number(entry, "imageZoomThreshold", 2);
  v->titleZoomThreshold = le::number(entry, "titleZoomThreshold", 2);
  v->valueZoomThreshold = le::number(entry, "valueZoomThreshold", 2);
  v->drawnInFront = le::flag(entry, "toFront");
  v->k_ = static_cast<float>(ctx.scaleManager.scaleFactor);
  // Both offsets are fractions of the width, the vertical one too: with W at 800, an xF of 0.25
  // gives x = 200. The editor's moveSelected divides by the same W when it writes them back.
  v->x = ctx.W * le::number(entry, "xF", 0);
  v->y = ctx.W * le::number(entry, "yF", 0);
  v->setScale(v->refScale);

  v->image = ctx.frameImage(v.get(), kModelVisualsAtlas, le::text(entry, "imageKey"));
  v->image->name = v->visualKey + ".image";
  v->image->rotation = le::number(entry, "rotation", 0);
  if (auto tint = le::colour(entry, "color")) v->image->setFillColor(*tint);
  if (auto anchor = le::number(entry, "xAnchor")) v->image->anchorX = static_cast<float>(*anchor);
  v->ctx_ = &ctx;
  // The entry's own wording is kept because layoutText compares it with the English catalogue
  // again at each change of language.
  v->layoutTitle_ = le::text(entry, "title");
  v->layoutCardTitle_ = le::text(entry, "titleText");
  v->layoutEquation_ = le::text(entry, "eqnText");
  v->layoutInfo_ = le::text(entry, "infoText");
  v->onTapInfo = {layoutText(ctx, v->visualKey, "titleText", v->layoutCardTitle_),
                  layoutText(ctx, v->visualKey, "eqnText", v->layoutEquation_),
                  layoutText(ctx, v->visualKey, "infoText", v->layoutInfo_),
                  le::flag(entry, "isTableFn"),
                  le::text(entry, "plotImageKey"),
                  v->visualKey};

  const float fontSize = le::number(entry, "fontSize", ctx.W * 0.1f);
  const float labelScale = le::number(entry, "fontScale", 1) * 0.5f;
  // With a picture 200 wide, a distFactor of 0.6 and k_ at 1, the title sits at -120 and the value
  // at 120. An entry without distFactor puts both on the centre.
  const float d = v->image->width() * le::number(entry, "distFactor", 0) * v->k_;
  v->titleText =
      makeLabel(ctx, v.get(), v->titleBkg, layoutText(ctx, v->visualKey, "title", v->layoutTitle_),
                -d, fontSize, labelScale, v->visualKey + ".titleText");
  // The placeholder text gives the pill its height and radius; showValue later adjusts only the
  // width.
  v->valueText = makeLabel(ctx, v.get(), v->valueBkg, "000", d, fontSize, labelScale,
                           v->visualKey + ".valueText");
  v->showDefaults();
  return v;
}

void variableVisual::updateAlpha(float s) {
  image->alpha = pictureAlpha(s, imageZoomThreshold);
  titleText->alpha = titleBkg->alpha = labelAlpha(s, titleZoomThreshold);
  valueText->alpha = valueBkg->alpha = labelAlpha(s, valueZoomThreshold);
}

void variableVisual::updateVisual(const std::string& what) {
  if (what == "defaults") {
    showDefaults();
    return;
  }
  // With no run data, an unknown record or a variable absent from it, the visual keeps what it
  // showed last.
  if (runData == nullptr) return;
  auto record = runData->find(what);
  if (record == runData->end()) return;
  auto value = record->second.find(variableKey);
  if (value == record->second.end()) return;
  showValue(value->second);
}

void variableVisual::showValue(double v) {
  const auto s =
      static_cast<float>(pictureScale(v, baselineMinValue, baselineMaxValue, k_, refScale));
  // Each value overwrites the scale, so the flip, which is just a negative sign, has to be put
  // back every time.
  image->xScale = xFlip ? -s : s;
  image->yScale = yFlip ? -s : s;
  const std::string shown = diagramNumberFormat(v);
  valueText->setText(ctx_ != nullptr ? ctx_->number(shown) : shown);
  // Measured after the new text is set, since the width changes with the digits.
  valueBkg->setWidth(1.2f * valueText->width() * valueText->xScale);
  // Brings back a label that showDefaults or toggleLabels hid earlier.
  toggleValueLabel(true);
}

void variableVisual::showDefaults() {
  image->xScale = xFlip ? -k_ : k_;
  image->yScale = yFlip ? -k_ : k_;
  toggleValueLabel(false);
}

void variableVisual::applyLanguage() {
  if (ctx_ == nullptr) return;
  titleText->setText(layoutText(*ctx_, visualKey, "title", layoutTitle_));
  // A translated title can differ in width and height, so both sides of the pill are measured
  // again once the text is in place.
  const float h = titleText->height() * titleText->yScale;
  titleBkg->setSize(1.2f * titleText->width() * titleText->xScale, h);
  onTapInfo.titleText = layoutText(*ctx_, visualKey, "titleText", layoutCardTitle_);
  onTapInfo.eqnText = layoutText(*ctx_, visualKey, "eqnText", layoutEquation_);
  onTapInfo.infoText = layoutText(*ctx_, visualKey, "infoText", layoutInfo_);
}

std::string layoutText(const appContext& ctx, const std::string& visualKey,
                       const std::string& field, const std::string& written) {
  const std::string id = "layout." + visualKey + "." + field;
  if (!ctx.texts.isEnglishText(id, written)) return written;
  return ctx.text(id);
}

void variableVisual::toggleLabels(bool on) {
  toggleTitleLabel(on);
  toggleValueLabel(on);
}

void variableVisual::toggleTitleLabel(bool on) { titleText->isVisible = titleBkg->isVisible = on; }

void variableVisual::toggleValueLabel(bool on) { valueText->isVisible = valueBkg->isVisible = on; }

}  // namespace app
