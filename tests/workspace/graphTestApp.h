#pragma once
// The app started headless with the start-up steps the graph panel takes part in: the inflation
// model published as `theModel`, the diagram and the graph panel loaded, the shipped baseline
// handed to both and drawn, then the first run. Options pick the content size, a documents
// folder (a device that once completed a run) and the baseline file.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/runData.h"
#include "app/model/evalModule.h"
#include "app/model/runModule.h"
#include "app/model/theModelFile.h"
#include "app/shell/appContext.h"
#include "app/shell/mainModule.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/Scene.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

// The ranges the diagram keeps for each variable (the run it took last, and the first run it
// took after an erase: the baseline), for the graphs to read while the diagram has no visual of
// that variable.
class rangeRecorder : public runDataConsumer {
 public:
  explicit rangeRecorder(visualManagerModule& diagram) : diagram_(diagram) {}
  void takeRunData(const runDataPtr& data) override {
    diagram_.takeRunData(data);
    std::map<std::string, std::pair<double, double>> found;
    for (const auto& [key, record] : *data) {
      for (const auto& [var, v] : record) {
        auto [it, added] = found.try_emplace(var, v, v);
        if (!added) {
          it->second.first = std::min(it->second.first, v);
          it->second.second = std::max(it->second.second, v);
        }
      }
    }
    for (const auto& [var, mm] : found) {
      graphRange& r = ranges_[var];
      r.personalMinValue = mm.first;
      r.personalMaxValue = mm.second;
      if (!r.baselinePersonalMaxValue) {
        r.baselinePersonalMinValue = mm.first;
        r.baselinePersonalMaxValue = mm.second;
      }
    }
  }
  void updateVisual(const std::string& what) override { diagram_.updateVisual(what); }
  void eraseBaselineCalibration() {
    diagram_.eraseBaselineCalibration();
    for (auto& [var, r] : ranges_) r.baselinePersonalMaxValue.reset();
  }
  std::optional<graphRange> rangeOf(const std::string& key) const {
    if (const variableVisual* v = diagram_.variable(key)) {
      return graphRange{v->personalMinValue, v->personalMaxValue, v->baselinePersonalMinValue,
                        v->baselinePersonalMaxValue};
    }
    auto it = ranges_.find(key);
    return it == ranges_.end() ? std::nullopt : std::optional<graphRange>(it->second);
  }

 private:
  visualManagerModule& diagram_;
  std::map<std::string, graphRange> ranges_;
};

struct graphAppOptions {
  int width = 1080;
  int height = 1920;
  bool firstSimDone = false;
  std::string baselineFile = "baselineRun.json";
};

class graphTestApp {
 public:
  explicit graphTestApp(const graphAppOptions& o = {}) : options_(o) {
    if (o.firstSimDone) {
      documents_ = std::filesystem::temp_directory_path() /
                   ("graphTestApp-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
      std::filesystem::create_directories(documents_);
      writeJSONFileAtomic({{"firstSimDone", true}, {"termsAgreed", true}},
                          documents_ / appDataModule::kFileName);
    }
    startHooks hooks;
    hooks.loadSimulationController = [this](appContext& ctx) { load(ctx); };
    app = std::make_unique<eng::HeadlessApp>(
        mainModule::entry(hooks),
        eng::HeadlessOptions{.width = o.width, .height = o.height, .documents = documents_});
  }
  ~graphTestApp() {
    app.reset();
    if (!documents_.empty()) std::filesystem::remove_all(documents_);
  }

  graphManagerModule& graphs() { return *ctx->graphManager; }
  rangeRecorder& diagram() { return *diagram_; }

  // Drops the opening screens' pending steps and shows an empty screen instead, so that only
  // the shared views are drawn over the app background.
  void bareScreen() {
    app->engine().timers().cancelAll();
    app->scenes().registerScene("graphTestScreen", [] { return std::make_unique<eng::Scene>(); });
    app->scenes().gotoScene("graphTestScreen");
    app->frames(1);
  }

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
  // Draws every step of the current run.
  void drawWholeRun() {
    for (const auto& [key, record] : *graphs().runData) graphs().drawRunPlotAtTime(key, 0.25);
  }
  runDataPtr shipped(const std::string& file) const {
    auto json = ctx->data.loadJSONDataResource(file);
    return std::make_shared<runDataMap>(runDataFromJSON(json.value()).value());
  }

  std::unique_ptr<eng::HeadlessApp> app;  // last but the recorder: it goes first
  appContext* ctx = nullptr;
  evalModule eval;
  std::shared_ptr<theModelFileModule> model;
  std::unique_ptr<runModule> run;
  runDataPtr baseline;

 private:
  void load(appContext& c) {
    ctx = &c;
    model = std::make_shared<theModelFileModule>(eval, c.engine.shared());
    c.engine.shared().set("theModel", std::shared_ptr<modelClass>(model));
    run = std::make_unique<runModule>(&c.data);
    auto& vm = visualManagerModule::load(c);
    auto& gm = graphManagerModule::load(c);
    diagram_ = std::make_unique<rangeRecorder>(vm);
    gm.rangeOf = [this](const std::string& key) { return diagram_->rangeOf(key); };
    run->setDiagram(diagram_.get());
    run->setGraphs(&gm);
    baseline = shipped(options_.baselineFile);
    diagram_->takeRunData(baseline);
    diagram_->updateVisual("defaults");
    gm.takeBaselineData(baseline);
    gm.drawBaselinePlot();
    run->setLiveModel(model);
  }

  std::unique_ptr<rangeRecorder> diagram_;
  graphAppOptions options_;
  std::filesystem::path documents_;
};

}  // namespace app::testing
