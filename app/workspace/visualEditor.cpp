#include "app/workspace/visualEditor.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "app/shell/appContext.h"
#include "app/workspace/arrowVisual.h"
#include "app/workspace/builtInLayouts.h"
#include "app/workspace/layoutAmendments.h"
#include "app/workspace/layoutEntry.h"
#include "app/workspace/layoutGrid.h"
#include "app/workspace/variableVisual.h"
#include "app/workspace/zoomModule.h"

namespace app {

namespace {

// Steps of 0.1 and 2 degrees would otherwise pile up binary fractions in the saved files.
double tidy(double v) { return std::round(v * 1e6) / 1e6; }

}  // namespace

visualEditorModule::visualEditorModule(appContext& ctx, layoutEditorSwitches switches)
    : editorEnabled(switches.editorEnabled), rebuildLayouts(switches.rebuildLayouts), ctx_(ctx) {
  ctx.engine.input().addKeyListener([this](const eng::KeyEvent& event) { return onKey(event); },
                                    alive_);
  if (switches.gridOverlay) grid_ = std::make_unique<layoutGrid>(ctx.engine.stage(), ctx.W, ctx.H);
}

visualEditorModule::~visualEditorModule() = default;

std::shared_ptr<nlohmann::json> visualEditorModule::startLayout(const char* file) const {
  if (rebuildLayouts) {
    const std::string name = file;
    return std::make_shared<nlohmann::json>(name == kArrowLayoutFile ? builtInArrowImageData()
                                                                     : builtInVariableImageData());
  }
  auto json = ctx_.data.loadJSONDataResource(file);
  if (!json || !json->is_object()) {
    return std::make_shared<nlohmann::json>(nlohmann::json::object());
  }
  return std::make_shared<nlohmann::json>(std::move(*json));
}

void visualEditorModule::takeImageData(std::shared_ptr<nlohmann::json> variableLayout,
                                       std::shared_ptr<nlohmann::json> arrowLayout) {
  variableLayout_ = std::move(variableLayout);
  arrowLayout_ = std::move(arrowLayout);
}

void visualEditorModule::saveBackupCopies() {
  // Failed writes are skipped: the copies are the tool's output, the app never reads them.
  if (variableLayout_ && ctx_.data.saveJSONData(*variableLayout_, kVariableBackupFile)) {
    ++fileWrites_;
  }
  if (arrowLayout_ && ctx_.data.saveJSONData(*arrowLayout_, kArrowBackupFile)) ++fileWrites_;
}

void visualEditorModule::amendImageData() {
  if (variableLayout_) mergeAmendments(*variableLayout_, variableImageAmendments());
  if (arrowLayout_) mergeAmendments(*arrowLayout_, arrowImageAmendments());
  saveImageData();
}

bool visualEditorModule::saveLayout(const nlohmann::json& layout, const char* file,
                                    std::optional<written>& last) {
  const std::filesystem::path path = ctx_.data.documentsDir() / file;
  // The zoom module asks for a save at every touch event: a layout equal to the one written
  // last is not written again, as long as the file is still the one written then.
  if (last && last->layout == layout) {
    std::error_code timeError;
    std::error_code sizeError;
    const auto time = std::filesystem::last_write_time(path, timeError);
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!timeError && !sizeError && time == last->time && size == last->size) return true;
  }
  if (!ctx_.data.saveJSONData(layout, file)) {
    last.reset();
    return false;
  }
  ++fileWrites_;
  std::error_code timeError;
  std::error_code sizeError;
  written now{layout, std::filesystem::last_write_time(path, timeError),
              std::filesystem::file_size(path, sizeError)};
  if (timeError || sizeError) {
    last.reset();
  } else {
    last = std::move(now);
  }
  return true;
}

bool visualEditorModule::saveImageData() {
  bool ok = true;
  if (variableLayout_) ok = saveLayout(*variableLayout_, kVariableLayoutFile, variableWritten_);
  if (arrowLayout_) ok = saveLayout(*arrowLayout_, kArrowLayoutFile, arrowWritten_) && ok;
  return ok && variableLayout_ && arrowLayout_;
}

// --- selection ------------------------------------------------------------------------------

std::vector<std::string> visualEditorModule::selectedKeys() const {
  std::vector<std::string> keys;
  for (const selected& s : selection_) {
    if (auto v = s.visual.lock()) keys.push_back(v->visualKey);
  }
  return keys;
}

void visualEditorModule::purgeSelected() {
  for (const selected& s : selection_) {
    if (auto h = s.highlight.lock()) h->removeSelf();
  }
  selection_.clear();
}

bool visualEditorModule::isSelected(const diagramVisual& visual) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [&](const selected& s) { return s.visual.lock().get() == &visual; });
}

