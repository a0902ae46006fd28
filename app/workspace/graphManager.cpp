/*
 * Builds and drives the graph panel at the bottom of the screen: tabs, plots that share one set of
 * axes, and a table of the run. The constructor builds all of it once and slides it out of sight;
 * show and hide then only move the group. Data comes in through takeBaselineData and takeRunData,
 * which store the pointer and recompute the scales, and drawRunPlotAtTime then adds one point per
 * series for each time key. Every line keeps its points in model units, so a changed scale can
 * redraw it from them. The touch read-out reads shownRunData_, which is set only when a step is
 * drawn, not when new data is taken.
 */
#include "app/workspace/graphManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/core/runTimeGrid.h"
#include "app/model/evalModule.h"
#include "app/model/theModelFile.h"
#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "app/shell/languageChoice.h"
#include "app/workspace/graphNumberFormat.h"
#include "app/workspace/graphTexts.h"
#include "app/workspace/variableVisual.h"
#include "app/workspace/visualManager.h"
#include "engine/base/Log.h"

namespace app {

namespace {

// Shared by the background, the tabs and the strip under the chosen tab, which merge into one
// surface only while their colours are equal. baselineColour mixes with it as well.
constexpr eng::Color kPanelColour{254 / 255.0f, 255 / 255.0f, 207 / 255.0f, 1};
constexpr eng::Color kAxisColour{0, 0, 0, 0.4f};
constexpr eng::Color kGridColour{0, 0, 0, 0.1f};
constexpr eng::Color kAxisTextColour{0, 0, 0, 0.4f};
constexpr eng::Color kReadingAidColour{0, 0, 0, 0.35f};  // grid values and years: lighter still
constexpr eng::Color kNoValueColour{0, 0, 0, 0.6f};
constexpr eng::Color kLegendColour{0, 0, 0, 0.7f};
constexpr eng::Color kClear{0, 0, 0, 0};
constexpr float kTabAlphaOff = 0.6f;
constexpr float kBaselineAlpha = 0.3f;
// A baseline of more steps than this is not drawn (a time step far below the run time).
constexpr long kMaxSteps = 100000;
// The scale reaches this much above the highest value met, so that no line runs along the top.
constexpr double kHeadroom = 1.2;

std::shared_ptr<eng::LineShape> straightLine(eng::Group* parent, eng::Point a, eng::Point b,
                                             eng::Color colour, float width) {
  auto line = eng::LineShape::create(parent, a, b);
  line->setStrokeColor(colour);
  line->strokeWidth = width;
  return line;
}

// The fill is the common axis colour; callers that want a lighter text, such as the years and the
// grid values, overwrite it afterwards.
std::shared_ptr<eng::TextObject> axisText(eng::Group* parent, const std::string& text, float x,
                                          float y, float size, const std::string& name) {
  auto t = eng::TextObject::create(parent, text, x, y, kRoboto, size);
  t->setFillColor(kAxisTextColour);
  t->name = name;
  return t;
}

// A plot coordinate as a float. A value far above the top of the scale (an older run's line
// under a new scale) is held at a distance no screen reaches, so no float overflows.
float plotUnits(double v) { return static_cast<float>(std::clamp(v, -1e7, 1e7)); }

// The value of a series at a time key, when the data holds a finite one.
std::optional<double> valueAt(const runDataPtr& data, const std::string& key,
                              const std::string& varKey) {
  // Missing data, a missing time key, a missing variable and an infinite or NaN value all come
  // back as nullopt, so callers need a single test before they draw or show anything.
  if (!data) return std::nullopt;
  auto record = data->find(key);
  if (record == data->end()) return std::nullopt;
  auto value = record->second.find(varKey);
  if (value == record->second.end() || !std::isfinite(value->second)) return std::nullopt;
  return value->second;
}

}  // namespace

// The order matters: entry i becomes tab i + 1, the first entry is the tab chosen at the start,
// and the table's columns follow the same sequence. The constructor looks up "purchasingPower"
// with at(), so that key has to stay in the list.
const std::vector<plotDefinition>& graphManagerModule::plotDefinitions() {
  static const std::vector<plotDefinition> defs = {
      {"salaryPrice",
       "graph.salaryPrice",
       "$",
       {{"graph.legend.salary", "salary", "salary", {235 / 255.0f, 128 / 255.0f, 40 / 255.0f, 1}},
        {"graph.legend.price", "price", "price", {42 / 255.0f, 133 / 255.0f, 250 / 255.0f, 1}}},
       ""},
      {"purchasingPower",
       "graph.purchasingPower",
       "%",
       {{"graph.legend.purchasingPower", "purchasingPower", "purchasingPower", {0, 0, 0, 1}}},
       graphTexts::kNoFinitePurchasingPower},
  };
  return defs;
}

void graphTab::setText(const std::string& text) {
  if (buttonText) buttonText->setText(text);
}

// The sizes, the model and the run times are read first because the builders below use them: the
// panel height places the tabs and the axes, and the run time labels the x axis and goes into the
// table.
graphManagerModule::graphManagerModule(appContext& ctx) : ctx_(ctx) {
  w_ = ctx.W;
  h_ = ctx.H;
  c_ = ctx.ARCorrection();
  boundaryHeight = 0.45f * unit();

  eng::SharedStore& shared = ctx.engine.shared();
  // The store may hold the model under this name as either of two pointer types, so both are
  // tried. With neither, model_ stays empty, hasVariable answers false for every key, and the
  // series get no scale and no line.
  if (const auto* model = shared.get<std::shared_ptr<modelClass>>("theModel")) {
    model_ = *model;
  } else if (const auto* file = shared.get<std::shared_ptr<theModelFileModule>>("theModel")) {
    model_ = *file;
  }
  if (const auto* runTime = shared.get<double>("runTime")) runTime_ = *runTime;
  if (const auto* timeStep = shared.get<double>("timeStep")) timeStep_ = *timeStep;

  // Before a first simulation the baseline stays hidden and the read-out is off. The first call of
  // drawRunPlotAtTime switches the read-out on; the baseline waits for showBaseline.
  const bool firstSimDone = ctx.appData.get("firstSimDone");
  baselineHidden = !firstSimDone;
  calloutEnabled = firstSimDone;

  // The visual manager is looked up at each call, not once here, so it may be created after this
  // panel, and setScales gets the ranges as they stand at that moment.
  rangeOf = [&ctx](const std::string& visualKey) -> std::optional<graphRange> {
    if (!ctx.visualManager) return std::nullopt;
    const variableVisual* v = ctx.visualManager->variable(visualKey);
    if (v == nullptr) return std::nullopt;
    return graphRange{v->personalMinValue, v->personalMaxValue, v->baselinePersonalMinValue,
                      v->baselinePersonalMaxValue};
  };

  graphGroup = eng::Group::create(&ctx.engine.stage());
  graphGroup->name = "graphGroup";
  // Bottom to top: the tabs, the background with axes and grid, the plots, the table.
  const auto& defs = plotDefinitions();
  for (size_t i = 0; i < defs.size(); ++i) {
    buildTab(defs[i].plotKey, defs[i].tabText, static_cast<int>(i) + 1);
  }
  // The table's key has no entry in plotGroups, and that is how selectTab tells the table from a
  // plot.
  buildTab(kRunTableKey, graphTexts::kTableTab, static_cast<int>(defs.size()) + 1);
  // Has to precede buildPlot, which takes the origin and the axis lengths from graphInfra, and
  // selectTab, which moves the strip and shows the axes.
  buildInfra();
  for (size_t i = 0; i < defs.size(); ++i) buildPlot(defs[i], static_cast<int>(i) + 1);
  buildRunTable();
  buildCompareButton();
  plotGroups.at("purchasingPower").group->isVisible = false;
  selectTab(tabs.front());

  graphGroup->toFront();
  // Hidden before the first slide so that the panel isn't seen leaving the screen at the start.
  // The end of the slide in hide() makes the group visible again, by then below the screen.
  graphGroup->isVisible = false;
  hide();
  ctx.engine.input().addEventListener(
      kLanguageEvent, [this](const nlohmann::json&) { applyLanguage(); }, graphGroup);
}

// Writes the texts again in the current language. Legends return to their titles and the axis
// title to the years, even if values were on show; the next step drawn or finger movement puts the
// values back.
void graphManagerModule::applyLanguage() {
  for (graphTab& tab : tabs) tab.setText(ctx_.text(tab.textId));
  if (graphInfra.xAxisLabel) graphInfra.xAxisLabel->setText(ctx_.text("graph.years"));
  for (const plotDefinition& def : plotDefinitions()) {
    auto it = plotGroups.find(def.plotKey);
    if (it == plotGroups.end()) continue;
    setLegendToTitles(it->second);
    if (it->second.noValueText) it->second.noValueText->setText(ctx_.text(def.noValueText));
  }
  if (runTable) {
    // One title per column, gathered in the same double loop as in buildRunTable, so that title i
    // belongs to column i: salary, price, then purchasing power.
    std::vector<std::string> titles;
    for (const plotDefinition& def : plotDefinitions()) {
      for (const graphSeries& s : def.varList) titles.push_back(ctx_.text(s.title));
    }
    runTable->setWords(ctx_.text(graphTexts::kTableCaption), ctx_.text(graphTexts::kTableYear),
                       titles);
  }
}

// The panel's listeners refer to this module: the panel leaves the stage with it.
graphManagerModule::~graphManagerModule() {
  // The slide's completion callback uses this module, so the slide is cancelled before the module
  // goes.
  cancelSlide();
  if (graphGroup) graphGroup->removeSelf();
}

// Creates the module at the first call and returns the same one afterwards. ctx.graphManager is
// still empty while the constructor runs, so nothing called from there can reach the panel through
// the context.
graphManagerModule& graphManagerModule::load(appContext& ctx) {
  if (!ctx.graphManager) ctx.graphManager = std::make_shared<graphManagerModule>(ctx);
  return *ctx.graphManager;
}

bool graphManagerModule::hasVariable(const std::string& varKey) const {
  return model_ && model_->find(varKey) != nullptr;
}

// ---- building ---------------------------------------------------------------------------------

void graphManagerModule::buildInfra() {
  const float u = unit();
  const float P = boundaryHeight;
  graphInfra.group = eng::Group::create(graphGroup.get());
  graphInfra.group->name = "graphInfra";

  auto bkg = eng::RectShape::create(graphInfra.group.get(), w_ / 2, h_ - P / 2, w_, P);
  bkg->setFillColor(kPanelColour);
  bkg->setStrokeColor({0, 0, 0, 1});
  bkg->strokeWidth = 0.005f * w_;
  bkg->name = "graphBackground";
  // Every touch that starts on the panel stays with it, and taps stop here: nothing under the
  // panel reacts to it.
  bkg->addTouchListener([this, raw = bkg.get()](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) ctx_.engine.input().setFocus(raw, e.id);
    return true;
  });
  bkg->addTapListener([](eng::TapEvent&) { return true; });
  graphInfra.background = bkg;

