/*
 * Builds a page with a fixed title and back button over a scrolling list of text rows. create()
 * measures each entry with rowHeight() before inserting its row, and the list calls renderRow()
 * back to fill a row with its title, body and separator. The measuring and the drawing must use
 * the same font, size and wrap width, or the text no longer fits the height reserved for it.
 */
#include "app/shell/limitationsScene.h"

#include "app/shell/appFonts.h"
#include "app/shell/infoMenu.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"

namespace app {

namespace {
constexpr eng::Color kMagenta = eng::Color::rgb255(224, 15, 255);
}

const limitationEntry limitationsScene::kLimitations[5] = {
    {"limitations.inflationRate.title", "limitations.inflationRate.text", false},
    {"limitations.basket.title", "limitations.basket.text", false},
    {"limitations.annualRaise.title", "limitations.annualRaise.text", false},
    {"limitations.realWorldInputs.title", "limitations.realWorldInputs.text", false},
    {"limitations.baseSalary.title", "limitations.baseSalary.text", true},
};

// Lays the body text out without a parent, just to read its height, and adds room for the title
// above and a margin below. With W = 1000, c = 1 and a text 300 high the row is 450: the body
// starts at 100, ends at 400 and leaves 50 free.
float limitationsScene::rowHeight(const limitationEntry& entry) const {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  eng::TextOptions measure;
  measure.text = ctx_.text(entry.limitationText);
  measure.font = kRoboto;
  measure.fontSize = 0.04f * w * c;
  measure.wrapWidth = 0.81f * w;
  auto text = eng::TextObject::create(nullptr, measure);
  return text->height() + 0.15f * w * c;
}

void limitationsScene::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  auto title = eng::TextObject::create(&view(), ctx_.text("limitations.title"), 0.5f * w,
                                       0.075f * w * c, kHandlee, 0.07f * w * c);
  title->setFillColor({0, 0, 0, 1});
  title->name = "limitationsTitle";
  ctx_.textModule.addBkg(*title);
  addInfoBackButton(ctx_, view(), "infoMenu");

  eng::TableViewOptions options;
  options.left = 0.05f * w;
  options.top = 0.15f * w * c;
  options.width = 0.9f * w;
  options.height = ctx_.H - 0.15f * w * c;
  options.hideBackground = true;
  options.hideScrollBar = true;
  options.noLines = true;
  options.isBounceEnabled = !ctx_.isChromeBuild;
  options.onRowRender = [this](eng::TableRowEvent& event) { renderRow(event); };
  list_ = eng::TableView::create(ctx_.engine, &view(), options);
  list_->name = "limitationsList";
  for (const limitationEntry& entry : kLimitations) {
    eng::TableRowOptions row;
    row.height = rowHeight(entry);
    row.rowColor = eng::Color{1, 1, 1, 0};
    // The row carries only a pointer; kLimitations is static, so the entry outlives the list. The
    // pointer type has to match the any_cast in renderRow() exactly.
    row.params = &entry;
    list_->insertRow(row);
  }
}

void limitationsScene::renderRow(eng::TableRowEvent& event) {
  const auto* entry = std::any_cast<const limitationEntry*>(event.params);
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  event.row.name = "limitationRow" + std::to_string(event.index + 1);

  auto title = eng::TextObject::create(&event.row, ctx_.text(entry->limitationTitle),
                                       0.05f * event.width, 0.05f * w * c, kRoboto, 0.05f * w * c);
  title->anchorX = 0;
  title->setFillColor({0, 0, 0, 1});
  title->name = "limitationTitle";

  eng::TextOptions body;
  body.text = ctx_.text(entry->limitationText);
  body.x = 0.05f * event.width;
  body.y = 0.1f * w * c;
  body.font = kRoboto;
  body.fontSize = 0.04f * w * c;
  // For a row as wide as the list, 0.9 W, this comes to the 0.81 W that rowHeight() measured with.
  body.wrapWidth = 0.9f * event.width;
  body.align = eng::TextAlign::Left;
  auto text = eng::TextObject::create(&event.row, body);
  text->anchorX = 0;
  text->anchorY = 0;
  text->setFillColor({0, 0, 0, 0.7f});
  text->name = "limitationText";

  if (!entry->noLine) {
    const float thickness = 0.005f * w * c;
    // The line is placed by its centre, half its thickness up, so its lower edge meets the row's:
    // in a row 450 high a thickness of 5 covers 445 to 450.
    auto line = eng::RectShape::create(&event.row, event.width / 2, event.height - thickness / 2,
                                       event.width, thickness);
    line->setFillColor(kMagenta);
    line->name = "limitationLine";
  }
}

void limitationsScene::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Did) ctx_.screenShown(kName);
}

}  // namespace app
