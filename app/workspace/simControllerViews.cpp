// The controller's calls into the shared views: the diagram, the graph panel and the info
// card. A view that is not loaded is skipped, so the controller also runs on its own.
#include <memory>

#include "app/shell/appContext.h"
#include "app/workspace/simController.h"

namespace app {

namespace {

// Hands the run module's results to the diagram or the graphs through the controller.
class diagramRunSink : public runDataConsumer {
 public:
  explicit diagramRunSink(simControllerModule& sc) : sc_(sc) {}
  void takeRunData(const runDataPtr& data) override { sc_.diagramTakeRunData(data); }
  void updateVisual(const std::string& what) override { sc_.diagramUpdateVisual(what); }

 private:
  simControllerModule& sc_;
};

class graphsRunSink : public runDataConsumer {
 public:
  explicit graphsRunSink(simControllerModule& sc) : sc_(sc) {}
  void takeRunData(const runDataPtr& data) override { sc_.graphsTakeRunData(data); }
  void setScales() override { sc_.graphsSetScales(); }

 private:
  simControllerModule& sc_;
};

}  // namespace

void simControllerModule::connectRunToViews() {
  sinks_.push_back(std::make_unique<diagramRunSink>(*this));
  run->setDiagram(sinks_.back().get());
  sinks_.push_back(std::make_unique<graphsRunSink>(*this));
  run->setGraphs(sinks_.back().get());
}

void simControllerModule::diagramTakeRunData(const runDataPtr& /*data*/) {}
void simControllerModule::diagramCalibrate() {}
void simControllerModule::diagramUpdateVisual(const std::string& /*key*/) {}
void simControllerModule::diagramAllowInfo(bool /*allowed*/) {}
void simControllerModule::diagramGraphShown() {}
void simControllerModule::diagramGraphHidden() {}

void simControllerModule::graphsTakeBaseline(const runDataPtr& /*data*/) {}
void simControllerModule::graphsTakeRunData(const runDataPtr& /*data*/) {}
void simControllerModule::graphsSetScales() {}
void simControllerModule::graphsDrawBaseline() {}
void simControllerModule::graphsDrawRunAt(const std::string& /*key*/, double /*step*/) {}
void simControllerModule::graphsRemoveRunPlot() {}
void simControllerModule::graphsShow() {}
void simControllerModule::graphsHide() {}
void simControllerModule::graphsShowBaseline() {}
bool simControllerModule::graphsShown() const { return false; }
std::optional<float> simControllerModule::graphsTop() const { return std::nullopt; }

void simControllerModule::cardHideIfShown() {}

}  // namespace app
