#pragma once
// Scene `infoMenu`, reached from the main menu's info button: three entries stacked down the
// middle ("Key Limitations", "Terms of Service", "Contact Us"), each with a two-colour
// underline and a touch area 1.5 times its size, and the back button to the main menu. Every
// action runs when a touch ends on its control; a scene change fades for 150 ms.
//
// Below them the language row: each shipped language by its own name (`language.<code>`), the
// one in use in black and underlined, the others grey. A touch on another switches the whole
// app to it at once, keeps the choice in appData.json, and this screen shows itself anew in it.
#include <memory>

#include "app/shell/appContext.h"
#include "engine/scenes/Scene.h"

namespace app {

class infoMenu : public eng::Scene {
 public:
  static constexpr const char* kName = "infoMenu";
  static constexpr double kFadeMs = 150;

  explicit infoMenu(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  void build();
  void buildLanguageRow();
  appContext& ctx_;
};

// The back button of the info screens: `backIcon` at the top left with the press effect and a
// touch area of factor 1.5; going to `destination` with a fade of 150 ms when a touch ends on
// it. Shared by the info menu and its two pages.
void addInfoBackButton(appContext& ctx, eng::Group& view, const char* destination);

}  // namespace app