  // The strip in the panel colour that covers the panel's top border under the chosen tab.
  const float border = 0.005f * w_;
  // Centred on the panel's top edge and twice as high as the border is wide, so it hides the
  // border on both sides of the edge. The x and width given here are only a start; selectTab fits
  // the strip to the chosen tab.
  graphInfra.blank =
      eng::RectShape::create(graphInfra.group.get(), w_ / 2, h_ - P, 0.3f * u, 2 * border);
  graphInfra.blank->setFillColor(kPanelColour);
  graphInfra.blank->name = "blank";

  // The margins around the axes. With the panel 0.45 u high, the y axis is 0.32 u long and ends
  // 0.37 u above the screen's bottom, which leaves 0.08 u under the panel's top for the legends
  // and the highest value.
  graphInfra.xO = 0.04f * u;
  graphInfra.yO = h_ - 0.05f * u;
  graphInfra.xAxisLength = w_ - 0.08f * u;
  graphInfra.yAxisLength = P - 0.13f * u;
  const float xO = graphInfra.xO;
  const float yO = graphInfra.yO;
  const float xLen = graphInfra.xAxisLength;
  const float yLen = graphInfra.yAxisLength;

  graphInfra.axes = eng::Group::create(graphInfra.group.get());
  graphInfra.axes->name = "graphAxes";
  eng::Group* axes = graphInfra.axes.get();
  auto grid = eng::Group::create(axes);
  grid->name = "graphGrid";
  // Eleven lines each way, one per tenth of the axis. Those at i = 0 lie on the axes and are
  // covered by the darker axis lines drawn after them.
  for (int i = 0; i <= 10; ++i) {
    const float x = xO + xLen * static_cast<float>(i) / 10;
    const float y = yO - yLen * static_cast<float>(i) / 10;
    straightLine(grid.get(), {x, yO}, {x, yO - yLen}, kGridColour, 0.003f * u);
    straightLine(grid.get(), {xO, y}, {xO + xLen, y}, kGridColour, 0.003f * u);
  }
  straightLine(axes, {xO, yO}, {xO + xLen, yO}, kAxisColour, 0.005f * u)->name = "xAxis";
  straightLine(axes, {xO, yO}, {xO, yO - yLen}, kAxisColour, 0.005f * u)->name = "yAxis";

