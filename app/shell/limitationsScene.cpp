#include "app/shell/limitationsScene.h"

#include "app/shell/infoMenu.h"
#include "app/shell/splashTitle.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"

namespace app {

namespace {
constexpr eng::Color kMagenta = eng::Color::rgb255(224, 15, 255);
}

const limitationEntry limitationsScene::kLimitations[5] = {
    {"Constant inflation rate",
     "The model applies the same inflation rate in every year of the run. In reality the rate "
     "of inflation rises and falls from one year to the next.",
     false},
    {"Constant purchase basket",
     "The model assumes that the same basket of goods and services is bought every year. In "
     "reality the goods and services on offer change over time. People's needs change as "
     "well. Their tastes and preferences change too. The model only follows how the price of "
     "one fixed basket rises with inflation.",
     false},
    {"Constant annual raise",
     "A raise depends on how well a person works and on how profitable the employer is. It can "
     "differ a great deal from one year to the next. The model keeps the raise percentage the "
     "same in every year.",
     false},
    {"No real world inputs",
     "The model uses no real-world data as its inputs. This keeps the focus away from "
     "predicting exact numbers and on how inflation can wear away purchasing power.",
     false},
    {"Constant base salary",
     "A salary can also grow through promotions and changes of job, apart from the annual "
     "raises. The model leaves these out. Only the annual raise changes the salary.",
     true},
};

float limitationsScene::rowHeight(const limitationEntry& entry) const {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  eng::TextOptions measure;
  measure.text = entry.limitationText;
  measure.font = kRoboto;
  measure.fontSize = 0.04f * w * c;
  measure.wrapWidth = 0.81f * w;
  auto text = eng::TextObject::create(nullptr, measure);
  return text->height() + 0.15f * w * c;
}

void limitationsScene::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  auto title = eng::TextObject::create(&view(), "Key Limitations", 0.5f * w, 0.075f * w * c,
                                       kHandlee, 0.07f * w * c);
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
    row.params = &entry;
    list_->insertRow(row);
  }
}

void limitationsScene::renderRow(eng::TableRowEvent& event) {
  const auto* entry = std::any_cast<const limitationEntry*>(event.params);
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  event.row.name = "limitationRow" + std::to_string(event.index + 1);

  auto title = eng::TextObject::create(&event.row, entry->limitationTitle, 0.05f * event.width,
                                       0.05f * w * c, kRoboto, 0.05f * w * c);
  title->anchorX = 0;
  title->setFillColor({0, 0, 0, 1});
  title->name = "limitationTitle";

  eng::TextOptions body;
  body.text = entry->limitationText;
  body.x = 0.05f * event.width;
  body.y = 0.1f * w * c;
  body.font = kRoboto;
  body.fontSize = 0.04f * w * c;
  body.wrapWidth = 0.9f * event.width;
  body.align = eng::TextAlign::Left;
  auto text = eng::TextObject::create(&event.row, body);
  text->anchorX = 0;
  text->anchorY = 0;
  text->setFillColor({0, 0, 0, 0.7f});
  text->name = "limitationText";

  if (!entry->noLine) {
    const float thickness = 0.005f * w * c;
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
