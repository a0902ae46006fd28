// The slider panel `sliderPanel`: a dim backdrop, a white panel holding the list
// `sliderTableView` of the model's four inputs, the tick button that closes the panel and
// applies the values, and "RESET", which puts the defaults back into the panel.
//
// Tree names of a row carry the variable key and a "slider" part (`salary.sliderRow`,
// `salary.slider`, `salary.sliderValueText`, ...), apart from the diagram's `salary.valueText`.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "app/workspace/diagramNumberFormat.h"
#include "app/workspace/formatSliderValue.h"
#include "app/workspace/simController.h"
#include "engine/base/Log.h"

namespace app {

namespace {

// Used for both opening and closing; an instant call passes 0 instead.
constexpr double kPanelFadeMs = 500;

// The position is in the row's own coordinates, and the row is the parent of the text. Callers may
// still change the anchor, as the title does to start at its x.
std::shared_ptr<eng::TextObject> rowText(eng::Group& row, const std::string& text, float x, float y,
                                         float size, eng::Color colour) {
  auto t = eng::TextObject::create(&row, text, x, y, kRoboto, size);
  t->setFillColor(colour);
  return t;
}

}  // namespace

// Built once, on the first call. The order is the order on screen, since a table row's index is
// looked up here directly. Each `variableKey` has to match a key in `newValues`, and the minimum
// and maximum must differ because `drawSliderRow` divides by their distance. The last row alone
// sets `noLine`, as nothing follows it to be divided from.
const std::vector<sliderRow>& simControllerModule::sliderRows() {
  static const std::vector<sliderRow> rows = {
      {"slider.annualRaise", "annualRaise", 0, 15, "unit.percentPerYear", "percentage", 0.8f,
       eng::Color{235 / 255.f, 128 / 255.f, 40 / 255.f, 1}, "A", false},
      {"slider.annualInflation", "annualInflation", 0, 15, "unit.percentPerYear", "percentage",
       0.8f, eng::Color{42 / 255.f, 133 / 255.f, 250 / 255.f, 1}, "A", false},
      {"slider.salary", "salary", 0, 100000, "unit.dollars", "SalaryImage", 0.9f, std::nullopt, "A",
       false},
      {"slider.price", "price", 0, 100000, "unit.dollars", "Price", 0.9f, std::nullopt, "A", true},
  };
  return rows;
}

// Children are created from back to front: backdrop, white box, list, tick, reset text. Changing
// that order changes what covers what, and so which object is touched first.
void simControllerModule::buildSliderPanel() {
  const float W = ctx_.W;
  const float H = ctx_.H;
  const float c = ctx_.ARCorrection();

  sliderPanel = eng::Group::create(&ctx_.engine.stage());
  sliderPanel->name = "sliderPanel";

  // The backdrop keeps every control behind the panel from reacting.
  auto backdrop = eng::RectShape::create(sliderPanel.get(), W / 2, H / 2, W, H);
  backdrop->name = "sliderBackdrop";
  backdrop->setFillColor({0, 0, 0, 0.85f});
  backdrop->addTouchListener([](eng::TouchEvent&) { return true; });
  backdrop->addTapListener([](eng::TapEvent&) { return true; });

  const float panelW = 0.9f * W;
  const float panelH = 1.2f * W * c;
  auto panel =
      eng::RoundedRectShape::create(sliderPanel.get(), W / 2, H / 2, panelW, panelH, 0.03f * W);
  panel->name = "sliderPanelBox";
  panel->setFillColor({1, 1, 1, 1});
  panel->setStrokeColor({0, 0, 0, 1});
  panel->strokeWidth = 0.004f * W;

  eng::TableViewOptions list;
  list.width = 0.92f * panelW;
  list.height = 0.96f * panelH;
  list.left = W / 2 - list.width / 2;
  list.top = H / 2 - list.height / 2;
  list.hideBackground = true;
  list.hideScrollBar = true;
  list.isBounceEnabled = !ctx_.isChromeBuild;
  list.noLines = true;
  list.onRowRender = [this](eng::TableRowEvent& event) { drawSliderRow(event); };
  sliderTableView = eng::TableView::create(ctx_.engine, sliderPanel.get(), list);
  sliderTableView->name = "sliderTableView";
  // Rows are 0.35 W high at most; four of those are more than the list holds, so they share
  // its height and all four show, with nothing hidden past the list's end.
  const auto rowCount = static_cast<float>(sliderRows().size());
  // With W 320 and a correction of 1 the list is 368.64 high, so four rows get 92.16 each, below
  // the cap of 112. The inner maximum keeps an empty row list from dividing by zero.
  const float rowH = std::min(0.35f * W * c, list.height / std::max(rowCount, 1.0f));
  for (size_t i = 0; i < sliderRows().size(); ++i) {
    sliderTableView->insertRow({.height = rowH,
                                .rowColor = eng::Color{1, 1, 1, 1},
                                .lineColor = std::nullopt,
                                .params = i});
  }

  // The tick sits on the panel's bottom edge, but never closer than 0.1 W to the screen's
  // bottom.
  auto tick = eng::Group::create(sliderPanel.get());
  tick->name = "tickIcon";
  tick->x = W / 2;
  // With W 320, H 480 and a correction of 1 the box ends at 432 and the limit is 448, so the tick
  // stands at 432. With H 400 the box would end at 392, and the limit of 368 wins.
  tick->y = std::min(H / 2 + panelH / 2, H - 0.1f * W);
  auto circle = eng::CircleShape::create(tick.get(), 0, 0, 0.07f * W * c);
  circle->name = "tickIcon.circle";
  circle->setFillColor({1, 1, 1, 1});
  circle->setStrokeColor({0, 0, 0, 1});
  circle->strokeWidth = 0.004f * W;
  auto tickImage = ctx_.frameImage(tick.get(), kIconsAtlas, "tickIcon");
  tickImage->name = "tickIcon.image";
  tickImage->setScale(ctx_.ARScaleFactor());
  // The tint exists only on sheet images; any other kind of image keeps its own colours.
  if (auto* sheet = dynamic_cast<eng::SheetImage*>(tickImage.get())) {
    sheet->setFillColor({100 / 255.f, 221 / 255.f, 23 / 255.f, 1});
  }
  tick->addTouchListener(onRelease([this] { onTickTouch(); }));
  tick->addTouchListener(ctx_.effects.clickListener());
  tick->addTapListener([](eng::TapEvent&) { return true; });
  tickIcon = tick;

  // White because it stands on the dark backdrop, near the screen's bottom right corner, and not
  // on the white box.
  sliderResetText =
      eng::TextObject::create(sliderPanel.get(), ctx_.text("slider.reset"), W - 0.12f * W,
                              H - 0.05f * W * c, kRoboto, 0.05f * W * c);
  sliderResetText->name = "sliderResetText";
  sliderResetText->setFillColor({1, 1, 1, 1});
  sliderResetText->addTouchListener(onRelease([this] { onSliderResetTouch(); }));
  sliderResetText->addTouchListener(ctx_.effects.clickListener());
  sliderResetText->addTapListener([](eng::TapEvent&) { return true; });
}

// Runs for each row the table renders, again after a reload, and takes the slider's position and
// text from `newValues`. Anything that changes `newValues` by other means than a slider therefore
// needs a reload to be seen.
void simControllerModule::drawSliderRow(eng::TableRowEvent& event) {
  if (event.index >= sliderRows().size()) return;
  const sliderRow& def = sliderRows()[event.index];
  const float W = ctx_.W;
  const float c = ctx_.ARCorrection();
  const float rw = event.width;
  const float rh = event.height;
  eng::Group& row = event.row;
  row.name = def.variableKey + ".sliderRow";
  const float big = 0.04f * W * c;
  const float small = 0.03f * W * c;

  auto title = rowText(row, ctx_.text(def.name), 0.04f * rw, 0.16f * rh, big, {0, 0, 0, 1});
  title->anchorX = 0;
  title->name = def.variableKey + ".sliderTitleText";

  auto icon = ctx_.frameImage(&row, kModelVisualsAtlas, def.iconName);
  icon->name = def.variableKey + ".sliderIcon";
  icon->x = 0.13f * rw;
  icon->y = 0.6f * rh;
  // No taller than half the row, so it stays under the row's title.
  float iconScale = def.iconScale * ctx_.ARScaleFactor();
  // The height is read before scaling. An icon 100 high in a row of 92 is held to a scale of 0.46;
  // a height of zero skips the division.
  if (icon->height() > 0) iconScale = std::min(iconScale, 0.5f * rh / icon->height());
  icon->setScale(iconScale);
  if (def.iconColor) {
    if (auto* sheet = dynamic_cast<eng::SheetImage*>(icon.get()))
      sheet->setFillColor(*def.iconColor);
  }

  if (!def.noLine) {
    auto line = eng::RectShape::create(&row, rw / 2, rh - 0.002f * W, 0.96f * rw, 0.004f * W);
    line->name = def.variableKey + ".sliderLine";
    line->setFillColor({129 / 255.f, 61 / 255.f, 1, 0.5f});
  }

  const float sliderLength = 0.6f * rw;
  // The slider is placed by its centre: it runs from 0.3 to 0.9 of the row's width, so its middle
  // is at 0.6.
  const float sliderX = 0.3f * rw + sliderLength / 2;
  const float sliderY = 0.6f * rh;
  double position = 0;
  std::string valueText = "0";
  if (auto it = newValues.find(def.variableKey); it != newValues.end()) {
    // The slider works in percent of its range: a raise of 3 on 0 to 15 gives 20. `moveSlider`
    // does the reverse, so the two formulas must change together.
    position = (it->second - def.sliderMin) * 100 / (def.sliderMax - def.sliderMin);
    valueText = ctx_.number(formatSliderValue(it->second).text);
  } else {
    eng::logLine("simController: no slider var " + def.variableKey);
  }
  // The handler captures its own copy of the key, as it runs long after this method has returned.
  const std::string key = def.variableKey;
  auto slider = eng::Slider::create(
      ctx_.engine, &row,
      {.x = sliderX,
       .y = sliderY,
       .length = sliderLength,
       .value = position,
       .onChange = [this, key](const eng::SliderEvent& e) { moveSlider(key, e.value); }});
  slider->name = key + ".slider";
  sliders_[key] = slider.get();

  auto value = rowText(row, valueText, sliderX, 0.38f * rh, big, {0, 0, 0, 1});
  value->name = key + ".sliderValueText";
  // Kept so that `moveSlider` can change the text during a drag without redrawing the row. The map
  // does not own the text, and drawing the row again replaces the entry.
  valueTexts_[key] = value.get();
  auto minText = rowText(row, ctx_.number(formatSliderValue(def.sliderMin).text),
                         sliderX - sliderLength / 2, 0.8f * rh, small, {0, 0, 0, 0.7f});
  minText->name = key + ".sliderMinText";
  auto maxText = rowText(row, ctx_.number(formatSliderValue(def.sliderMax).text),
                         sliderX + sliderLength / 2, 0.8f * rh, small, {0, 0, 0, 0.7f});
  maxText->name = key + ".sliderMaxText";
  auto unit = rowText(row, ctx_.text(def.unitName), sliderX, 0.8f * rh, small, {0, 0, 0, 0.4f});
  unit->name = key + ".sliderUnitText";
}

// Turns a percentage into a value of the row's range: 25 on the salary row gives 25000. The model
// is not touched here; the value waits in `newValues` until the tick. Returns false, with nothing
// changed, for a key that has no row.
bool simControllerModule::moveSlider(const std::string& variableKey, double position) {
  for (const sliderRow& def : sliderRows()) {
    if (def.variableKey != variableKey) continue;
    const double x = def.sliderMin + position * (def.sliderMax - def.sliderMin) / 100;
    const sliderValue shown = formatSliderValue(x);
    if (auto it = valueTexts_.find(variableKey); it != valueTexts_.end()) {
      it->second->setText(ctx_.number(shown.text));
    }
    // The rounded value is stored, not the raw one, so what is applied comes from the same
    // formatting step as the text shown.
    newValues[variableKey] = shown.rounded;
    return true;
  }
  return false;
}

// Goes to the front on each opening, so it also covers stage objects added since it was built. A
// fade still running is cancelled first, or a closing panel would go on fading out against this
// one.
void simControllerModule::showSliderStuff(bool instant) {
  if (!sliderPanel) return;
  sliderTableView->reloadData();
  sliderPanel->toFront();
  sliderPanel->isVisible = true;
  if (panelFade_ != 0) ctx_.engine.transitions().cancel(panelFade_);
  panelFade_ = fadeTo(ctx_.engine.transitions(), sliderPanel, 1.0f, instant ? 0.0 : kPanelFadeMs);
  sliderPanelOpen = true;
}

void simControllerModule::hideSliderStuff(bool instant) {
  if (!sliderPanel) return;
  if (panelFade_ != 0) ctx_.engine.transitions().cancel(panelFade_);
  // At alpha 0 the panel and its backdrop take no touches.
  panelFade_ = fadeTo(ctx_.engine.transitions(), sliderPanel, 0.0f, instant ? 0.0 : kPanelFadeMs);
  // Cleared at once, not when the fade ends, so a second touch on the tick or on the reset text
  // during the fade is ignored.
  sliderPanelOpen = false;
}

// Closes the panel and resets the simulation first, then applies the values after `kApplyDelayMs`.
// Cancelling the earlier timer leaves at most one apply pending.
void simControllerModule::onTickTouch() {
  if (!sliderPanelOpen) return;
  hideSliderStuff();
  resetSimulation();
  showResetUIButton(false);
  cancelTimer(applyTimer_);
  applyTimer_ = afterIfCurrent(kApplyDelayMs, [this] {
    // Zero means that no apply is pending, so it is set before the work starts.
    applyTimer_ = 0;
    applyNewValues();
  });
  // Raised straight away, before the delayed apply has run, with both maps so that a listener can
  // compare the chosen values with the defaults.
  if (inStory) {
    raiseSimEvent({{"eventType", "sliderTickClick"},
                   {"newValues", newValues},
                   {"defaultValues", defaultValues}});
  }
}

// Gives a line only for a value that differs from its default. A key missing from either map, or
// one without a row to supply the unit, gives an empty string. The comparison is exact, which
// suits values that `onSliderResetTouch` copied from the defaults.
std::string simControllerModule::valueNowLine(const std::string& variableKey) const {
  auto now = newValues.find(variableKey);
  auto byDefault = defaultValues.find(variableKey);
  if (now == newValues.end() || byDefault == defaultValues.end()) return "";
  if (now->second == byDefault->second) return "";
  for (const sliderRow& row : sliderRows()) {
    if (row.variableKey == variableKey) {
      return ctx_.texts.format(kValueNowText, {{"value", diagramNumberFormat(now->second)},
                                               {"unit", ctx_.text(row.unitName)}});
    }
  }
  return "";
}

// Changes `newValues` only and leaves the panel open; the simulation sees the defaults once the
// tick is touched. A key without a default keeps its value.
void simControllerModule::onSliderResetTouch() {
  if (!sliderPanelOpen) return;
  for (auto& [key, value] : newValues) {
    if (auto it = defaultValues.find(key); it != defaultValues.end()) value = it->second;
  }
  sliderTableView->reloadData();
}

}  // namespace app