  const float textY = yO + 0.025f * u;
  graphInfra.xAxisLabel =
      axisText(axes, ctx_.text("graph.years"), xO + xLen / 2, textY, 0.035f * u, "xAxisLabel");
  graphInfra.xAxisMax =
      axisText(axes, evalModule::textForm(runTime_), xO + xLen, textY, 0.035f * u, "xAxisMax");
  graphInfra.originLabel = axisText(axes, "(0,0)", xO, textY, 0.025f * u, "originLabel");

  // Every second year between the origin and the end, a little larger than "(0,0)". The title in
  // the middle ("Years", "Year: 3.75") is narrower than the two years around it leave free.
  if (std::isfinite(runTime_) && runTime_ > 0 && runTime_ <= 1000) {
    // Stops short of the end, which xAxisMax already marks: a run of 10 years gets 2, 4, 6 and 8,
    // a run of 7.5 gets 2, 4 and 6, and one of 2 or less gets none. The small tolerance keeps a
    // run time a hair above an even year from printing that year over the end label.
    for (int year = 2; year < runTime_ - 1e-9; year += 2) {
      const float x = xO + xLen * static_cast<float>(year / runTime_);
      auto label = axisText(axes, std::to_string(year), x, textY, 0.028f * u,
                            "xAxisYear." + std::to_string(year));
      label->setFillColor(kReadingAidColour);
      graphInfra.yearLabels.push_back(label);
    }
  }
}

