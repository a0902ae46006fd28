#pragma once
// The whole app on the headless harness (the real start-up: model, diagram, graph panel,
// controller, the shipped baseline and the first run), with the calls the graph panel's tests
// make on it. Options pick the content size and whether this device once completed a run.
#include <filesystem>
#include <memory>
#include <string>

#include "app/core/runData.h"
#include "app/model/runModule.h"
#include "app/shell/appContext.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/testing/TempDir.h"
#include "fullApp.h"

namespace app::testing {

struct graphAppOptions {
  int width = 1080;
  int height = 1920;
  bool firstSimDone = false;
};

class graphTestApp {
 public:
  explicit graphTestApp(const graphAppOptions& o = {}) {
    if (o.firstSimDone) {
      documents_ = std::make_unique<eng::TempDir>();
      writeJSONFileAtomic({{"firstSimDone", true}, {"termsAgreed", true}},
                          documents_->path() / appDataModule::kFileName);
    }
    full = std::make_unique<fullApp>(eng::HeadlessOptions{
        .width = o.width,
        .height = o.height,
        .documents = documents_ ? documents_->path() : std::filesystem::path{}});
    app = &full->app();
    ctx = &full->ctx();
    baseline = full->sim().baselineRunData;
  }
  // The app goes before its documents folder.
  ~graphTestApp() { full.reset(); }

  graphManagerModule& graphs() { return *ctx->graphManager; }
  visualManagerModule& diagram() { return *ctx->visualManager; }
  modelClass& model() { return *full->sim().theModel; }
  runModule& run() { return *full->sim().run; }

  // Hands new run data to the diagram, then to the graphs, as the run module does.
  void takeRun(const runDataPtr& data) {
    diagram().takeRunData(data);
    graphs().takeRunData(data);
    graphs().setScales();
  }
  // What the main menu does when the model is chosen: a new baseline for both views.
  void takeBaseline(const runDataPtr& data) {
    diagram().eraseBaselineCalibration();
    diagram().takeRunData(data);
    graphs().takeBaselineData(data);
    graphs().drawBaselinePlot();
  }
  // Opens the graph panel and lets its slide-in finish.
  void bringInGraphs() {
    graphs().toggleVisibility(true);
    graphs().show();
    app->advance(600);
  }
  // Draws every step of the current run.
  void drawWholeRun() {
    for (const auto& [key, record] : *graphs().runData) graphs().drawRunPlotAtTime(key, 0.25);
  }
  runDataPtr shipped(const std::string& file) const {
    auto json = ctx->data.loadJSONDataResource(file);
    return std::make_shared<runDataMap>(runDataFromJSON(json.value()).value());
  }

  std::unique_ptr<fullApp> full;
  eng::HeadlessApp* app = nullptr;
  appContext* ctx = nullptr;
  runDataPtr baseline;  // the shipped baseline the start-up took

 private:
  std::unique_ptr<eng::TempDir> documents_;
};

}  // namespace app::testing
