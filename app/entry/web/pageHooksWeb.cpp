// The page's view of the running app: window.pennyriseTree() calls pennyrise_tree().
#include <emscripten.h>

#include <string>

#include "app/entry/pageHooks.h"
#include "app/shell/appContext.h"
#include "app/shell/debugTree.h"
#include "engine/scenes/SceneManager.h"

namespace app {
namespace {

eng::Engine* pageEngine = nullptr;

}  // namespace

eng::AppEntry withPageHooks(eng::AppEntry entry) {
  return [entry = std::move(entry)](eng::Engine& engine) {
    entry(engine);
    pageEngine = &engine;
  };
}

}  // namespace app

// The display tree as JSON, as --debug-tree writes it; "null" before the app has started. The
// text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pennyrise_tree() {
  static std::string text;
  app::appContext* ctx =
      app::pageEngine != nullptr ? app::appContext::of(*app::pageEngine) : nullptr;
  if (ctx == nullptr) return "null";
  text = app::describeTree(ctx->engine.stage(), ctx->engine.scenes().currentScene(), ctx->W, ctx->H)
             .dump();
  return text.c_str();
}
