#pragma once
// The whole app on the headless harness, started with the launcher's start-up hooks. With
// `toMenu` the opening screens are skipped and the main menu is the current screen.
//
//   app::testing::wholeApp app;                 // 1080x1920, desktop build, on the menu
//   app.app().tapOn(app.app().findText("the Model"));
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/entry/appStartHooks.h"
#include "app/shell/appContext.h"
#include "engine/scenes/Scene.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

// A screen standing in for one that is not built here, so that going to it succeeds.
class standInScene : public eng::Scene {};

class wholeApp {
 public:
  // `language`: a code as `--lang` takes it; empty: the app's own choice (English here).
  explicit wholeApp(eng::HeadlessOptions options = {}, bool toMenu = true,
                    const std::string& language = {}) {
    if (options.width == 640 && options.height == 1136) {
      options.width = 1080;
      options.height = 1920;
    }
    startHooks hooks = appStartHooks();
    hooks.language = language;
    app_ = std::make_unique<eng::HeadlessApp>(mainModule::entry(hooks), options);
    if (toMenu) {
      app_->engine().timers().cancelAll();  // the opening screens' own waits
      app_->scenes().gotoScene("mainMenu");
      app_->advance(100);
    }
  }

  // Registers a stand-in for each name that is not a registered screen.
  void standIn(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (!app_->scenes().isRegistered(name)) {
        app_->scenes().registerScene(name, [] { return std::make_unique<standInScene>(); });
      }
    }
  }

  eng::HeadlessApp& app() { return *app_; }
  appContext& ctx() { return *appContext::of(app_->engine()); }
  bool shown(const std::string& name) const { return app_->isShown(app_->find(name)); }
  // A flag of the app state as stored in the documents folder.
  bool storedFlag(const std::string& key) const {
    std::ifstream in(app_->documentsDir() / "appData.json");
    auto json = nlohmann::json::parse(in, nullptr, false);
    return json.is_object() && json.value(key, false);
  }
  std::string text(const std::string& name) const {
    auto* t = app_->findAs<eng::TextObject>(name);
    return t != nullptr ? t->text() : "<missing>";
  }

 private:
  std::unique_ptr<eng::HeadlessApp> app_;
};

}  // namespace app::testing
