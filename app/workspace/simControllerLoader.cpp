#include "app/workspace/simControllerLoader.h"

#include <memory>

#include "app/shell/appContext.h"
#include "app/workspace/simController.h"

namespace app {

void loadSimulationController(appContext& ctx) {
  if (ctx.simController) return;  // once per app
  auto controller = std::make_shared<simControllerModule>(ctx);
  ctx.simController = controller;
  controller->start();
}

}  // namespace app
