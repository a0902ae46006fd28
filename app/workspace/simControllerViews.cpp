// The controller's calls into the shared views: the diagram, the graph panel and the info
// card. A view that is not loaded is skipped, so the controller also runs on its own.
#include <memory>

#include "app/shell/appContext.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"

namespace app {

namespace {

// Hands the run module's results to the diagram or the graphs through the controller.
class diagramRunSink : public runDataConsumer {
 public:
  explicit diagramRunSink(simControllerModule& sc) : sc_(sc) {}
  void takeRunData(const runDataPtr& data) override { sc_.diagramTakeRunData(data); }
  void updateVisual(const std::string& what) override { sc_.diagramUpdateVisual(what); }

 private:
  // The controller owns its sinks through `sinks_`, so this reference is used only while the
  // controller exists.
  simControllerModule& sc_;
};

// Takes the same run data as the diagram's sink but answers `setScales` where that one answers
// `updateVisual`; each sink overrides just the calls its view can use.
class graphsRunSink : public runDataConsumer {
 public:
  explicit graphsRunSink(simControllerModule& sc) : sc_(sc) {}
  void takeRunData(const runDataPtr& data) override { sc_.graphsTakeRunData(data); }
  void setScales() override { sc_.graphsSetScales(); }

 private:
  simControllerModule& sc_;
};

}  // namespace

// `run` must exist before this is called. The run module gets plain pointers while `sinks_` keeps
// ownership. The second push may move the vector's storage, but the first sink itself stays where
// it is on the heap, so the pointer already given out still holds.
void simControllerModule::connectRunToViews() {
  sinks_.push_back(std::make_unique<diagramRunSink>(*this));
  run->setDiagram(sinks_.back().get());
  sinks_.push_back(std::make_unique<graphsRunSink>(*this));
  run->setGraphs(sinks_.back().get());
}

void simControllerModule::diagramTakeRunData(const runDataPtr& data) {
  // The view is looked up on each call and not kept from construction, because the loader creates
  // the controller before the diagram and the graph panel.
  if (ctx_.visualManager) ctx_.visualManager->takeRunData(data);
}
void simControllerModule::diagramCalibrate() {
  if (ctx_.visualManager) ctx_.visualManager->calibrateVisuals();
}
void simControllerModule::diagramUpdateVisual(const std::string& key) {
  if (ctx_.visualManager) ctx_.visualManager->updateVisual(key);
}
// Play passes false and pause passes true, so diagram taps open no info while a run is being
// played.
void simControllerModule::diagramAllowInfo(bool allowed) {
  if (ctx_.visualManager) ctx_.visualManager->onTapInfoAllowed = allowed;
}
void simControllerModule::diagramGraphShown() {
  if (ctx_.visualManager) ctx_.visualManager->graphShown();
}
void simControllerModule::diagramGraphHidden() {
  if (ctx_.visualManager) ctx_.visualManager->graphHidden();
}

void simControllerModule::graphsTakeBaseline(const runDataPtr& data) {
  if (ctx_.graphManager) ctx_.graphManager->takeBaselineData(data);
}
void simControllerModule::graphsTakeRunData(const runDataPtr& data) {
  if (ctx_.graphManager) ctx_.graphManager->takeRunData(data);
}
void simControllerModule::graphsSetScales() {
  if (ctx_.graphManager) ctx_.graphManager->setScales();
}
void simControllerModule::graphsDrawBaseline() {
  if (ctx_.graphManager) ctx_.graphManager->drawBaselinePlot();
}
void simControllerModule::graphsDrawRunAt(const std::string& key, double step) {
  if (ctx_.graphManager) ctx_.graphManager->drawRunPlotAtTime(key, step);
}
void simControllerModule::graphsRemoveRunPlot() {
  if (ctx_.graphManager) ctx_.graphManager->removeRunPlot();
}
void simControllerModule::graphsShow() {
  if (ctx_.graphManager) ctx_.graphManager->show();
}
void simControllerModule::graphsHide() {
  if (ctx_.graphManager) ctx_.graphManager->hide();
}
// The flag is cleared here, after the panel has drawn the baseline, so that both agree that it is
// visible.
void simControllerModule::graphsShowBaseline() {
  if (!ctx_.graphManager) return;
  ctx_.graphManager->showBaseline();
  ctx_.graphManager->baselineHidden = false;
}
// False also when there is no panel. `showGraph` and `hideGraph` test `graphOpen_` beside it,
// since a panel still sliding in has to count as shown too.
bool simControllerModule::graphsShown() const {
  return ctx_.graphManager && ctx_.graphManager->graphShown;
}
// The y of the panel's top edge, measured up from the screen's bottom: with H 480 and a boundary
// height of 200 it is 280. A height of zero or less gives no value, and `buildGraphButtons` then
// falls back to 0.55 of H, here 264.
std::optional<float> simControllerModule::graphsTop() const {
  if (!ctx_.graphManager || ctx_.graphManager->boundaryHeight <= 0) return std::nullopt;
  return ctx_.H - ctx_.graphManager->boundaryHeight;
}

void simControllerModule::cardHideIfShown() {
  if (ctx_.onTapManager) ctx_.onTapManager->hideIfShown();
}

}  // namespace app
