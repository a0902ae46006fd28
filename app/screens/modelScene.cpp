/*
 * Switches the shared diagram, graphs and controls into free play when the screen opens and puts
 * them away when it is left. show runs enter in the Will phase; leave requests the change of scene
 * and then tidies up in the same call, while hide repeats the essential part for changes that
 * start elsewhere. keysOn_ gates the keys and leaving_ the back button. backDestination_ is set in
 * enter, read in leave and reset once the scene is gone.
 */
#include "app/screens/modelScene.h"

#include <nlohmann/json.hpp>

#include "app/atlas/frameTable.h"
#include "app/screens/helpTour.h"
#include "app/shell/effects.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "engine/base/Log.h"
#include "engine/scenes/SceneManager.h"

namespace app {

void modelScene::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  backButton_ = ctx_.frameImage(&view(), kIconsAtlas, "backIcon");
  backButton_->name = "backIcon";
  backButton_->setScale(ctx_.ARScaleFactor());
  backButton_->x = 0.1f * w;
  backButton_->y = 0.08f * w * ctx_.ARCorrection();
  backButton_->addTouchListener(onRelease([this] { leave(); }));
  backButton_->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*backButton_, 1.5f);
  // A screen capture hides it with the controls.
  if (ctx_.simController) ctx_.simController->modelBackButton = backButton_;
  // The listener is added once and keysOn_ decides whether it acts: while that is false, onKey is
  // not called and the event counts as unused.
  ctx_.engine.input().addKeyListener(
      [this](const eng::KeyEvent& event) { return keysOn_ && keys_.onKey(event); }, owner());
}

void modelScene::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Will) {
    enter(event);
  } else {
    ctx_.screenShown(kName);
  }
}

void modelScene::picturesFocusable(bool on) {
  // Here a picture opens its info card, so the keyboard's focus ring visits the variables'
  // pictures; elsewhere (the story) they are not controls.
  visualManagerModule* diagram = ctx_.visualManager.get();
  if (diagram == nullptr) return;
  for (const auto& [key, visual] : diagram->list) {
    // Entries that are not variables, or have no picture, keep their setting.
    if (diagram->variable(key) != nullptr && visual->image) visual->image->focusable = on;
  }
}

void modelScene::hide(eng::SceneEvent& event) {
  // Runs in both phases, since a change of scene need not begin with the back button.
  keysOn_ = false;
  picturesFocusable(false);
  // Without this reset, a later entry that names no destination would go back to the one of the
  // visit before.
  if (event.phase == eng::ScenePhase::Did) backDestination_ = kDefaultBack;
}

void modelScene::enter(const eng::SceneEvent& event) {
  leaving_ = false;
  keysOn_ = true;
  picturesFocusable(true);
  // A key released while keysOn_ was false never reached keys_, so it would still count as held
  // and its next press would be dropped as a repeat.
  keys_.reset();
  visualManagerModule* diagram = ctx_.visualManager.get();
  simControllerModule* sim = ctx_.simController.get();
  graphManagerModule* graphs = ctx_.graphManager.get();

  if (graphs != nullptr) graphs->toggleVisibility(true);
  if (diagram != nullptr) diagram->toggleLabels(true);

  if (sim != nullptr) {
    sim->inStory = false;
    sim->noSummary = false;
  }
  if (graphs != nullptr) graphs->inStory = false;

  if (diagram != nullptr) {
    diagram->onTapInfoAllowed = true;
    diagram->showEverything();
    diagram->resetFocus();
    diagram->updateVisual("defaults");
  }

  if (sim != nullptr) sim->showUI();

  if (!ctx_.isChromeBuild) ctx_.engine.input().setMultitouch(true);
  if (ctx_.zoomModule) ctx_.zoomModule->toggleSensor(true);

  // Nothing here sets helpShown, so the tour opens on each entry until it is set elsewhere.
  if (!ctx_.appData.get("helpShown")) {
    ctx_.engine.scenes().showOverlay(helpTour::pageName(1),
                                     {.isModal = true, .effect = "fade", .time = kHelpFadeMs});
  }

  // The type is checked first because get<std::string>() throws on a JSON value that is not a
  // string.
  if (event.params.is_object() && event.params.contains("backDestination") &&
      event.params["backDestination"].is_string()) {
    const std::string destination = event.params["backDestination"].get<std::string>();
    // A destination that names no screen would leave a dead, empty screen behind.
    backDestination_ = ctx_.engine.scenes().isRegistered(destination) ? destination : kDefaultBack;
  }

  if (sim != nullptr) {
    sim->showCameraUIButton(true);
    sim->showGraphUIButton(true);
  }
  if (graphs != nullptr) {
    graphs->resetLegendText();
    graphs->showBaseline();
  }
  if (sim != nullptr) sim->showHelpUIButton(true);
}

void modelScene::leave() {
  // A second tap during the fade ends here, so the change of scene is requested once; enter opens
  // the gate again.
  if (leaving_) return;
  leaving_ = true;
  keysOn_ = false;
  picturesFocusable(false);
  ctx_.engine.scenes().gotoScene(backDestination_, {.effect = "fade", .time = kBackFadeMs});

  simControllerModule* sim = ctx_.simController.get();
  // The shared views do not belong to this scene's own view, so each one is hidden by hand.
  if (ctx_.visualManager) ctx_.visualManager->hideEverything(true);
  if (sim != nullptr) sim->hideUI(true);
  if (ctx_.graphManager) ctx_.graphManager->toggleVisibility(false);
  if (sim != nullptr) sim->hideGraph();
  if (ctx_.onTapManager) ctx_.onTapManager->hide();

  // A running simulation is paused instead of running on unseen, and the buttons are set to match:
  // play and reset on, pause and sliders off.
  if (sim != nullptr && sim->isSimRunning()) {
    eng::logLine("sim is running pausing it");
    sim->showPlayUIButton(true);
    sim->showResetUIButton(true);
    sim->showPauseUIButton(false);
    sim->showSliderUIButton(false);
    sim->pauseClicked();
  }

  // Undoes what enter switched on, under the same conditions.
  if (!ctx_.isChromeBuild) ctx_.engine.input().setMultitouch(false);
  if (ctx_.zoomModule) ctx_.zoomModule->toggleSensor(false);
}

}  // namespace app
