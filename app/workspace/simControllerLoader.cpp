#include "app/workspace/simControllerLoader.h"

#include <memory>
#include <string>

#include "app/shell/appContext.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"

namespace app {

namespace {

// The top-level object of that name on the stage, or nullptr.
std::shared_ptr<eng::DisplayObject> onStage(eng::Group& stage, const std::string& name) {
  for (const auto& child : stage.children()) {
    if (child->name == name) return child;
  }
  return nullptr;
}

// Above the scene manager's group lie, bottom to top: the control row, the graph panel, the
// slider panel, the info card and the progress bar. The diagram and the zoom sensor put
// themselves at the bottom; the entry module lays the background beneath them afterwards.
void stackSharedViews(appContext& ctx) {
  eng::Group& stage = ctx.engine.stage();
  for (const char* name : {"simUI", "graphGroup", "sliderPanel", "onTapGroup"}) {
    if (auto view = onStage(stage, name)) view->toFront();
  }
  for (const auto& part : {ctx.progressBar.track(), ctx.progressBar.fill()}) {
    if (part && part->parent() == &stage) part->toFront();
  }
}

}  // namespace

void loadSimulationController(appContext& ctx) {
  if (ctx.simController) return;  // once per app
  // The model first: every view reads `theModel` when it loads.
  auto controller = std::make_shared<simControllerModule>(ctx);
  ctx.simController = controller;
  // The diagram sets up the zoom module and the info card; then the graph panel.
  visualManagerModule::load(ctx);
  if (!ctx.graphManager) ctx.graphManager = std::make_shared<graphManagerModule>(ctx);
  controller->start();
  stackSharedViews(ctx);
}

}  // namespace app
