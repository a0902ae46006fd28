/*
 * Turns key events into presses of the model screen's controls. onKey filters out repeats through
 * the set of held names, then act picks the control for the key and calls the controller method
 * behind it, provided shownOnStage finds that control on the stage. A key whose control is hidden
 * counts as unused: the result goes back to the listener as false.
 */
#include "app/screens/modelKeys.h"

#include "app/screens/runExport.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"

namespace app {

bool shownOnStage(const eng::DisplayObject* object, const eng::DisplayObject& stage) {
  if (object == nullptr || !object->effectivelyVisible() || !(object->effectiveAlpha() > 0)) {
    return false;
  }
  // Walks up to the root, because an object in a group that was taken off the stage can still be
  // visible with full alpha.
  const eng::DisplayObject* top = object;
  while (top->parent() != nullptr) top = top->parent();
  return top == &stage;
}

bool modelKeys::onKey(const eng::KeyEvent& event) {
  if (event.phase == eng::KeyPhase::Up) {
    held_.erase(event.name);
    return false;
  }
  if (!held_.insert(event.name).second) return false;  // a repeat of a held key
  return act(event);
}

bool modelKeys::act(const eng::KeyEvent& event) {
  simControllerModule* sim = ctx_.simController.get();
  if (sim == nullptr) return false;
  const eng::KeyModifiers& mod = event.modifiers;
  const bool plain = !mod.ctrl && !mod.alt && !mod.meta;
  // A controller without a blocker counts as active.
  const bool active = !(sim->touchBlocker1 && sim->touchBlocker1->isHitTestable);

  // Tested ahead of the active check, so the export also works while the blocker takes the
  // touches.
  if (mod.ctrl && !mod.alt && !mod.meta && event.name == "e") {
    exportRun(ctx_);
    return true;
  }
  if (!plain || !active) return false;

  auto shown = [this](const auto& control) {
    return shownOnStage(control.get(), ctx_.engine.stage());
  };
  const std::string& key = event.name;
  // The final return of this block keeps space, r and g from reaching controls behind the open
  // panel.
  if (sim->sliderPanelOpen) {
    const bool tick = key == "return" || key == "keypad enter" || key == "p";
    if (tick && shown(sim->tickIcon)) {
      sim->onTickTouch();
      return true;
    }
    return false;
  }
  if (key == "space") {
    if (shown(sim->playIcon)) {
      sim->onPlayTouch();
      return true;
    }
    if (shown(sim->pauseIcon)) {
      sim->onPauseTouch();
      return true;
    }
  } else if (key == "r" && shown(sim->resetIcon)) {
    sim->onResetTouch();
    return true;
  } else if (key == "g") {
    // The card never ends up behind the graph panel: it goes first.
    if (ctx_.onTapManager && ctx_.onTapManager->cardUp()) ctx_.onTapManager->hide();
    eng::TouchEvent released;
    released.phase = eng::TouchPhase::Ended;
    if (shown(sim->showGraphIcon)) {
      sim->showGraph(released);
      return true;
    }
    if (shown(sim->showHideIcon)) {
      sim->hideGraph(released);
      return true;
    }
  } else if (key == "p" && shown(sim->slidersIcon)) {
    sim->onSlidersTouch();
    return true;
  }
  return false;
}

}  // namespace app
