#pragma once
// Scene `modelScene`, the screen for free experiments with the live model. It owns only its
// back button: the diagram, graphs, controls, slider panel and info card are the shared views,
// shown here in their free-play form on every entry and hidden again on leaving. While it is
// shown the zoom gestures are on (and multitouch on the phone build). On the first visits,
// until the user has finished it once, the help tour opens over it.
//
// The back button goes to the back destination: the main menu, or the scene named by the
// parameter `backDestination` of the change that opened this screen (a name that is not a
// registered scene counts as the main menu). It acts once per showing.
#include <memory>
#include <string>

#include "app/screens/modelKeys.h"
#include "app/shell/appContext.h"
#include "engine/display/DisplayObject.h"
#include "engine/scenes/Scene.h"

namespace app {

class modelScene : public eng::Scene {
 public:
  static constexpr const char* kName = "modelScene";
  static constexpr const char* kDefaultBack = "mainMenu";
  static constexpr double kBackFadeMs = 100;
  static constexpr double kHelpFadeMs = 500;

  explicit modelScene(appContext& ctx) : ctx_(ctx), keys_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;
  void hide(eng::SceneEvent& event) override;

  const std::string& backDestination() const { return backDestination_; }

 private:
  void enter(const eng::SceneEvent& event);
  void leave();
  void picturesFocusable(bool on);

  appContext& ctx_;
  std::shared_ptr<eng::DisplayObject> backButton_;
  std::string backDestination_ = kDefaultBack;
  bool leaving_ = false;
  modelKeys keys_;  // the screen's keys, heard only while it is shown
  bool keysOn_ = false;
};

}  // namespace app
