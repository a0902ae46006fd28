#pragma once
// Registers the story's scenes ("storyScenes.scene1" ... "storyScenes.scene23", with
// "storyScenes.scene3b") with the scene manager, all made from the one scene type.
#include <map>
#include <string>

#include "app/core/runData.h"

namespace app {

class appContext;

// What the story's scenes share beyond the shared views: the story scene shown last, and the
// run each play scene finished last (the scenes after it read that run).
struct storyMemory {
  std::string lastShown;
  std::map<std::string, runDataPtr> playRuns;  // by play scene name
};

void registerStoryScenes(appContext& ctx);

}  // namespace app
