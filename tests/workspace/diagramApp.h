#pragma once
// The whole app on the headless harness with the live model and the diagram built at start-up
// as the real start does it: the inflation model published as theModel, the diagram loaded,
// the shipped baseline run given to it and the default look asked for. A bare scene replaces
// the opening screens, so nothing lies over the diagram.
#include <memory>
#include <string>

#include "app/core/runData.h"
#include "app/model/evalModule.h"
#include "app/model/runModule.h"
#include "app/model/theModelFile.h"
#include "app/shell/appContext.h"
#include "app/shell/mainModule.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/Scene.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

// The live model and its run, kept in the engine's shared variables for the app's life.
struct diagramModel {
  evalModule eval;
  std::shared_ptr<theModelFileModule> model;
  runModule run;
  explicit diagramModel(appContext& ctx)
      : model(std::make_shared<theModelFileModule>(eval, ctx.engine.shared())), run(&ctx.data) {}
};

inline runDataPtr shippedRun(appContext& ctx, const char* file) {
  auto json = ctx.data.loadJSONDataResource(file);
  auto data = json ? runDataFromJSON(*json) : std::nullopt;
  return std::make_shared<const runDataMap>(data ? std::move(*data) : runDataMap{});
}

struct diagramApp {
  static constexpr const char* kBareScene = "diagramTestScene";

  std::unique_ptr<eng::HeadlessApp> app;
  appContext* ctx = nullptr;
  visualManagerModule* diagram = nullptr;
  diagramModel* model = nullptr;

  explicit diagramApp(int w = 1080, int h = 1920) {
    startHooks hooks;
    hooks.loadSimulationController = [](appContext& c) {
      auto held = std::make_shared<diagramModel>(c);
      c.engine.shared().set("diagramTestModel", held);
      c.engine.shared().set("theModel", std::shared_ptr<modelClass>(held->model));
      visualManagerModule& d = visualManagerModule::load(c);
      held->run.setDiagram(&d);
      d.takeRunData(shippedRun(c, "baselineRun_withInflation.json"));
      d.updateVisual("defaults");
    };
    app = std::make_unique<eng::HeadlessApp>(mainModule::entry(std::move(hooks)),
                                             eng::HeadlessOptions{.width = w, .height = h});
    ctx = appContext::of(app->engine());
    diagram = ctx->visualManager.get();
    model = app->engine().shared().get<std::shared_ptr<diagramModel>>("diagramTestModel")->get();
    app->scenes().registerScene(kBareScene, [] { return std::make_unique<eng::Scene>(); });
    app->scenes().gotoScene(kBareScene);
    app->advance(100);
  }

  // Runs the live model with these equations for the raise, the inflation and the starting
  // price; the run hands its data to the diagram.
  bool runWith(const std::string& raise, const std::string& inflation, double price = 25000) {
    model->model->setEquation("annualRaise", raise);
    model->model->setEquation("annualInflation", inflation);
    model->model->setInitValue("price", price);
    return model->run.setLiveModel(model->model);
  }

  variableVisual& var(const std::string& key) { return *diagram->variable(key); }
};

}  // namespace app::testing