void graphManagerModule::buildPlot(const plotDefinition& def, int index) {
  const float u = unit();
  const float xLen = graphInfra.xAxisLength;
  const float yLen = graphInfra.yAxisLength;
  graphPlot& plot = plotGroups[def.plotKey];
  plot.plotKey = def.plotKey;
  plot.varList = def.varList;
  plot.index = index;
  plot.group = eng::Group::create(graphGroup.get());
  plot.group->name = def.plotKey;
  // The group's zero point is the origin of the axes. Inside it x grows to the right and a value
  // above the axis has a negative y, which is why heights are negated throughout.
  plot.group->x = graphInfra.xO;
  plot.group->y = graphInfra.yO;
  eng::Group* g = plot.group.get();

  // Invisible but open to touches, and exactly as large as the plot area. Touches elsewhere on the
  // panel go to the background.
  plot.sensor = eng::RectShape::create(g, xLen / 2, -yLen / 2, xLen, yLen);
  plot.sensor->isVisible = false;
  plot.sensor->isHitTestable = true;
  plot.sensor->name = def.plotKey + ".sensor";
  plot.sensor->addTouchListener([this, key = def.plotKey](eng::TouchEvent& e) {
    return onSensorTouch(plotGroups.at(key), e);
  });

  // The grid values lie under the lines, just above their grid line and right of the y axis,
  // where the lines of a scale with 20 % headroom rarely pass.
  for (int tenths = 2; tenths < 10; tenths += 2) {
    auto label = axisText(g, "", 0.012f * u, -yLen * static_cast<float>(tenths) / 10 - 0.004f * u,
                          0.028f * u, def.plotKey + ".gridLabel." + std::to_string(tenths));
    // The position is the label's left end and bottom edge. placeGridLabels relies on the bottom
    // anchor when it works out the label's rectangle, and may move the label to the right end of
    // the plot. The text stays empty until setScales fills it.
    label->anchorX = 0;
    label->anchorY = 1;
    label->setFillColor(kReadingAidColour);
    plot.gridLabels.emplace_back(tenths, label);
  }
  eng::TextOptions sentence;
  sentence.text = ctx_.text(def.noValueText);
  sentence.x = xLen / 2;
  sentence.y = -yLen / 2;
  sentence.font = kRoboto;
  sentence.fontSize = 0.035f * u;
  sentence.wrapWidth = 0.8f * xLen;
  sentence.align = eng::TextAlign::Centre;
  plot.noValueText = eng::TextObject::create(g, sentence);
  plot.noValueText->setFillColor(kNoValueColour);
  plot.noValueText->name = def.plotKey + ".noValueText";
  plot.noValueText->isVisible = false;

  // Two layers keep baseline lines under run lines whatever the order of drawing: a baseline line
  // rebuilt during a run still goes into the lower layer.
  plot.baselineLayer = eng::Group::create(g);
  plot.baselineLayer->name = def.plotKey + ".baselineLayer";
  plot.runLayer = eng::Group::create(g);
  plot.runLayer->name = def.plotKey + ".runLayer";

  plot.yAxisLabel =
      axisText(g, def.yAxisLabel, -0.02f * u, -yLen / 2, 0.035f * u, def.plotKey + ".yAxisLabel");
  plot.yAxisLabel->rotation = -90;
  plot.yAxisValue = axisText(g, "", 0, -yLen - 0.025f * u, 0.035f * u, def.plotKey + ".yAxisValue");

  // Rings and legends are added in step with varList, so index i means the same series in all
  // three. showValue and onSensorTouch depend on that.
  const size_t n = def.varList.size();
  for (size_t i = 0; i < n; ++i) {
    const graphSeries& s = def.varList[i];
    auto ring = eng::CircleShape::create(g, 0, 0, 0.012f * u);
    ring->setFillColor(kClear);
    ring->setStrokeColor(s.color);
    ring->strokeWidth = 0.007f * u;
    ring->isVisible = false;
    ring->name = def.plotKey + ".calloutCircles." + s.varKey;
    plot.calloutCircles.push_back(ring);

    // Spreads n legends evenly with equal room at both ends: two stand at one third and two thirds
    // of the axis, a single one in the middle.
    const float x = xLen * static_cast<float>(i + 1) / static_cast<float>(n + 1);
    auto legend =
        eng::TextObject::create(g, ctx_.text(s.title), x, -yLen - 0.045f * u, kRoboto, 0.04f * u);
    legend->setFillColor(kLegendColour);
    legend->name = def.plotKey + ".legendText." + s.varKey;
    ctx_.textModule.underline(*legend, s.color, 0.007f * u);
    plot.legendText.push_back(legend);
  }
  setLegendToTitles(plot);
}

// Builds one column per series of every plot, with its title, its unit and the variable key.
void graphManagerModule::buildRunTable() {
  std::vector<runTableColumn> columns;
  for (const plotDefinition& def : plotDefinitions()) {
    for (const graphSeries& s : def.varList)
      columns.push_back({ctx_.text(s.title), def.yAxisLabel, s.varKey});
  }
  const runTableFrame frame{0, h_ - boundaryHeight, w_, boundaryHeight, unit()};
  // The number formatter below captures this pointer by value, so it refers to the context and not
  // to this module.
  const appContext* ctx = &ctx_;
  runTableTexts texts{ctx_.text(graphTexts::kTableCaption), ctx_.text(graphTexts::kTableYear),
                      [ctx](const std::string& n) { return ctx->number(n); }};
  runTable =
      std::make_unique<runTableView>(ctx_.engine, graphGroup.get(), frame, std::move(columns),
                                     runTime_, !ctx_.isChromeBuild, std::move(texts));
  // Only selectTab shows the table, when no plot belongs to the chosen tab.
  runTable->group->isVisible = false;
  // The wheel scrolls the rows while the pointer is over them; the listener ends with the table.
  ctx_.engine.input().addWheelListener(
      [this](const eng::WheelEvent& e) { return runTable && runTable->wheel(e.pos, e.notches); },
      std::weak_ptr<const void>(runTable->group));
}

