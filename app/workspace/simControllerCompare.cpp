// The user's own comparison run: a finished run made the baseline of the diagram, the graphs
// and the table, and the way back to the baseline that was in force before.
#include "app/shell/appContext.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/graphTexts.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"

namespace app {

void simControllerModule::onCompareTouch() {
  if (ownBaselineInForce()) {
    backToStandardBaseline();
  } else {
    compareWithThisRun();
  }
}

void simControllerModule::compareWithThisRun() {
  if (running || !runEnded_ || !run || !run->runData) return;
  if (!ownBaselineInForce()) standardBaseline_ = baselineRunData;
  // A run's data is never changed once made (a new run makes new data), so keeping the
  // pointer keeps this run.
  ownBaseline_ = run->runData;
  useBaseline(ownBaseline_);
  updateCompareButton();
}

void simControllerModule::backToStandardBaseline() {
  if (running || !ownBaselineInForce()) return;
  ownBaseline_.reset();
  useBaseline(standardBaseline_);
  standardBaseline_.reset();
  updateCompareButton();
}

void simControllerModule::useBaseline(const runDataPtr& data) {
  if (!data) return;
  baselineRunData = data;
  if (visualManagerModule* diagram = ctx_.visualManager.get()) {
    // The diagram records the first data after the erase as the baseline's ranges; the run on
    // show is handed back after it, so the pictures keep describing that run.
    diagram->eraseBaselineCalibration();
    diagram->takeRunData(data);
    if (run && run->runData) diagram->takeRunData(run->runData);
    diagram->updateVisual(runEnded_ ? timeKey(timeHorizon) : std::string("defaults"));
  }
  if (graphManagerModule* graphs = ctx_.graphManager.get()) {
    graphs->takeBaselineData(data);
    graphs->drawBaselinePlot();
    graphs->showBaseline();
  }
}

void simControllerModule::updateCompareButton() {
  graphManagerModule* graphs = ctx_.graphManager.get();
  if (graphs == nullptr) return;
  // Someone else set a baseline meanwhile (the main menu its shipped one): the comparison ended.
  if (ownBaseline_ && !ownBaselineInForce()) {
    ownBaseline_.reset();
    standardBaseline_.reset();
  }
  const bool own = ownBaselineInForce();
  const bool shown = !inStory && !running && playTimer_ == 0 && (own || runEnded_);
  graphs->showCompareButton(shown, ctx_.text(own ? graphTexts::kBackToStandardBaseline
                                                 : graphTexts::kCompareWithThisRun));
}

}  // namespace app
