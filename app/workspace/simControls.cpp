// The control row `simUI`: the time display, play, pause, reset, the slider-panel button, the
// two graph buttons, the capture button, the help button and the two touch blockers, with
// their touch handlers.
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "app/shell/toast.h"
#include "app/workspace/simController.h"
#include "engine/base/Log.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

constexpr float kTopRowShare = 0.08f;        // of W, times ARCorrection, from the top and bottom
constexpr float kRaisedCameraShare = 0.07f;  // capture button above the hide-graphs button
constexpr float kHideGraphShare = 0.065f;    // hide-graphs button above the graph panel

// Where the controls stand across the row, as shares of W.
constexpr float kTimeBoxXShare = 0.27f;  // the time display's centre
constexpr float kPlayXShare = 0.48f;     // play and pause, in one place
constexpr float kResetXShare = 0.65f;
constexpr float kSlidersXShare = 0.82f;
constexpr float kGraphButtonXShare = 0.07f;  // show and hide graphs, at the bottom left
constexpr float kCornerXShare = 0.93f;       // capture or export, at the bottom right
constexpr float kHelpInsetShare = 0.06f;     // the help button, in from the right edge
// Where the graph panel's top is taken to be before the panel is there, as a share of H.
constexpr float kPanelTopShare = 0.55f;

bool swallowTouch(eng::TouchEvent&) { return true; }
bool swallowTap(eng::TapEvent&) { return true; }

}  // namespace

void simControllerModule::buildControls() {
  const float topY = kTopRowShare * ctx_.W * ctx_.ARCorrection();
  const float bottomY = ctx_.H - topY;

  simUI = eng::Group::create(&ctx_.engine.stage());
  simUI->name = "simUI";
  // In the order they lie on the stage, bottom to top.
  buildTimeDisplay(topY);
  buildRunButtons(topY);
  buildGraphButtons(bottomY);
  if (!ctx_.isChromeBuild) {
    cameraIcon = controlIcon("cameraIcon", kCornerXShare * ctx_.W, bottomY, 1.2f,
                             &simControllerModule::onCaptureTouch);
  } else {
    exportIcon = controlIcon("exportIcon", kCornerXShare * ctx_.W, bottomY, 1.2f,
                             &simControllerModule::onExportTouch);
  }
  buildHelpButton(topY);
  buildTouchBlockers(topY, bottomY);

  // The states at start: play, sliders, show graphs, capture and help shown.
  setShown(pauseIcon, false);
  setShown(resetIcon, false);
  setShown(showHideIcon, false);
}

// The time display: a white box with a black border, the years right-aligned in it.
void simControllerModule::buildTimeDisplay(float topY) {
  const float W = ctx_.W;
  const float c = ctx_.ARCorrection();
  const float boxW = 0.2f * W;
  const float boxH = 0.075f * W * c;
  const float boxX = kTimeBoxXShare * W;
  timeBox = eng::RoundedRectShape::create(simUI.get(), boxX, topY, boxW, boxH, 0.015f * W * c);
  timeBox->name = "timeBox";
  timeBox->setFillColor({1, 1, 1, 1});
  timeBox->setStrokeColor({0, 0, 0, 1});
  timeBox->strokeWidth = 0.004f * W;
  eng::TextOptions timeOptions;
  timeOptions.text = "0 " + singularUnit();
  timeOptions.x = boxX;
  timeOptions.y = topY;
  timeOptions.font = kRoboto;
  timeOptions.fontSize = 0.05f * W * c;
  timeOptions.wrapWidth = boxW - 0.04f * W;
  timeOptions.align = eng::TextAlign::Right;
  timeText = eng::TextObject::create(simUI.get(), timeOptions);
  timeText->name = "timeText";
  timeText->setFillColor({0, 0, 0, 1});
}

std::shared_ptr<eng::DisplayObject> simControllerModule::controlIcon(
    const char* frame, float x, float y, float bufferFactor,
    void (simControllerModule::*handler)()) {
  std::shared_ptr<eng::DisplayObject> image = ctx_.frameImage(simUI.get(), kIconsAtlas, frame);
  image->x = x;
  image->y = y;
  image->setScale(ctx_.ARScaleFactor());
  image->addTouchListener(onRelease([this, handler] { (this->*handler)(); }));
  image->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*image, bufferFactor);
  return image;
}

