#pragma once
// The whole app on the headless harness, started by the real entry module with the real
// workspace loader, so every shared view is built once in the order of a real start. The
// opening screens are skipped: their pending steps are dropped and a bare scene (nothing in
// it) becomes the current screen, so a test sees only the shared views it shows itself.
//
//   app::testing::fullApp full;                       // 1080x1920, desktop build
//   app::testing::fullApp phone({.environment = "simulator"});  // the phone build
//   full.sim().showUI(true);
//   full.tap("playIcon");
//   full.app().advance(1000);
//   EXPECT_EQ(full.text("timeText"), "...");
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/shell/appContext.h"
#include "app/shell/mainModule.h"
#include "app/workspace/simController.h"
#include "app/workspace/simControllerLoader.h"
#include "engine/scenes/Scene.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

inline constexpr const char* kBareScene = "bareTestScene";

class bareTestScene : public eng::Scene {};

class fullApp {
 public:
  // beforeLoad runs just before the workspace loader (to make a module the loader then keeps).
  explicit fullApp(eng::HeadlessOptions options = {}, bool skipOpening = true,
                   std::function<void(appContext&)> beforeLoad = {}) {
    if (options.width == 640 && options.height == 1136) {
      options.width = 1080;
      options.height = 1920;
    }
    startHooks hooks;
    hooks.loadSimulationController = loadSimulationController;
    if (beforeLoad) {
      hooks.loadSimulationController = [beforeLoad](appContext& ctx) {
        beforeLoad(ctx);
        loadSimulationController(ctx);
      };
    }
    app_ = std::make_unique<eng::HeadlessApp>(mainModule::entry(hooks), options);
    if (skipOpening) {
      // The opening screens' timers would change the screen later on.
      app_->engine().timers().cancelAll();
      app_->scenes().registerScene(kBareScene, [] { return std::make_unique<bareTestScene>(); });
      app_->scenes().gotoScene(kBareScene);
      app_->frames(1);
    }
  }

  eng::HeadlessApp& app() { return *app_; }
  eng::Engine& engine() { return app_->engine(); }
  appContext& ctx() { return *appContext::of(app_->engine()); }
  simControllerModule& sim() { return *ctx().simController; }

  eng::DisplayObject* find(const std::string& name) const { return app_->find(name); }
  template <typename T>
  T* findAs(const std::string& name) const {
    return app_->findAs<T>(name);
  }
  // Drawn: visible up the tree, effective alpha above 0, on the stage.
  bool shown(const std::string& name) const { return app_->isShown(app_->find(name)); }
  // The text of a named text object ("<missing>" when there is none).
  std::string text(const std::string& name) const {
    auto* t = app_->findAs<eng::TextObject>(name);
    return t != nullptr ? t->text() : "<missing>";
  }
  // A tap at the centre of the named object; fails the test when it is not in the tree.
  void tap(const std::string& name) {
    eng::DisplayObject* object = app_->find(name);
    ASSERT_NE(object, nullptr) << "no object named " << name;
    app_->tapOn(object);
  }

 private:
  std::unique_ptr<eng::HeadlessApp> app_;
};

}  // namespace app::testing