void visualEditorModule::select(diagramVisual& visual) {
  // The highlight covers the picture's drawn pixels (a trimmed frame's art may lie off the
  // centre of its rectangle), inside the visual so it moves and scales with it.
  const eng::SheetImage& image = *visual.image;
  eng::Point centre{0, 0};
  float w = image.width();
  float h = image.height();
  const eng::SheetFrame* frame = image.frame();
  if (frame != nullptr && frame->trimmed && frame->untrimmedWidth() > 0 &&
      frame->untrimmedHeight() > 0) {
    const auto uw = static_cast<float>(frame->untrimmedWidth());
    const auto uh = static_cast<float>(frame->untrimmedHeight());
    const float kx = image.width() / uw;
    const float ky = image.height() / uh;
    const float x0 = std::max(static_cast<float>(frame->sourceX), 0.0f);
    const float y0 = std::max(static_cast<float>(frame->sourceY), 0.0f);
    const float x1 = std::min(static_cast<float>(frame->sourceX + frame->width), uw);
    const float y1 = std::min(static_cast<float>(frame->sourceY + frame->height), uh);
    const eng::Point o = image.rectOrigin();
    centre = {o.x + (x0 + x1) / 2 * kx, o.y + (y0 + y1) / 2 * ky};
    w = std::max(x1 - x0, 0.0f) * kx;
    h = std::max(y1 - y0, 0.0f) * ky;
  }
  const eng::Point at = image.localToParent().apply(centre);
  auto highlight = eng::RectShape::create(&visual, at.x, at.y, w * std::abs(image.xScale),
                                          h * std::abs(image.yScale));
  highlight->name = visual.visualKey + ".highlight";
  highlight->rotation = image.rotation;
  highlight->setFillColor({0, 0, 0, 0});
  highlight->setStrokeColor({33 / 255.0f, 150 / 255.0f, 243 / 255.0f, 1});
  highlight->strokeWidth = 0.008f * ctx_.W;
  highlight->alpha = 0.3f;
  selection_.push_back({std::static_pointer_cast<diagramVisual>(visual.handle()), highlight});
}

float visualEditorModule::zoomValue() const {
  // The zoom module publishes the diagram's scale as a double.
  const double* z = ctx_.engine.shared().get<double>(zoomModule::kZoomValueKey);
  return z != nullptr && std::isfinite(*z) && *z > 0 ? static_cast<float>(*z) : 1.0f;
}

// --- touches --------------------------------------------------------------------------------

void visualEditorModule::addVariableImageListeners(
    const std::shared_ptr<eng::DisplayObject>& visual) {
  if (!editorEnabled) return;
  auto v = std::dynamic_pointer_cast<variableVisual>(visual);
  if (!v) return;
  std::weak_ptr<int> alive = alive_;
  variableVisual* raw = v.get();
  v->addTouchListener([this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onVisualTouch(*raw, event);
  });
  auto title = [this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onTitleTouch(*raw, event);
  };
  v->titleText->addTouchListener(title);
  v->titleBkg->addTouchListener(title);
}

void visualEditorModule::addArrowImageListeners(const std::shared_ptr<eng::DisplayObject>& visual) {
  if (!editorEnabled) return;
  auto a = std::dynamic_pointer_cast<arrowVisual>(visual);
  if (!a) return;
  std::weak_ptr<int> alive = alive_;
  arrowVisual* raw = a.get();
  a->addTouchListener([this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onVisualTouch(*raw, event);
  });
  a->polarityText->addTouchListener([this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onSignTouch(*raw, event);
  });
}

bool visualEditorModule::onVisualTouch(diagramVisual& visual, eng::TouchEvent& event) {
  switch (event.phase) {
    case eng::TouchPhase::Began:
      if (!isSelected(visual)) {
        if (!addToSelection) purgeSelected();
        select(visual);
      }
      lastTouch_ = event.pos;
      dragZoom_ = zoomValue();
      ctx_.engine.input().setFocus(&visual, event.id);
      break;
    case eng::TouchPhase::Moved:
      moveSelected((event.pos.x - lastTouch_.x) / dragZoom_,
                   (event.pos.y - lastTouch_.y) / dragZoom_);
      lastTouch_ = event.pos;
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      ctx_.engine.input().setFocus(nullptr, event.id);
      break;
  }
  return true;
}

void visualEditorModule::moveSelected(float dx, float dy) {
  const float W = ctx_.W;
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    v->x += dx;
    v->y += dy;
    // The visual's place inside the diagram is already its offset from the content centre.
    (*v->imageData)["xF"] = v->x / W;
    (*v->imageData)["yF"] = v->y / W;
  }
  saveImageData();
}