// Play and pause in one place, reset and the slider-panel button along the top row.
void simControllerModule::buildRunButtons(float topY) {
  const float W = ctx_.W;
  playIcon =
      controlIcon("playIcon", kPlayXShare * W, topY, 1.3f, &simControllerModule::onPlayTouch);
  pauseIcon =
      controlIcon("pauseIcon", kPlayXShare * W, topY, 1.3f, &simControllerModule::onPauseTouch);
  resetIcon =
      controlIcon("resetIcon", kResetXShare * W, topY, 1.3f, &simControllerModule::onResetTouch);
  slidersIcon = controlIcon("slidersIcon", kSlidersXShare * W, topY, 1.3f,
                            &simControllerModule::onSlidersTouch);
}

// Show graphs at the bottom left; hide graphs just above the graph panel's top edge, turned to
// point down.
void simControllerModule::buildGraphButtons(float bottomY) {
  const float W = ctx_.W;
  const float s = ctx_.ARScaleFactor();
  showGraphIcon = ctx_.frameImage(simUI.get(), kIconsAtlas, "showGraphIcon");
  showGraphIcon->x = kGraphButtonXShare * W;
  showGraphIcon->y = bottomY;
  showGraphIcon->setScale(s);
  showGraphIcon->addTouchListener([this](eng::TouchEvent& e) {
    showGraph(e);
    return false;
  });
  showGraphIcon->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*showGraphIcon, 1.5f);

  const float panelTop = graphsTop().value_or(kPanelTopShare * ctx_.H);
  showHideIcon = ctx_.frameImage(simUI.get(), kIconsAtlas, "showHideIcon");
  showHideIcon->x = kGraphButtonXShare * W;
  showHideIcon->y = panelTop - kHideGraphShare * W * ctx_.ARCorrection();
  showHideIcon->setScale(s);
  showHideIcon->rotation = 180;
  showHideIcon->addTouchListener([this](eng::TouchEvent& e) {
    hideGraph(e);
    return false;
  });
  showHideIcon->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*showHideIcon, 1.2f);
}

void simControllerModule::buildHelpButton(float topY) {
  const float W = ctx_.W;
  eng::TextOptions helpOptions;
  helpOptions.text = "?";
  helpOptions.font = kRoboto;
  helpOptions.fontSize = 0.08f * W * ctx_.ARCorrection();
  helpIcon = eng::TextObject::create(simUI.get(), helpOptions);
  helpIcon->name = "helpIcon";
  helpIcon->setFillColor({0, 0, 0, 0.5f});
  helpIcon->yScale = 0.9f;
  helpIcon->x = W - kHelpInsetShare * W;
  helpIcon->y = topY;
  helpIcon->addTouchListener(onRelease([this] { onHelpTouch(); }));
  helpIcon->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*helpIcon, 1.5f);
}

// In front of every control: invisible, and hit only while the controls are inactive.
void simControllerModule::buildTouchBlockers(float topY, float bottomY) {
  auto blocker = [&](float y, const char* name) {
    auto rect = eng::RectShape::create(simUI.get(), ctx_.W / 2, y, ctx_.W, ctx_.H / 4);
    rect->name = name;
    rect->isVisible = false;
    rect->isHitTestable = false;
    rect->addTouchListener(swallowTouch);
    rect->addTapListener(swallowTap);
    return rect;
  };
  touchBlocker1 = blocker(topY, "touchBlocker1");
  touchBlocker2 = blocker(bottomY, "touchBlocker2");
}

void simControllerModule::setShown(const std::shared_ptr<eng::DisplayObject>& control, bool show) {
  if (!control) return;
  control->isVisible = show;
  if (const appFields* f = ctx_.fields.find(*control); f != nullptr && f->buffer) {
    f->buffer->isVisible = show;
  }
  changeStamp_[control.get()] = ++stamp_;
}

void simControllerModule::placeControl(const std::shared_ptr<eng::DisplayObject>& control, float x,
                                       float y) {
  if (!control) return;
  control->x = x;
  control->y = y;
  if (const appFields* f = ctx_.fields.find(*control); f != nullptr && f->buffer) {
    f->buffer->x = x;
    f->buffer->y = y;
  }
}

void simControllerModule::hideUI(bool instant) {
  if (!simUI) return;
  if (uiFade_ != 0) ctx_.engine.transitions().cancel(uiFade_);
  uiFade_ = fadeTo(ctx_.engine.transitions(), simUI, 0.0f, instant ? 0.0 : 200.0);
}

