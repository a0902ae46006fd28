#pragma once
// The whole app as the launcher starts it (every screen registered). With `toMenu` the opening
// screens are skipped and the main menu is the current screen.
//
//   app::testing::wholeApp app;                 // 1080x1920, desktop build, on the menu
//   app.app().tapOn(app.app().findText("the Model"));
#include <functional>
#include <string>

#include "app/entry/appStartHooks.h"
#include "tests/support/appHarness.h"

namespace app::testing {

using standInScene = emptyScene;

// Virtual milliseconds past every fade and the help tour's double-tap guard.
inline constexpr double kPast = 700;

class wholeApp : public appHarness {
 public:
  // `language`: a code as `--lang` takes it; empty: the app's own choice (English here).
  // `adjust` changes the launcher's hooks before the start (to load the workspace another way).
  explicit wholeApp(eng::HeadlessOptions options = {}, bool toMenu = true,
                    const std::string& language = {},
                    const std::function<void(startHooks&)>& adjust = {})
      : appHarness(std::move(options), launcherHooks(language, adjust),
                   toMenu ? startAt::mainMenu : startAt::openingScreens) {}

 private:
  static startHooks launcherHooks(const std::string& language,
                                  const std::function<void(startHooks&)>& adjust) {
    startHooks hooks = appStartHooks();
    hooks.language = language;
    if (adjust) adjust(hooks);
    return hooks;
  }
};

}  // namespace app::testing