// The index counts from 1 and decides the place. The centres of tabs 1, 2 and 3 lie at -0.15 u,
// 0.15 u and 0.39 u from the middle of the screen; an index above 3 would land on the third tab's
// place.
void graphManagerModule::buildTab(const std::string& key, const std::string& textId, int index) {
  const float u = unit();
  const float plotTabW = 0.3f * u;
  // The table's tab follows the plots' on the right, narrower, as its word is short.
  const float tabW = index <= 2 ? plotTabW : 0.18f * u;
  const float tabH = 0.09f * u;
  graphTab tab;
  tab.plotGroup = key;
  tab.textId = textId;
  tab.group = eng::Group::create(graphGroup.get());
  tab.group->name = key + ".tab";
  // Tab 1 ends and tab 2 starts at the middle; the lower 30 % lies behind the panel's top edge.
  const float cx = index == 1   ? w_ / 2 - tabW / 2
                   : index == 2 ? w_ / 2 + tabW / 2
                                : w_ / 2 + plotTabW + tabW / 2;
  const float cy = h_ - boundaryHeight - 0.2f * tabH;
  tab.buttonBkg = eng::RoundedRectShape::create(tab.group.get(), cx, cy, tabW, tabH, 0.02f * u);
  tab.buttonBkg->setFillColor(kPanelColour);
  tab.buttonBkg->setStrokeColor({0, 0, 0, 1});
  tab.buttonBkg->strokeWidth = 0.005f * w_;
  tab.buttonBkg->name = key + ".tab.buttonBkg";
  tab.buttonText = eng::TextObject::create(tab.group.get(), ctx_.text(textId), cx, cy - 0.1f * tabH,
                                           kRoboto, 0.035f * u);
  tab.buttonText->setFillColor({0, 0, 0, 1});
  tab.buttonText->name = key + ".tab.buttonText";

  eng::Group* raw = tab.group.get();
  raw->focusable = true;  // a tab: the keyboard's focus ring visits it
  tab.group->addTouchListener([this, raw](eng::TouchEvent& e) {
    // A touch is only held by the tab, so that a drag begun here stays here. The change of plot
    // happens on the tap.
    if (e.phase == eng::TouchPhase::Began) ctx_.engine.input().setFocus(raw, e.id);
    return true;
  });
  tab.group->addTapListener([this, key](eng::TapEvent&) {
    showThisPlot(key);
    return true;
  });
  // The copy in the vector shares the display objects with the local tab, so the raw pointer held
  // by the touch listener stays good.
  tabs.push_back(tab);
}

// ---- legends, tabs, slides, baseline visibility ---------------------------------------------

void graphManagerModule::setLegendToTitles(graphPlot& plot) {
  // A plot with one series shows no legend title, so both the text and its underline are hidden.
  // showValue makes the text visible again while there is a value to read.
  const bool single = plot.varList.size() == 1;
  for (size_t i = 0; i < plot.legendText.size(); ++i) {
    auto& text = *plot.legendText[i];
    text.setText(ctx_.text(plot.varList[i].title));
    text.isVisible = !single;
    ctx_.textModule.resetUnderline(text);
    if (const appFields* f = ctx_.fields.find(text); f && f->underline) {
      f->underline->isVisible = !single;
    }
  }
}

void graphManagerModule::resetLegendText() {
  for (auto& [key, plot] : plotGroups) setLegendToTitles(plot);
}

// Everything is switched off first and then the one tab's content on, so the method gives the same
// result whichever tab was chosen before.
void graphManagerModule::selectTab(graphTab& tab) {
  for (auto& [key, plot] : plotGroups) plot.group->isVisible = false;
  for (auto& t : tabs) t.group->alpha = kTabAlphaOff;
  auto plot = plotGroups.find(tab.plotGroup);
  if (plot != plotGroups.end()) plot->second.group->isVisible = true;
  // The table has its own headings instead of axes, so the shared axes and grid go while it is
  // shown. The panel background stays.
  const bool table = plot == plotGroups.end();
  if (runTable) runTable->group->isVisible = table;
  graphInfra.axes->isVisible = !table;
  tab.group->alpha = 1;
  graphInfra.blank->x = tab.buttonBkg->x;
  graphInfra.blank->setWidth(tab.buttonBkg->width());
  // Comes last because the button's place depends on whether the table is visible now.
  placeCompareButton();
}

// Height of the panel with the tabs that stand above it, measured in the group's own coordinates,
// so a running slide makes no difference. A tab's centre is 0.018 u above the panel's edge and its
// half height is 0.045 u, which gives 0.45 u + 0.063 u = 0.513 u plus half a border.
float graphManagerModule::heightWithTabs() const {
  float top = h_ - boundaryHeight;
  for (const graphTab& tab : tabs) {
    const eng::RoundedRectShape& b = *tab.buttonBkg;
    top = std::min(top, b.y - b.height() / 2 - b.strokeWidth / 2);
  }
  return h_ - top;
}

// A key that no tab carries leaves the present choice as it is.
void graphManagerModule::showThisPlot(const std::string& plotKey) {
  for (auto& tab : tabs) {
    if (tab.plotGroup == plotKey) {
      selectTab(tab);
      return;
    }
  }
}

// show and hide share one transition id, and each cancels the other's slide before it starts its
// own, so two slides never pull at the group together. Zero means that none is running.
void graphManagerModule::cancelSlide() {
  if (slide_ != 0) ctx_.engine.transitions().cancel(slide_);
  slide_ = 0;
}

void graphManagerModule::show() {
  graphGroup->toFront();
  cancelSlide();
  eng::TransitionOptions o;
  o.time = kSlideMs;
  o.y = 0;
  o.onComplete = [this] {
    // The id is cleared before the event goes out, so a listener that calls hide() at once starts
    // a fresh slide and does not try to cancel the finished one. graphShown turns true only here,
    // when the panel has arrived.
    slide_ = 0;
    graphShown = true;
    if (inStory) {
      ctx_.engine.input().dispatchEvent(
          kEventName, {{"name", kEventName}, {"params", {{"graphShowComplete", true}}}});
    }
  };
  slide_ = ctx_.engine.transitions().to(graphGroup, o);
}

void graphManagerModule::hide() {
  cancelSlide();
  // Turns false as the slide begins, whereas show() sets it true only at the end: the panel counts
  // as shown only while it stands fully in place.
  graphShown = false;
  eng::TransitionOptions o;
  o.time = kSlideMs;
  // 1.5 times the panel's height is 0.675 u, more than the roughly 0.513 u that the panel and its
  // tabs take, so the tabs leave the screen too.
  o.y = 1.5f * boundaryHeight;
  o.onComplete = [this] {
    slide_ = 0;
    // show() moves the group without touching its visibility, so it is switched on here, once the
    // panel is out of sight.
    toggleVisibility(true);
  };
  slide_ = ctx_.engine.transitions().to(graphGroup, o);
}

