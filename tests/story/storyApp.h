#pragma once
// The whole app on the headless harness, entered into the story from the main menu with a
// real touch on "the Story", and helpers that find objects in the story scene on the screen
// (every story scene keeps its view, so names repeat across the hidden ones).
#include <functional>
#include <string>

#include "app/screens/mainMenu.h"
#include "app/story/storyRow.h"
#include "app/story/storyScene.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/scenes/SceneManager.h"
#include "wholeApp.h"

namespace app::testing {

class storyApp : public wholeApp {
 public:
  static constexpr double kSettleMs = 800;  // every move of a showing has ended by then

  explicit storyApp(const eng::HeadlessOptions& options = {}, const std::string& language = {},
                    const std::function<void(startHooks&)>& adjustHooks = {})
      : wholeApp(options, true, language, adjustHooks) {
    standIn({mainMenu::kModelScene});
    app().advance(400);
  }

  // Taps "the Story" (in the language in use) and waits until scene1 has settled.
  void enterStory() {
    app().tapOn(app().findText(ctx().text(mainMenu::kStoryText)));
    app().advance(kSettleMs);
  }

  // "scene9" while storyScenes.scene9 is the current scene, else the manager's name.
  std::string current() const {
    const std::string name = app_().scenes().currentScene();
    const std::string prefix = "storyScenes.";
    return name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
  }
  storyScene* scene() const {
    return dynamic_cast<storyScene*>(app_().scenes().find(app_().scenes().currentScene()));
  }

  // An object of the current scene's view by name, or nullptr.
  eng::DisplayObject* inScene(const std::string& name) const {
    storyScene* s = scene();
    return s != nullptr ? findIn(s->view(), name) : nullptr;
  }
  bool shownInScene(const std::string& name) const { return app_().isShown(inScene(name)); }

  // A real touch at the centre of the named object of the current scene, then settling.
  bool tapInScene(const std::string& name, double settle = kSettleMs) {
    eng::DisplayObject* object = inScene(name);
    if (object == nullptr) return false;
    app().tap(eng::HeadlessApp::centreOf(*object));
    app().advance(settle);
    return true;
  }
  void next() { tapInScene("nextChevron"); }
  void prev() { tapInScene("prevChevron"); }

  // Presses the controls' play button and lets the run play out (the story moves on by itself).
  void playToEnd() {
    app().tapOn(ctx().simController->playIcon);
    app().advance(100);  // the run starts 10 ms after the press
    app().advanceUntil([&] { return !ctx().simController->isSimRunning(); }, 3000);
    app().advance(kSettleMs);
  }

  // Walks forward with the next chevron (and play in the play scenes) until that scene.
  void walkTo(const std::string& target) {
    for (int guard = 0; guard < 30 && current() != target; ++guard) {
      if (scene() != nullptr && scene()->row().kind == storyKind::play) {
        playToEnd();
      } else {
        next();
      }
    }
  }

  visualManagerModule& diagram() { return *ctx().visualManager; }
  graphManagerModule& graphs() { return *ctx().graphManager; }
  simControllerModule& sim() { return *ctx().simController; }

  // The value label's text of a diagram variable.
  std::string valueText(const std::string& key) {
    variableVisual* v = diagram().variable(key);
    return v != nullptr ? v->valueText->text() : "<missing>";
  }

 private:
  eng::HeadlessApp& app_() const { return const_cast<storyApp*>(this)->app(); }
  static eng::DisplayObject* findIn(eng::DisplayObject& object, const std::string& name) {
    if (object.name == name) return &object;
    if (auto* group = dynamic_cast<eng::Group*>(&object)) {
      for (const auto& child : group->children()) {
        if (auto* found = findIn(*child, name)) return found;
      }
    }
    return nullptr;
  }
};

}  // namespace app::testing
