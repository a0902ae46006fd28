#include "app/screens/screenRegistry.h"

#include <memory>

#include "app/screens/mainMenu.h"
#include "app/shell/appContext.h"

namespace app {

void registerScreens(appContext& ctx) {
  eng::SceneManager& scenes = ctx.engine.scenes();
  appContext* c = &ctx;
  scenes.registerScene(mainMenu::kName, [c] { return std::make_unique<mainMenu>(*c); });
}

}  // namespace app
