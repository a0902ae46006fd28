// The story scene's step interpreter: what each step of a row's sequence does to the shared
// diagram, graph panel, controls and model.
#include "app/story/storyScene.h"

#include <optional>
#include <utility>

#include "app/core/runTimeGrid.h"
#include "app/model/runModule.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"

namespace app {

namespace {

std::size_t indexOf(const std::string& name) {
  const auto& rows = storySequence();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name == name) return i;
  }
  return rows.size();
}

}  // namespace

void storyScene::run(const std::vector<storyStep>& steps) {
  for (const storyStep& s : steps) runStep(s);
}

void storyScene::runStep(const storyStep& step) {
  visualManagerModule* diagram = ctx_.visualManager.get();
  graphManagerModule* graphs = ctx_.graphManager.get();
  simControllerModule* sim = ctx_.simController.get();
  if (diagram == nullptr || graphs == nullptr || sim == nullptr) return;

  switch (step.op) {
    case storyOp::progressShow:
      ctx_.progressBar.show();
      break;
    case storyOp::hideEverything:
      diagram->hideEverything(true);
      break;
    case storyOp::showEverything:
      diagram->showEverything(true);
      break;
    case storyOp::updateVisual:
      diagram->updateVisual(step.arg);
      break;
    case storyOp::toggleLabels:
      diagram->toggleLabels(step.on);
      break;
    case storyOp::reveal:
      diagram->hideEverything(true);
      for (const std::string& key : step.keys) diagram->alsoShowThis({key}, true);
      break;
    case storyOp::titleLabel:
      diagram->toggleThisLabel(step.arg, true);
      break;
    case storyOp::valueLabel:
      diagram->toggleThisValueLabel(step.arg, true);
      break;
    case storyOp::titleAndValueLabel:
      diagram->toggleThisLabel(step.arg, true);
      diagram->toggleThisValueLabel(step.arg, true);
      break;
    case storyOp::focusOnObject:
      diagram->focusOnObject(step.arg, step.zoom, step.ms, step.dx, step.dy);
      break;
    case storyOp::resetFocus:
      diagram->resetFocus(step.ms);
      break;
    case storyOp::hideUI:
      sim->hideUI(true);
      break;
    case storyOp::showBaseline:
      graphs->showBaseline();
      break;
    case storyOp::hideBaseline:
      graphs->hideBaseline();
      break;
    case storyOp::showThisPlot:
      graphs->showThisPlot(step.arg);
      break;
    case storyOp::graphIn:
      graphIn();
      break;
    case storyOp::graphOut:
      graphOut();
      break;
    case storyOp::graphToggleVisibility:
      graphs->toggleVisibility(step.on);
      break;
    case storyOp::graphHide:
      graphs->hide();
      break;
    case storyOp::modelAtStartValues:
      modelAtStartValues();
      break;
    case storyOp::setInflationAndRun:
      sim->theModel->setEquation("annualInflation", step.arg);
      sim->run->setLiveModel(sim->theModel);
      break;
    case storyOp::showPlayRunEnd:
      showPlayRunEnd(step.arg);
      break;
    case storyOp::preparePlay:
      sim->noSummary = true;
      sim->inStory = true;
      sim->forceReset();
      sim->theModel->setEquation("annualInflation", step.arg);
      sim->run->setLiveModel(sim->theModel, true);
      // The run that play will show, computed now: the diagram's ranges and the graphs'
      // scales are those of this scene's inflation from its first showing, and do not jump
      // when play is pressed. Nothing is drawn of it until the playback.
      sim->runModel();
      diagram->updateVisual("0");
      diagram->updateVisual("defaults");
      diagram->toggleLabels(false);
      break;
    case storyOp::setCallout:
      graphs->calloutEnabled = step.on;
      break;
    case storyOp::playChevrons:
      setShown(prevChevron_.get(), true);
      setShown(nextChevron_.get(), false);
      break;
    case storyOp::playControls:
      sim->showUI(true);
      sim->showPlayUIButton(true);
      sim->showGraphUIButton(false);
      sim->showSliderUIButton(false);
      sim->showCameraUIButton(false);
      break;
    case storyOp::listenForRun:
      // One listener per showing, whatever happened to the last one.
      if (simListener_ != 0) ctx_.engine.input().removeListener(simListener_);
      simListener_ = ctx_.engine.input().addEventListener(
          simControllerModule::kSimEvent,
          [this](const nlohmann::json& payload) { onSimEvent(payload); }, owner());
      break;
    case storyOp::stopListening:
      if (simListener_ != 0) ctx_.engine.input().removeListener(simListener_);
      simListener_ = 0;
      break;
    case storyOp::showTexts:
      showTexts(true);
      break;
    case storyOp::coverFadeIn:
      if (cover_) {
        cover_->alpha = 0;
        eng::TransitionOptions options;
        options.time = step.ms;
        options.alpha = kCoverAlpha;
        options.owner = owner();
        ctx_.engine.transitions().to(cover_, std::move(options));
      }
      break;
  }
}

void storyScene::graphIn() {
  graphManagerModule& graphs = *ctx_.graphManager;
  graphs.toggleVisibility(true);
  if (graphs.graphShown) return;
  ctx_.visualManager->resetFocusForGraph(300);
  graphs.show();
}

void storyScene::graphOut() {
  ctx_.simController->hideUI(true);
  ctx_.graphManager->hide();
  ctx_.simController->hideUI(true);
}

void storyScene::modelAtStartValues() {
  simControllerModule& sim = *ctx_.simController;
  sim.forceReset();
  sim.runModel();
  ctx_.visualManager->updateVisual("0");
  ctx_.visualManager->updateVisual("defaults");
}

// Coming back from a later scene, the diagram and the graphs have since moved on (to the
// defaults, to another run); the texts of this scene speak of the play scene's run at its end.
void storyScene::showPlayRunEnd(const std::string& playScene) {
  if (indexOf(arrivedFrom_) <= indexOf(row_.name) || arrivedFrom_.empty()) return;
  auto kept = memory_->playRuns.find(playScene);
  if (kept == memory_->playRuns.end() || !kept->second) return;
  const runDataPtr& data = kept->second;
  simControllerModule& sim = *ctx_.simController;
  visualManagerModule& diagram = *ctx_.visualManager;
  graphManagerModule& graphs = *ctx_.graphManager;

  diagram.takeRunData(data);
  graphs.takeRunData(data);
  graphs.setScales();
  graphs.removeRunPlot();
  // The run's end is the last point the run recorded, also where the run time falls between two.
  double end = sim.timeHorizon;
  if (const std::optional<runTimeGrid> grid =
          timeGridOf(sim.timeHorizon, sim.visualTimeStep, runModule::kMaxSteps)) {
    for (long i = 0; i < grid->points; ++i) {
      graphs.drawRunPlotAtTime(timeKey(grid->at(i)), sim.visualTimeStep);
    }
    if (grid->points > 0) end = grid->at(grid->points - 1);
  }
  diagram.updateVisual(timeKey(end));
}

}  // namespace app