void graphManagerModule::toggleVisibility(bool visible) { graphGroup->isVisible = visible; }

void graphManagerModule::showBaseline() {
  baselineHidden = false;
  for (auto& [key, plot] : plotGroups) {
    for (auto& [var, line] : plot.baselinePlots) line.group->isVisible = true;
  }
}

void graphManagerModule::hideBaseline() {
  baselineHidden = true;
  for (auto& [key, plot] : plotGroups) {
    for (auto& [var, line] : plot.baselinePlots) line.group->isVisible = false;
  }
}

// ---- data and scales --------------------------------------------------------------------------

void graphManagerModule::takeBaselineData(const runDataPtr& data) {
  // Stores the data and adapts the scales but draws no new baseline; drawBaselinePlot does that.
  // The data has to be stored first, as placing the grid labels looks at it.
  baselineData = data;
  if (runTable) runTable->setBaseline(data);
  setScales();
}

void graphManagerModule::takeRunData(const runDataPtr& data) {
  // The order counts: the scales come from the current ranges, and the baseline is then drawn at
  // those scales. The run's own line grows later, step by step, in drawRunPlotAtTime.
  runData = data;
  setScales();
  drawBaselinePlot();
}

void graphManagerModule::setScales() {
  for (auto& [key, plot] : plotGroups) setScales(plot);
}

void graphManagerModule::setScales(graphPlot& plot) {
  // Finds the lowest and highest value over the run and baseline ranges of the plot's series and
  // fits the y axis to the highest. The axis starts at 0; the lowest value is only kept in
  // minValue and logged.
  bool met = false;
  double low = 0;
  double high = 0;
  auto meet = [&](const std::optional<double>& v, bool isLow) {
    if (!v) return;
    if (!met) {
      // The first value seeds both ends, so the starting zeros never count as data. If it is NaN,
      // both ends become NaN and the plot gets no scale.
      low = high = *v;
      met = true;
    }
    // NaN must not vanish in a comparison: it leaves the plot without a scale.
    if (std::isnan(*v)) {
      (isLow ? low : high) = *v;
    } else if (isLow && !std::isnan(low)) {
      low = std::min(low, *v);
    } else if (!isLow && !std::isnan(high)) {
      high = std::max(high, *v);
    }
  };
  for (const graphSeries& s : plot.varList) {
    if (!hasVariable(s.varKey)) {
      eng::logLine("graphManager: no variable " + s.varKey + " Not setting scales");
      continue;
    }
    const std::optional<graphRange> r = rangeOf ? rangeOf(s.visualKey) : std::nullopt;
    if (!r) continue;
    meet(r->personalMinValue, true);
    meet(r->baselinePersonalMinValue, true);
    meet(r->personalMaxValue, false);
    meet(r->baselinePersonalMaxValue, false);
  }
  // Kept to tell at the end whether the lines already drawn need to be redrawn.
  const double oldX = plot.xAxisScale;
  const double oldY = plot.yAxisScale;
  // A highest value of 100 is passed on as 120 and then turned into the top of the axis by
  // getAGoodNumberValue. Infinity and NaN survive the product, and the test for the sentence in
  // words relies on that.
  high *= kHeadroom;
  if (met) {
    eng::logLine("graph scales " + evalModule::textForm(low) + " " + evalModule::textForm(high));
  }
  plot.minValue = low;
  plot.maxValue = getAGoodNumberValue(high);
  if (met) {
    eng::logLine("graph scales " + evalModule::textForm(low) + " " +
                 evalModule::textForm(plot.maxValue));
  }
  const bool usable = met && std::isfinite(plot.maxValue) && plot.maxValue > 0 && runTime_ > 0 &&
                      std::isfinite(runTime_);
  if (usable) {
    // Panel units per unit of value: with an axis 320 long and a top of 200, the factor is 1.6 and
    // a value of 50 stands 80 above the axis.
    plot.yAxisScale = graphInfra.yAxisLength / plot.maxValue;
    plot.xAxisScale = graphInfra.xAxisLength / runTime_;
    plot.yAxisValue->setText(ctx_.number(getAGoodNumberString(plot.maxValue)));
  } else {
    // All three are zeroed together so that no part of an earlier scale stays in use.
    plot.maxValue = 0;
    plot.yAxisScale = 0;
    plot.xAxisScale = 0;
    plot.yAxisValue->setText("");
  }
  for (auto& [tenths, label] : plot.gridLabels) {
    // Each label shows its share of the top value: a top of 500 gives 100, 200, 300 and 400 at
    // tenths 2, 4, 6 and 8.
    label->setText(usable ? ctx_.number(getAGoodNumberString(plot.maxValue * tenths / 10)) : "");
  }
  // Follows the new texts because a label's width and height decide whether a line runs through
  // it.
  placeGridLabels(plot);
  // A range that is not finite (a price of 0) is said in words rather than left empty.
  plot.noValueText->isVisible =
      !usable && met && !std::isfinite(high) && !plot.noValueText->text().empty();
  // Lines already drawn follow the new scale, so that a line and its axis never disagree.
  if (plot.xAxisScale != oldX || plot.yAxisScale != oldY) redrawLines(plot);
}

