#include "app/workspace/simControllerLoader.h"

#include <memory>

#include "app/shell/appContext.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"

namespace app {

void loadSimulationController(appContext& ctx) {
  if (ctx.simController) return;  // once per app
  // The model first: every view reads `theModel` when it loads.
  auto controller = std::make_shared<simControllerModule>(ctx);
  ctx.simController = controller;
  // The diagram sets up the zoom module and the info card; then the graph panel.
  visualManagerModule::load(ctx);
  if (!ctx.graphManager) ctx.graphManager = std::make_shared<graphManagerModule>(ctx);
  controller->start();
}

}  // namespace app
