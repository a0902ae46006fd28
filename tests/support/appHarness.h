#pragma once
// The whole app on the headless harness: one way to start it for every whole-app test, and the
// calls those tests make on it. The start-up hooks say how much of the app is built (nothing but
// the entry module, the workspace loader, or everything the launcher registers); `startAt` says
// which screen the test begins on.
//
//   app::testing::appHarness app({.width = 540, .height = 960}, hooks,
//                                app::testing::startAt::mainMenu);
//   app.tap("playIcon");
//   EXPECT_EQ(app.text("timeText"), "10 yrs");
//
// tests/screens/wholeApp.h (everything the launcher registers) and tests/workspace/fullApp.h
// (the workspace loader only) pick the hooks for their areas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/shell/appContext.h"
#include "app/shell/mainModule.h"
#include "app/workspace/simController.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/Scene.h"
#include "engine/scenes/SceneManager.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

// The harness's own default size is the launcher's, 640x1136; whole-app tests run at 1080x1920
// unless they ask for another size.
inline eng::HeadlessOptions wholeAppOptions(eng::HeadlessOptions options) {
  if (options.width == 640 && options.height == 1136) {
    options.width = 1080;
    options.height = 1920;
  }
  return options;
}

// The entry module on the harness with the given hooks, from a fresh start (the opening screens).
inline std::unique_ptr<eng::HeadlessApp> startWholeApp(eng::HeadlessOptions options = {},
                                                       startHooks hooks = {}) {
  return std::make_unique<eng::HeadlessApp>(mainModule::entry(std::move(hooks)),
                                            wholeAppOptions(std::move(options)));
}

// The app state as stored in the documents folder, if there is a readable one.
inline std::optional<nlohmann::json> storedState(const std::filesystem::path& documents) {
  std::ifstream in(documents / "appData.json");
  if (!in) return std::nullopt;
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

inline bool storedFlag(const std::filesystem::path& documents, const char* key) {
  auto state = storedState(documents);
  return state && state->is_object() && state->value(key, false);
}

// Where a test begins: the opening screens as a fresh start shows them, the main menu, or a bare
// scene (nothing in it), so that a test sees only the shared views it shows itself. The last two
// drop the opening screens' pending steps, which would change the screen later on.
enum class startAt { openingScreens, mainMenu, bareScene };

inline constexpr const char* kBareScene = "bareTestScene";

// A screen with nothing in it: the bare scene, and a stand-in for a screen not built here.
class emptyScene : public eng::Scene {};

class appHarness {
 public:
  appHarness(eng::HeadlessOptions options, startHooks hooks, startAt at)
      : app_(startWholeApp(std::move(options), std::move(hooks))) {
    if (at == startAt::mainMenu) {
      app_->engine().timers().cancelAll();
      app_->scenes().gotoScene("mainMenu");
      app_->advance(100);
    } else if (at == startAt::bareScene) {
      app_->engine().timers().cancelAll();
      app_->scenes().registerScene(kBareScene, [] { return std::make_unique<emptyScene>(); });
      app_->scenes().gotoScene(kBareScene);
      app_->frames(1);
    }
  }

  eng::HeadlessApp& app() { return *app_; }
  eng::Engine& engine() { return app_->engine(); }
  appContext& ctx() { return *appContext::of(app_->engine()); }
  simControllerModule& sim() { return *ctx().simController; }

  // Registers a stand-in for each name that is not a registered screen, so going there works.
  void standIn(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (!app_->scenes().isRegistered(name)) {
        app_->scenes().registerScene(name, [] { return std::make_unique<emptyScene>(); });
      }
    }
  }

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
  // A flag of the app state as stored in the documents folder.
  bool storedFlag(const std::string& key) const {
    return app::testing::storedFlag(app_->documentsDir(), key.c_str());
  }

 private:
  std::unique_ptr<eng::HeadlessApp> app_;
};

}  // namespace app::testing