// ---- lines ------------------------------------------------------------------------------------

seriesLine graphManagerModule::newLine(graphPlot& plot, const std::string& varKey, bool baseline) {
  seriesLine line;
  line.group = eng::Group::create(baseline ? plot.baselineLayer.get() : plot.runLayer.get());
  line.group->name = plot.plotKey + (baseline ? ".baselinePlots." : ".runPlots.") + varKey;
  return line;
}

eng::Color graphManagerModule::baselineColour(eng::Color colour) {
  // The faint colour is mixed on the panel rather than drawn translucent: a translucent polyline
  // darkens where its round joins overlap and the line looks beaded.
  const auto mix = [](float c, float panel) {
    // Black at 0.3 over the panel's red part of 254/255 gives 0.7 * 0.996, about 0.697. It looks
    // like a translucent line on the panel, but the colour itself is opaque.
    return kBaselineAlpha * c + (1 - kBaselineAlpha) * panel;
  };
  return {mix(colour.r, kPanelColour.r), mix(colour.g, kPanelColour.g),
          mix(colour.b, kPanelColour.b), 1};
}

void graphManagerModule::addPoint(graphPlot& plot, seriesLine& line, const graphSeries& series,
                                  double t, double value, bool baseline) {
  // Recorded in model units before the scale is tested, so that a point which can't be drawn yet
  // appears when redrawLines replays the list.
  line.points.emplace_back(t, value);
  if (!plot.usableScale()) return;
  const float u = unit();
  const eng::Point p{plotUnits(t * plot.xAxisScale), plotUnits(-value * plot.yAxisScale)};
  // The first point makes a dot, the second a line from the first, and later ones extend that
  // line. A series with a single value therefore still shows, as a dot.
  if (!line.prevX) {
    line.dot =
        eng::CircleShape::create(line.group.get(), p.x, p.y, (baseline ? 0.006f : 0.005f) * u);
    line.dot->setFillColor(baseline ? baselineColour(series.color) : series.color);
  } else if (!line.line) {
    line.line = straightLine(line.group.get(), {*line.prevX, *line.prevY}, p,
                             baseline ? baselineColour(series.color) : series.color,
                             (baseline ? 0.006f : 0.007f) * u);
  } else {
    line.line->append(p);
  }
  line.prevX = p.x;
  line.prevY = p.y;
}

// Rebuilds each line in the plot by replaying its recorded points through addPoint at the current
// scale.
void graphManagerModule::redrawLines(graphPlot& plot) {
  for (auto* lines : {&plot.baselinePlots, &plot.runPlots}) {
    const bool baseline = lines == &plot.baselinePlots;
    for (auto& entry : *lines) {
      const std::string& varKey = entry.first;
      seriesLine& line = entry.second;
      auto s = std::find_if(plot.varList.begin(), plot.varList.end(),
                            [&varKey](const graphSeries& g) { return g.varKey == varKey; });
      if (s == plot.varList.end()) continue;
      // Taken out before the line is replaced below, which would discard them. addPoint fills the
      // new line's list again.
      const auto points = std::move(line.points);
      const bool visible = line.group->isVisible;
      line.group->removeSelf();
      line = newLine(plot, varKey, baseline);
      // A hidden baseline has to stay hidden after a change of scale.
      line.group->isVisible = visible;
      for (const auto& [t, v] : points) addPoint(plot, line, *s, t, v, baseline);
    }
  }
}

void graphManagerModule::drawBaselinePlot() {
  for (auto& [key, plot] : plotGroups) drawBaselinePlot(plot);
  // The lines were just made anew, so the hidden state has to be applied to them again.
  if (baselineHidden) hideBaseline();
}

void graphManagerModule::drawBaselinePlot(graphPlot& plot) {
  for (const graphSeries& s : plot.varList) {
    if (!hasVariable(s.varKey)) {
      eng::logLine("graphManager: No variable " + s.varKey + ". Not drawing baseline plot dot");
      continue;
    }
    // Every call to takeRunData comes through here, so the former line is removed first; otherwise
    // the copies would pile up on the layer.
    if (auto old = plot.baselinePlots.find(s.varKey); old != plot.baselinePlots.end()) {
      old->second.group->removeSelf();
      plot.baselinePlots.erase(old);
    }
    seriesLine line = newLine(plot, s.varKey, true);
    if (const std::optional<runTimeGrid> grid = timeGridOf(runTime_, timeStep_, kMaxSteps)) {
      for (long i = 0; i < grid->points; ++i) {
        const double t = grid->at(i);
        // The key has to be the same text that the data uses for this time. A step without a
        // finite value is passed over, and the line then joins the points on either side of the
        // gap.
        if (auto v = valueAt(baselineData, timeKey(t), s.varKey)) {
          addPoint(plot, line, s, t, *v, true);
        }
      }
    }
    plot.baselinePlots[s.varKey] = std::move(line);
  }
}

