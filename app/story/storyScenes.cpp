/*
 * Registers one factory per row of the story table; the scenes share one storyMemory, while the
 * context and the rows are held by pointer and so must outlive every scene made.
 */
#include "app/story/storyScenes.h"

#include <memory>

#include "app/shell/appContext.h"
#include "app/story/storyRow.h"
#include "app/story/storyScene.h"
#include "engine/scenes/SceneManager.h"

namespace app {

void registerStoryScenes(appContext& ctx) {
  eng::SceneManager& scenes = ctx.engine.scenes();
  auto memory = std::make_shared<storyMemory>();
  appContext* c = &ctx;
  for (const storyRow& row : storySequence()) {
    const storyRow* r = &row;
    scenes.registerScene(storySceneName(row.name),
                         [c, r, memory] { return std::make_unique<storyScene>(*c, *r, memory); });
  }
}

}  // namespace app
