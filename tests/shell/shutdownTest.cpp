// Shutting the whole app down while screens that use the app context still exist: the scenes,
// and what they started, end before the context does.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/appContext.h"
#include "appRun.h"
#include "engine/scenes/SceneManager.h"

namespace app {
namespace {

using testing::startWholeApp;

// Counts what probe scenes see as they are destroyed and whether anything they started still fires
// afterwards. The scenes are registered from a start-up hook, which is where the app context can
// be reached, and report into a record that outlives the app. One test destroys the whole app, the
// other discards a single hidden scene.
struct record {
  int destructorsSawContext = 0;
  int destructors = 0;
  int lateCallbacks = 0;
};

// A screen that reads the context in its destructor and leaves a timer and a listener behind.
class contextScene : public eng::Scene {
 public:
  // The context is held weakly, since a shared pointer would keep it alive and hide a wrong order
  // of destruction.
  contextScene(appContext& ctx, std::weak_ptr<appContext> alive, record& seen)
      : ctx_(ctx), alive_(std::move(alive)), seen_(seen) {}
  ~contextScene() override {
    ++seen_.destructors;
    // The expiry check must come first: it stops the reads through the reference when the context
    // is already gone.
    if (!alive_.expired() && ctx_.W > 0 && !ctx_.appData.get("termsAgreed")) {
      ++seen_.destructorsSawContext;
    }
  }
  void create(eng::SceneEvent&) override {
    // The callbacks capture the record and not the scene, so a late one is counted instead of
    // touching a destroyed object.
    record* seen = &seen_;
    ctx_.engine.timers().after(
        60000, [seen] { ++seen->lateCallbacks; }, owner());
    ctx_.engine.input().addEventListener(
        "probeEvent", [seen](const nlohmann::json&) { ++seen->lateCallbacks; }, owner());
  }

 private:
  appContext& ctx_;
  std::weak_ptr<appContext> alive_;
  record& seen_;
};

TEST(ShutdownTest, ScenesThatUseTheContextEndBeforeIt) {
  // Declared outside the block, so it can still be read after the app is destroyed at the block's
  // end.
  record seen;
  {
    startHooks hooks;
    hooks.loadSimulationController = [&seen](appContext& ctx) {
      auto* held = ctx.engine.shared().get<std::shared_ptr<appContext>>(appContext::kSharedKey);
      ASSERT_NE(held, nullptr);
      std::weak_ptr<appContext> alive = *held;
      appContext* c = &ctx;
      for (const char* name : {"probeA", "probeB"}) {
        ctx.engine.scenes().registerScene(
            name, [c, alive, &seen] { return std::make_unique<contextScene>(*c, alive, seen); });
      }
    };
    auto app = startWholeApp({}, hooks);
    // One scene is only loaded and the other shown, so the shutdown covers a hidden scene and a
    // current one.
    app->scenes().loadScene("probeA");
    app->scenes().gotoScene("probeB");
    app->advance(100);
    ASSERT_EQ(app->scenes().currentScene(), "probeB");
  }
  EXPECT_EQ(seen.destructors, 2);
  EXPECT_EQ(seen.destructorsSawContext, 2) << "a scene outlived the app context";
  EXPECT_EQ(seen.lateCallbacks, 0);
}

TEST(ShutdownTest, ADiscardedSceneTakesItsTimersAndListenersWithIt) {
  record seen;
  startHooks hooks;
  hooks.loadSimulationController = [&seen](appContext& ctx) {
    auto* held = ctx.engine.shared().get<std::shared_ptr<appContext>>(appContext::kSharedKey);
    std::weak_ptr<appContext> alive = *held;
    appContext* c = &ctx;
    ctx.engine.scenes().registerScene(
        "probeA", [c, alive, &seen] { return std::make_unique<contextScene>(*c, alive, seen); });
  };
  auto app = startWholeApp({}, hooks);
  app->scenes().loadScene("probeA");
  app->advance(100);
  app->scenes().removeHidden();
  EXPECT_EQ(seen.destructors, 1);
  app->engine().input().dispatchEvent("probeEvent");
  // Goes past the 60000 ms timer, which would fire here had it survived the scene.
  app->advance(61000);
  EXPECT_EQ(seen.lateCallbacks, 0) << "a timer or listener of a discarded scene fired";
}

}  // namespace
}  // namespace app