bool visualEditorModule::onTitleTouch(diagramVisual& visual, eng::TouchEvent& event) {
  auto* v = dynamic_cast<variableVisual*>(&visual);
  if (v == nullptr) return false;
  switch (event.phase) {
    case eng::TouchPhase::Began:
      lastTouch_ = event.pos;
      dragZoom_ = zoomValue();
      ctx_.engine.input().setFocus(v->titleText.get(), event.id);
      break;
    case eng::TouchPhase::Moved: {
      const float dy = (event.pos.y - lastTouch_.y) / dragZoom_;
      lastTouch_ = event.pos;
      v->titleText->y += dy;
      v->titleBkg->y = v->titleText->y;
      // The label lies distFactor times the picture's untrimmed width (at the size class)
      // above the picture's centre, in content units.
      const float w = v->image->width();
      if (w > 0 && v->imageData != nullptr) {
        (*v->imageData)["distFactor"] =
            -static_cast<double>(v->titleText->y) * ctx_.sizeClass() / (ctx_.W * w);
      }
      saveImageData();
      break;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      ctx_.engine.input().setFocus(nullptr, event.id);
      break;
  }
  return true;
}

bool visualEditorModule::onSignTouch(diagramVisual& visual, eng::TouchEvent& event) {
  auto* a = dynamic_cast<arrowVisual*>(&visual);
  if (a == nullptr) return false;
  switch (event.phase) {
    case eng::TouchPhase::Began:
      lastTouch_ = event.pos;
      ctx_.engine.input().setFocus(a->polarityText.get(), event.id);
      break;
    case eng::TouchPhase::Moved:
      // The sign follows the finger as it is, whatever the zoom.
      a->polarityText->x += event.pos.x - lastTouch_.x;
      a->polarityText->y += event.pos.y - lastTouch_.y;
      lastTouch_ = event.pos;
      if (a->imageData != nullptr) {
        (*a->imageData)["polarityXF"] = a->polarityText->x / ctx_.W;
        (*a->imageData)["polarityYF"] = a->polarityText->y / ctx_.W;
      }
      saveImageData();
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      ctx_.engine.input().setFocus(nullptr, event.id);
      break;
  }
  return true;
}

// --- keys -----------------------------------------------------------------------------------

void visualEditorModule::turnSelected(float degrees) {
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    v->image->rotation = static_cast<float>(tidy(v->image->rotation + degrees));
    if (auto h = s.highlight.lock()) h->rotation = v->image->rotation;
    (*v->imageData)["rotation"] = tidy(layoutEntry::number(*v->imageData, "rotation", 0) + degrees);
  }
  saveImageData();
}

void visualEditorModule::flipSelected(bool horizontal) {
  const char* field = horizontal ? "xFlip" : "yFlip";
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    const bool flipped = !layoutEntry::flag(*v->imageData, field);
    (*v->imageData)[field] = flipped;
    if (horizontal) {
      v->image->xScale = -v->image->xScale;
    } else {
      v->image->yScale = -v->image->yScale;
    }
    // A variable's picture size is set anew at every step of a run; it keeps the flip.
    if (auto* variable = dynamic_cast<variableVisual*>(v.get())) {
      (horizontal ? variable->xFlip : variable->yFlip) = flipped;
    }
  }
  saveImageData();
}

void visualEditorModule::scaleSelected(double step) {
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    const double now = layoutEntry::number(*v->imageData, "refScale", 1);
    double next = tidy(now + step);
    // Smaller stops at the smallest scale: a scale of 0 or below would make the visual vanish
    // or turn it inside out.
    if (step < 0 && next < kSmallestScale) next = std::min(now, kSmallestScale);
    (*v->imageData)["refScale"] = next;
    v->setScale(static_cast<float>(next));
    if (auto* variable = dynamic_cast<variableVisual*>(v.get())) {
      variable->refScale = static_cast<float>(next);
    }
  }
  saveImageData();
}

bool visualEditorModule::onKey(const eng::KeyEvent& event) {
  const bool down = event.phase == eng::KeyPhase::Down;
  if (event.escape && !down) {
    saveImageData();
    purgeSelected();
  }
  if (!editorEnabled) return true;
  if (event.name == kAddKey) {
    addToSelection = down;
    return true;
  }
  if (!down) return true;
  if (event.name == "right") {
    turnSelected(kRotationStep);
  } else if (event.name == "left") {
    turnSelected(-kRotationStep);
  } else if (event.name == "x") {
    flipSelected(true);
  } else if (event.name == "y") {
    flipSelected(false);
  } else if (event.name == "up") {
    scaleSelected(-kScaleStep);
  } else if (event.name == "down") {
    scaleSelected(kScaleStep);
  } else if (event.name == "s" && addToSelection) {
    saveImageData();
  }
  return true;
}

}  // namespace app
