#pragma once
// Scene `mainMenu`, the hub: "the Story" and "the Model" with their two-colour underlines, the
// info and rate buttons at the bottom corners, the exit button (Android store builds only) and
// the app-name badge at the bottom centre, which opens the about overlay.
//
// Every showing first puts the shared views back into a neutral, hidden state and resets the
// model (see show()). Choosing the story or the model reloads the shipped baseline that screen
// compares against. The menu takes one action per showing: a second tap during the 150 ms fade
// is ignored, so the screen that opens always matches the baseline loaded. In the phone build
// the back key ("back" or "b" on key up) ends the app while the menu is shown, also under the
// about overlay; the desktop build's menu ignores it (Escape closes the about overlay, Ctrl+Q
// ends the app).
#include <memory>
#include <string>

#include "app/shell/appContext.h"
#include "engine/display/DisplayObject.h"
#include "engine/input/Input.h"
#include "engine/scenes/Scene.h"

namespace app {

class mainMenu : public eng::Scene {
 public:
  static constexpr const char* kName = "mainMenu";
  // Catalogue ids of the two buttons' texts.
  static constexpr const char* kStoryText = "menu.story";
  static constexpr const char* kModelText = "menu.model";
  static constexpr const char* kStoryScene = "storyScenes.scene1";
  static constexpr const char* kModelScene = "modelScene";
  static constexpr const char* kStoryBaseline = "baselineRun.json";
  static constexpr const char* kModelBaseline = "baselineRun_withInflation.json";
  static constexpr double kFadeMs = 150;

  explicit mainMenu(appContext& ctx) : ctx_(ctx) {}
  ~mainMenu() override;

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;
  void hide(eng::SceneEvent& event) override;

  // The hand-over steps of the two roads, also used by tests.
  void startStory();
  void openModel();
  // Reads the shipped baseline `file` and hands it to the controller, the diagram and the
  // graph panel. A missing or unreadable file keeps the current baseline (logged once).
  void reloadBaseline(const std::string& file);

 private:
  void resetSharedViews();
  void rate();
  // Runs the action unless one was taken during this showing.
  void once(const std::function<void()>& action);

  appContext& ctx_;
  std::shared_ptr<eng::DisplayObject> exitIcon_;
  eng::ListenerId keyListener_ = 0;
  bool acted_ = false;
};

}  // namespace app