// Extends each series by the value at one time key. addPoint joins points in the order they
// arrive, so the keys have to come in rising time. A key that isn't a number counts as time 0.
void graphManagerModule::drawRunPlotAtTime(const std::string& key, double /*step*/) {
  double t = 0;
  if (auto parsed = evalModule::toNumber(key)) t = *parsed;
  for (auto& [plotKey, plot] : plotGroups) {
    for (size_t i = 0; i < plot.varList.size(); ++i) {
      const graphSeries& s = plot.varList[i];
      if (!hasVariable(s.varKey)) {
        eng::logLine("graphManager: No variable " + s.varKey + ". Not drawing run plot dot");
        continue;
      }
      // Without a scale the step is not recorded at all, unlike baseline points, which addPoint
      // keeps for a later redraw.
      if (!plot.usableScale()) continue;
      // Makes the line at the series' first step and finds the same one at every later step.
      auto [it, added] = plot.runPlots.try_emplace(s.varKey);
      if (added) it->second = newLine(plot, s.varKey, false);
      const auto v = valueAt(runData, key, s.varKey);
      if (!v) continue;
      addPoint(plot, it->second, s, t, *v, false);
      showValue(plot, i, *v);
    }
  }
  // From the first step drawn, the read-out refers to this run. Until then it stays with the run
  // whose line is on the screen.
  if (runData) shownRunData_ = runData;
  if (runTable) runTable->showRunUpTo(runData, t);
  calloutEnabled = true;
}

// Replaces the legend's title with the value. The text is shown even for a single series, whose
// title is normally hidden, but the underline appears only where several series must be told
// apart.
void graphManagerModule::showValue(graphPlot& plot, size_t i, double value) {
  auto& text = *plot.legendText[i];
  text.setText(ctx_.number(getAGoodNumberString(value)));
  text.isVisible = true;
  ctx_.textModule.resetUnderline(text);
  if (const appFields* f = ctx_.fields.find(text); f && f->underline) {
    f->underline->isVisible = plot.varList.size() > 1;
  }
}

// Takes the run off the plots and the table. The baseline lines and runData stay; only the
// read-out's pointer is dropped, and the read-out stays off until the next step is drawn.
void graphManagerModule::removeRunPlot() {
  for (auto& [key, plot] : plotGroups) {
    for (auto& [var, line] : plot.runPlots) line.group->removeSelf();
    plot.runPlots.clear();
    for (auto& ring : plot.calloutCircles) ring->isVisible = false;
    setLegendToTitles(plot);
  }
  shownRunData_.reset();
  if (runTable) runTable->clearRun();
  calloutEnabled = false;
}

// ---- touch read-out ---------------------------------------------------------------------------

bool graphManagerModule::onSensorTouch(graphPlot& plot, eng::TouchEvent& e) {
  eng::Input& input = ctx_.engine.input();
  // Any phase other than Began or Moved finishes the read-out, so a cancelled touch also clears
  // the rings.
  const bool ending = e.phase != eng::TouchPhase::Began && e.phase != eng::TouchPhase::Moved;
  // A read-out already under way still ends when the read-out was switched off meanwhile.
  if (!calloutEnabled && !(ending && input.focus(e.id) == plot.sensor.get())) return false;
  if (ending) {
    input.setFocus(nullptr, e.id);
    endReadOut(plot);
    return true;
  }
  // With the focus set, the sensor goes on receiving this touch after the finger has left the
  // plot, which is why the position is limited further down.
  if (e.phase == eng::TouchPhase::Began) input.setFocus(plot.sensor.get(), e.id);
  // The touch is still taken when there is nothing to read, so it goes no further.
  if (!plot.usableScale() || !shownRunData_ || !(timeStep_ > 0)) return true;

  const float x = plot.group->contentToLocal(e.pos).x;
  // With steps of 0.25, a finger at 3.8 is 15.2 steps along and reads step 15, time 3.75. One at
  // 3.7499 is 14.9996 steps along, and the slack lifts it to step 15 as well.
  double t = x / plot.xAxisScale;
  // Down to the step at or before the finger. Touch points are floats: a thousandth of a step
  // of slack (a small fraction of a pixel) keeps a finger exactly on a step from reading the one
  // before it.
  t = std::floor(t / timeStep_ + 1e-3) * timeStep_;
  // A finger past either end of the axis reads the first or the last time; the rings are hidden
  // there.
  t = std::clamp(t, 0.0, runTime_);
  const std::string key = timeKey(t);
  const float slack = static_cast<float>(1e-3 * timeStep_ * plot.xAxisScale);
  const bool inside = x >= -slack && x <= graphInfra.xAxisLength + slack;
  for (size_t i = 0; i < plot.varList.size(); ++i) {
    const auto v = valueAt(shownRunData_, key, plot.varList[i].varKey);
    // Where the run has no finite value at this time, the legend and ring stay as they were.
    if (!v) continue;
    showValue(plot, i, *v);
    auto& ring = *plot.calloutCircles[i];
    ring.isVisible = inside;
    // The ring follows the finger sideways, while its height is the value at the step that was
    // read.
    ring.x = x;
    ring.y = plotUnits(-*v * plot.yAxisScale);
  }
  graphInfra.xAxisLabel->setText(ctx_.texts.format("graph.readout", {{"year", ctx_.number(key)}}));
  return true;
}

// Undoes all that a read-out changes: legends back to titles, rings hidden, and the axis title
// from the year read to the general word.
void graphManagerModule::endReadOut(graphPlot& plot) {
  setLegendToTitles(plot);
  for (auto& ring : plot.calloutCircles) ring->isVisible = false;
  graphInfra.xAxisLabel->setText(ctx_.text("graph.years"));
}

// ---- number formats ---------------------------------------------------------------------------

double graphManagerModule::getAGoodNumberValue(double v) { return graphNumberFormat::scaleTop(v); }

// The grid values, the top of the axis and the legends all take their text from here and then pass
// it through ctx_.number, so the same value reads alike in each place.
std::string graphManagerModule::getAGoodNumberString(double v) {
  return graphNumberFormat::valueText(v);
}

}  // namespace app
