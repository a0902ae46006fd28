/*
 * Adds the two scenes, the help pages, the Escape key and the user file listeners to one engine.
 */
#include "app/screens/screenRegistry.h"

#include <memory>

#include "app/screens/escapeKey.h"
#include "app/screens/helpTour.h"
#include "app/screens/mainMenu.h"
#include "app/screens/modelScene.h"
#include "app/screens/screenPicture.h"
#include "app/shell/appContext.h"
#include "engine/scenes/SceneManager.h"

namespace app {

void registerScreens(appContext& ctx) {
  eng::SceneManager& scenes = ctx.engine.scenes();
  // The scene factories are kept beyond this call and capture this pointer, so the context must
  // outlive their use.
  appContext* c = &ctx;
  scenes.registerScene(mainMenu::kName, [c] { return std::make_unique<mainMenu>(*c); });
  scenes.registerScene(modelScene::kName, [c] { return std::make_unique<modelScene>(*c); });
  helpTour::registerPages(ctx);
  escapeKey::install(ctx);
  listenForUserFileRequests(ctx);
}

}  // namespace app
