#pragma once
// The whole app started by the real entry module with the real workspace loader, so every
// shared view is built once in the order of a real start, and no screen of the launcher is
// registered. The opening screens are skipped to a bare scene unless asked for.
//
//   app::testing::fullApp full;                       // 1080x1920, desktop build
//   app::testing::fullApp phone({.environment = "simulator"});  // the phone build
//   full.sim().showUI(true);
//   full.tap("playIcon");
//   full.app().advance(1000);
//   EXPECT_EQ(full.text("timeText"), "...");
#include <functional>
#include <utility>

#include "app/workspace/simControllerLoader.h"
#include "tests/support/appHarness.h"

namespace app::testing {

using bareTestScene = emptyScene;

class fullApp : public appHarness {
 public:
  // beforeLoad runs just before the workspace loader (to make a module the loader then keeps).
  explicit fullApp(eng::HeadlessOptions options = {}, bool skipOpening = true,
                   std::function<void(appContext&)> beforeLoad = {})
      : appHarness(std::move(options), loaderHooks(std::move(beforeLoad)),
                   skipOpening ? startAt::bareScene : startAt::openingScreens) {}

 private:
  static startHooks loaderHooks(std::function<void(appContext&)> beforeLoad) {
    startHooks hooks;
    hooks.loadSimulationController = loadSimulationController;
    if (beforeLoad) {
      hooks.loadSimulationController = [beforeLoad = std::move(beforeLoad)](appContext& ctx) {
        beforeLoad(ctx);
        loadSimulationController(ctx);
      };
    }
    return hooks;
  }
};

}  // namespace app::testing
