#include "app/workspace/visualManager.h"

#include <algorithm>
#include <cmath>

#include "app/shell/appContext.h"
#include "app/shell/languageChoice.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/visualEditor.h"
#include "app/workspace/zoomModule.h"
#include "engine/base/Log.h"

namespace app {

void diagramGroup::updateVisual(const std::string& what) { owner_.updateVisual(what); }
void diagramGroup::updateAlpha(float s) { owner_.updateAlpha(s); }

visualManagerModule::visualManagerModule(appContext& ctx) : ctx_(ctx) {
  // The modules the diagram sets up and hands its parts to.
  if (!ctx.zoomModule) ctx.zoomModule = std::make_shared<zoomModule>(ctx);
  if (!ctx.onTapManager) ctx.onTapManager = std::make_shared<onTapManagerModule>(ctx);
  if (!ctx.visualEditor) ctx.visualEditor = std::make_shared<visualEditorModule>(ctx);

  eng::Group& stage = ctx.engine.stage();
  const float W = ctx.W;
  const float H = ctx.H;

  zoomSensor = eng::RectShape::create(&stage, W / 2, H / 2, W, H);
  zoomSensor->name = "zoomSensor";
  zoomSensor->isVisible = false;

  visualsGroup = std::make_shared<diagramGroup>(*this);
  stage.insert(visualsGroup);
  visualsGroup->name = "visualsGroup";
  visualsGroup->x = W / 2;
  visualsGroup->y = H / 2;
  // Keeps the diagram's extent at least the content area.
  auto extent = eng::RectShape::create(visualsGroup.get(), 0, 0, W, H);
  extent->name = "visualsGroup.extent";
  extent->isVisible = false;

  // The layout editor decides where the layouts come from, keeps a copy of them as read, and
  // once the visuals are made merges its amendments and saves both.
  variableImageData = ctx.visualEditor->startLayout(kVariableLayoutFile);
  arrowImageData = ctx.visualEditor->startLayout(kArrowLayoutFile);
  ctx.visualEditor->takeImageData(variableImageData, arrowImageData);
  ctx.visualEditor->saveBackupCopies();
  buildVisuals();
  ctx.visualEditor->amendImageData();
  // A switch of language relabels the titles and the cards' texts; values follow at their next
  // update.
  ctx.engine.input().addEventListener(
      kLanguageEvent,
      [this](const nlohmann::json&) {
        for (auto& [key, visual] : list) {
          if (auto* v = dynamic_cast<variableVisual*>(visual.get())) v->applyLanguage();
        }
      },
      visualsGroup);

  visualsGroup->toBack();
  zoomSensor->toBack();

  fit();
  sN = visualsGroup->xScale;
  placeForGraph();

  ctx.zoomModule->setZoomSensor(zoomSensor);
  ctx.zoomModule->setZoomThing(visualsGroup, [this](float s) { updateAlpha(s); });
  ctx.zoomModule->setContentDimensions(W, H, {0, 0});

  hideEverything(true);
}

visualManagerModule::~visualManagerModule() {
  cancelCamera();
  for (auto& [key, visual] : list) ctx_.engine.transitions().cancel(visual->fade);
}

visualManagerModule& visualManagerModule::load(appContext& ctx) {
  if (!ctx.visualManager) ctx.visualManager = std::make_shared<visualManagerModule>(ctx);
  return *ctx.visualManager;
}

void visualManagerModule::buildVisuals() {
  for (auto& [key, entry] : variableImageData->items()) {
    if (!entry.is_object()) continue;
    if (!entry.contains("visualKey")) entry["visualKey"] = key;
    auto visual = variableVisual::create(ctx_, visualsGroup.get(), entry);
    visual->visualKey = visual->name = key;
    visual->image->name = key + ".image";
    list[key] = visual;
    if (!visual->groupName.empty()) groupList[visual->groupName].push_back(key);
    ctx_.onTapManager->addTapHandler(visual->image, visual->onTapInfo,
                                     [this] { return onTapInfoAllowed; });
    ctx_.visualEditor->addVariableImageListeners(visual);
  }
  for (auto& [key, visual] : list) {
    if (auto* v = variable(key); v != nullptr && v->drawnInFront) v->toFront();
  }
  for (auto& [key, entry] : arrowImageData->items()) {
    if (!entry.is_object()) continue;
    if (!entry.contains("visualKey")) entry["visualKey"] = key;
    auto arrow = arrowVisual::create(ctx_, visualsGroup.get(), entry);
    arrow->visualKey = arrow->name = key;
    arrow->image->name = key + ".image";
    arrow->polarityText->name = key + ".polarityText";
    arrow->toBack();
    list[key] = arrow;
    ctx_.visualEditor->addArrowImageListeners(arrow);
  }
}

void visualManagerModule::fit() {
  const float W = ctx_.W;
  const float H = ctx_.H;
  const float c = ctx_.ARCorrection();
  // How far the variable visuals reach from the diagram's centre: upwards to the top of the
  // highest title, sideways to the outer edge of a picture at its default size and at the
  // top of its range (the picture then 1.2 times its reference scale larger).
  float up = 0;
  float down = 0;
  float side = 0;
  float sideAtTop = 0;
  for (auto& [key, visual] : list) {
    auto* v = variable(key);
    if (v == nullptr) continue;
    const eng::Affine toDiagram = v->localToParent();
    const eng::Point o = v->titleText->rectOrigin();
    const eng::Bounds title =
        eng::mappedRectBounds(v->titleText->localToParent().then(toDiagram), o,
                              v->titleText->width(), v->titleText->height());
    up = std::max(up, -title.yMin);
    const eng::Point vo = v->valueText->rectOrigin();
    const eng::Bounds value =
        eng::mappedRectBounds(v->valueText->localToParent().then(toDiagram), vo,
                              v->valueText->width(), v->valueText->height());
    down = std::max(down, value.yMax);
    const eng::Point io = v->image->rectOrigin();
    const eng::Bounds picture = eng::mappedRectBounds(v->image->localToParent().then(toDiagram), io,
                                                      v->image->width(), v->image->height());
    const float half = picture.width() / 2;
    const float centre = std::abs(picture.centre().x);
    side = std::max(side, centre + half);
    sideAtTop = std::max(sideAtTop, centre + half * kTopOfRange * v->refScale);
  }
  float scale = 1;
  // The titles stay under the top band; at its default size every picture stays clear of
  // the story's chevrons, and at its largest on the screen.
  const float top = H / 2 - kTopBandShare * W * c;
  if (up > top) scale = std::min(scale, top / up);
  if (side > 0) scale = std::min(scale, (0.5f - kChevronMargin) * W / side);
  if (sideAtTop > 0) scale = std::min(scale, (0.5f - kEdgeMargin) * W / sideAtTop);
  visualsGroup->setScale(visualsGroup->xScale * scale);
  reachUp_ = up;
  reachDown_ = down;
}

void visualManagerModule::placeForGraph() {
  const float W = ctx_.W;
  const float H = ctx_.H;
  const float c = ctx_.ARCorrection();
  yG = H / 2 - 0.15f * W * c;
  sG = std::min(1.0f, yG / (H / 2)) * sN;
  // The top comes no higher than a little below the normal placement's, so what stands above
  // the diagram there (a story text, and with the panel in a second, short one) keeps its
  // room, and the lowest value label stays above the panel and its tabs (a tab not chosen is
  // drawn see-through).
  const float top = H / 2 - reachUp_ * sN + kGraphTopDropShare * W * c;
  float panelTop = H;
  if (ctx_.graphManager && ctx_.graphManager->boundaryHeight > 0) {
    panelTop = H - ctx_.graphManager->heightWithTabs();
  }
  const float room = panelTop - kGraphGapShare * W * c - top;
  if (room > 0 && reachUp_ + reachDown_ > 0) sG = std::min(sG, room / (reachUp_ + reachDown_));
  yG = std::max(yG, top + reachUp_ * sG);
}

variableVisual* visualManagerModule::variable(const std::string& key) const {
  auto it = list.find(key);
  if (it == list.end() || it->second->isArrow()) return nullptr;
  return static_cast<variableVisual*>(it->second.get());
}

void visualManagerModule::updateVisual(const std::string& what) {
  for (auto& [key, visual] : list) visual->updateVisual(what);
}

void visualManagerModule::updateVisual(double time) { updateVisual(timeKey(time)); }

void visualManagerModule::updateAlpha(float s) {
  // Labels fade by the zoom against the diagram as laid out, before the fit to the screen
  // shrank it: a diagram shrunk to fit a narrow screen shows them as the full-size one does.
  const float fitted = sN > 0 ? sN : 1;
  for (auto& [key, visual] : list) visual->updateAlpha(s / fitted);
}

void visualManagerModule::fadeTo(diagramVisual& visual, float alpha, double ms, bool instant) {
  // A new fade replaces the one running, so a fade left over from an earlier call can never
  // bring back a visual that has been hidden since (or hide one shown since).
  ctx_.engine.transitions().cancel(visual.fade);
  visual.fade = 0;
  if (instant) {
    visual.alpha = alpha;
    return;
  }
  eng::TransitionOptions options;
  options.time = ms;
  options.alpha = alpha;
  visual.fade = ctx_.engine.transitions().to(visual.handle(), std::move(options));
}

void visualManagerModule::hideEverything(bool instant) {
  for (auto& [key, visual] : list) fadeTo(*visual, 0, kHideMs, instant);
  zoomSensor->isHitTestable = false;
}

void visualManagerModule::showEverything(bool instant) {
  for (auto& [key, visual] : list) fadeTo(*visual, 1, kShowMs, instant);
  zoomSensor->isHitTestable = true;
}

void visualManagerModule::alsoShowThis(const std::vector<std::string>& keys, bool instant) {
  for (const std::string& key : keys) {
    auto it = list.find(key);
    if (it != list.end()) fadeTo(*it->second, 1, kShowMs, instant);
  }
}

void visualManagerModule::toggleLabels(std::optional<bool> on) {
  if (!on || *on == labelsShown) return;
  for (auto& [key, visual] : list) visual->toggleLabels(*on);
  labelsShown = *on;
}

void visualManagerModule::toggleThisLabel(const std::string& key, bool on) {
  if (auto* v = variable(key)) v->toggleTitleLabel(on);
}

void visualManagerModule::toggleThisValueLabel(const std::string& key, bool on) {
  if (auto* v = variable(key)) v->toggleValueLabel(on);
}

void visualManagerModule::cancelCamera() {
  ctx_.engine.transitions().cancel(camera_);
  ctx_.engine.frames().remove(cameraFrame_);
  camera_ = 0;
  cameraFrame_ = 0;
}

void visualManagerModule::moveCamera(float x, float y, float scale, double ms) {
  cancelCamera();
  if (ms <= 0) {
    visualsGroup->x = x;
    visualsGroup->y = y;
    visualsGroup->setScale(scale);
    updateAlpha(scale);
    return;
  }
  eng::TransitionOptions options;
  options.time = ms;
  options.x = x;
  options.y = y;
  options.xScale = scale;
  options.yScale = scale;
  options.onComplete = [this] {
    ctx_.engine.frames().remove(cameraFrame_);
    camera_ = 0;
    cameraFrame_ = 0;
    updateAlpha(visualsGroup->xScale);
  };
  camera_ = ctx_.engine.transitions().to(visualsGroup, std::move(options));
  cameraFrame_ = ctx_.engine.frames().add([this](double) { updateAlpha(visualsGroup->xScale); });
}

void visualManagerModule::focusOnObject(const std::string& key, float zoom, double time, float dx,
                                        float dy) {
  auto it = list.find(key);
  if (it == list.end()) {
    eng::logLine("visualManager: no visual named \"" + key + "\", not focusing");
    return;
  }
  const float W = ctx_.W;
  const float H = ctx_.H;
  const float arc = ctx_.ARCorrection();
  const float px = W / 2 + it->second->x - dx * W * arc;
  const float py = H / 2 + it->second->y - dy * W * arc;
  const float z = zoom * arc;
  moveCamera(W / 2 + (W / 2 - px) * z, H / 2 + (H / 2 - py) * z, z, time);
}

void visualManagerModule::resetFocus(double time) { moveCamera(ctx_.W / 2, ctx_.H / 2, sN, time); }

void visualManagerModule::resetFocusForGraph(double time) {
  placeForGraph();
  moveCamera(ctx_.W / 2, yG, sG, time);
}

void visualManagerModule::graphShown() {
  cancelCamera();
  placeForGraph();
  ctx_.zoomModule->setReferenceValues(yG, sG);
  if (visualsGroup->xScale < 1.2f * sN) moveCamera(ctx_.W / 2, yG, sG, kGraphMoveMs);
}

void visualManagerModule::graphHidden() {
  cancelCamera();
  ctx_.zoomModule->setReferenceValues(ctx_.H / 2, sN);
  if (visualsGroup->xScale < sN) moveCamera(ctx_.W / 2, ctx_.H / 2, sN, kGraphMoveMs);
}

}  // namespace app
