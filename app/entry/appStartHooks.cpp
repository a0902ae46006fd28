/*
 * Fills the start hooks with the workspace's controller loader and a callback that registers the
 * screens, then the story scenes, in the given context.
 */
#include "app/entry/appStartHooks.h"

#include "app/screens/screenRegistry.h"
#include "app/story/storyScenes.h"
#include "app/workspace/simControllerLoader.h"

namespace app {

startHooks appStartHooks() {
  startHooks hooks;
  hooks.loadSimulationController = loadSimulationController;
  hooks.registerScenes = [](appContext& ctx) {
    registerScreens(ctx);
    registerStoryScenes(ctx);
  };
  return hooks;
}

}  // namespace app