void simControllerModule::showUI(bool instant) {
  if (!simUI) return;
  if (uiFade_ != 0) ctx_.engine.transitions().cancel(uiFade_);
  uiFade_ = fadeTo(ctx_.engine.transitions(), simUI, 1.0f, instant ? 0.0 : 500.0);
}

void simControllerModule::showTimeUI(bool show) {
  if (timeBox) timeBox->isVisible = show;
  if (timeText) timeText->isVisible = show;
}

void simControllerModule::showPlayUIButton(bool show) { setShown(playIcon, show); }
void simControllerModule::showPauseUIButton(bool show) { setShown(pauseIcon, show); }
void simControllerModule::showResetUIButton(bool show) { setShown(resetIcon, show); }
void simControllerModule::showSliderUIButton(bool show) { setShown(slidersIcon, show); }
void simControllerModule::showHelpUIButton(bool show) { setShown(helpIcon, show); }
void simControllerModule::showGraphUIButton(bool show) { setShown(showGraphIcon, show); }
void simControllerModule::hideGraphUIButton(bool show) { setShown(showHideIcon, show); }

const std::shared_ptr<eng::DisplayObject>& simControllerModule::cornerControl() const {
  return ctx_.isChromeBuild ? exportIcon : cameraIcon;
}

void simControllerModule::showCameraUIButton(bool show) { setShown(cornerControl(), show); }

void simControllerModule::setCameraUIAlpha(float alpha) {
  if (cornerControl()) cornerControl()->alpha = alpha;
}

void simControllerModule::setInactive(bool inactive) {
  if (touchBlocker1) touchBlocker1->isHitTestable = inactive;
  if (touchBlocker2) touchBlocker2->isHitTestable = inactive;
}

void simControllerModule::onPlayTouch() {
  cardHideIfShown();
  diagramAllowInfo(false);
  showPauseUIButton(true);
  showResetUIButton(false);
  showPlayUIButton(false);
  showSliderUIButton(false);
  // A second play before the first has started replaces it: one run.
  cancelTimer(playTimer_);
  playTimer_ = afterIfCurrent(kPlayDelayMs, [this] {
    playTimer_ = 0;
    playClicked();
    if (!inStory) showPauseUIButton(true);
  });
  updateCompareButton();
  raiseSimEvent({{"playClicked", true}});
}

void simControllerModule::onPauseTouch() {
  diagramAllowInfo(true);
  showPlayUIButton(true);
  showResetUIButton(true);
  showPauseUIButton(false);
  showSliderUIButton(false);
  // A pause before the pending play has started its run leaves nothing to run.
  cancelTimer(playTimer_);
  pauseClicked();
  raiseSimEvent({{"pauseClicked", true}});
}

void simControllerModule::onResetTouch() {
  showPauseUIButton(false);
  showResetUIButton(false);
  showPlayUIButton(true);
  showSliderUIButton(true);
  resetClicked();
}

void simControllerModule::onSlidersTouch() {
  showSliderStuff();
  for (auto& [key, value] : newValues) {
    if (const variableClass* v = theModel->find(key); v != nullptr && v->value) value = *v->value;
  }
}

void simControllerModule::showGraph(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return;
  if (graphOpen_ || graphsShown()) return;
  graphOpen_ = true;
  setShown(showGraphIcon, false);
  setShown(cornerControl(), false);
  graphsShow();
  diagramGraphShown();
  cancelTimer(graphButtonTimer_);
  graphButtonTimer_ = ctx_.engine.timers().after(kGraphButtonDelayMs, [this] {
    graphButtonTimer_ = 0;
    // An info card opened meanwhile keeps the button hidden until it closes.
    if (!cardShown_) hideGraphUIButton(true);
    if (showHideIcon) {
      placeControl(cornerControl(), kCornerXShare * ctx_.W,
                   showHideIcon->y - kRaisedCameraShare * ctx_.W * ctx_.ARCorrection());
    }
    setShown(cornerControl(), true);
  });
  raiseSimEvent({{"graphShown", true}});
}

void simControllerModule::hideGraph() {
  eng::TouchEvent ended;
  ended.phase = eng::TouchPhase::Ended;
  hideGraph(ended);
}

void simControllerModule::hideGraph(const eng::TouchEvent& event) {
  if (event.phase != eng::TouchPhase::Ended) return;
  // Open or still sliding in: both count as shown.
  if (!graphOpen_ && !graphsShown()) return;
  graphOpen_ = false;
  const bool stepPending = graphButtonTimer_ != 0;
  cancelTimer(graphButtonTimer_);
  setShown(showGraphIcon, true);
  placeControl(cornerControl(), kCornerXShare * ctx_.W,
               ctx_.H - kTopRowShare * ctx_.W * ctx_.ARCorrection());
  // The step that would have brought the capture button back is gone; bring it back here.
  if (stepPending) setShown(cornerControl(), true);
  setShown(showHideIcon, false);
  graphsHide();
  diagramGraphHidden();
}

void simControllerModule::onCaptureTouch() {
  if (ctx_.isChromeBuild || !cameraIcon) return;
  if (captureTimer_ != 0 || restoreTimer_ != 0) return;  // one capture at a time
  setShown(cameraIcon, false);
  hiddenForCapture_.clear();
  hiddenForCapture_.emplace_back(cameraIcon, changeStamp_[cameraIcon.get()]);
  std::shared_ptr<eng::DisplayObject> back = modelBackButton.lock();
  for (const auto& control :
       {back, showGraphIcon, showHideIcon, slidersIcon, pauseIcon, playIcon, resetIcon}) {
    if (!control || !control->isVisible) continue;
    setShown(control, false);
    hiddenForCapture_.emplace_back(control, changeStamp_[control.get()]);
  }
  captureTimer_ = ctx_.engine.timers().after(kCaptureDelayMs, [this] {
    captureTimer_ = 0;
    flashAfterCapture(ctx_.engine.services().captureScreen().has_value());
  });
  restoreTimer_ = ctx_.engine.timers().after(kCaptureRestoreMs, [this] {
    restoreTimer_ = 0;
    // Only what nothing else has shown or hidden since (a run that ended meanwhile has chosen
    // its own buttons).
    for (auto& [weak, stamp] : hiddenForCapture_) {
      auto control = weak.lock();
      if (control && changeStamp_[control.get()] == stamp) setShown(control, true);
    }
    hiddenForCapture_.clear();
  });
}

void simControllerModule::flashAfterCapture(bool saved) {
  // A white flash over everything, taken after the picture, then the toast saying where it
  // went (or that it did not).
  auto flash = eng::RectShape::create(&ctx_.engine.stage(), ctx_.W / 2, ctx_.H / 2, ctx_.W, ctx_.H);
  flash->name = "captureFlash";
  flash->alpha = 0.8f;
  flash->toFront();
  eng::TransitionOptions o;
  o.time = kCaptureFlashMs;
  o.alpha = 0;
  std::weak_ptr<eng::RectShape> held = flash;
  o.onComplete = [this, held, saved] {
    if (auto f = held.lock()) f->removeSelf();
    showToast(ctx_, ctx_.text(saved ? kCaptureSavedText : kCaptureFailedText));
  };
  ctx_.engine.transitions().to(flash, o);
  // Should the app's transitions be stopped meanwhile, the flash still goes.
  ctx_.engine.timers().after(2 * kCaptureFlashMs, [held] {
    if (auto f = held.lock()) f->removeSelf();
  });
}

void simControllerModule::onExportTouch() {
  ctx_.engine.input().dispatchEvent(kExportEvent, {{"name", kExportEvent}});
}

void simControllerModule::onHelpTouch() {
  eng::SceneManager& scenes = ctx_.engine.scenes();
  if (!scenes.isRegistered(kHelpScene)) {
    eng::logLine("simController: the help tour is not there yet");
    return;
  }
  scenes.removeHidden();
  if (running) {
    pauseClicked();
    showPlayUIButton(true);
    showPauseUIButton(false);
  }
  if (graphOpen_ || graphsShown()) hideGraph();
  cardHideIfShown();
  scenes.showOverlay(kHelpScene, {.isModal = true, .effect = "fade", .time = 500});
}

void simControllerModule::onTapInfo(const nlohmann::json& payload) {
  std::string phase;
  if (payload.is_object()) {
    if (payload.contains("phase") && payload["phase"].is_string()) {
      phase = payload["phase"].get<std::string>();
    } else if (payload.contains("params") && payload["params"].is_object()) {
      phase = payload["params"].value("phase", "");
    }
  }
  if (phase == "shown") {
    cardShown_ = true;
    if (graphOpen_ && showHideIcon) showHideIcon->isVisible = false;
  } else if (phase == "hidden") {
    cardShown_ = false;
    // Not before the graphs' 550 ms step, which shows it itself.
    if (graphOpen_ && graphButtonTimer_ == 0 && showHideIcon) showHideIcon->isVisible = true;
  }
}

}  // namespace app
