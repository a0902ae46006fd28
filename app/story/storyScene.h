#pragma once
// A story scene: one or two text blocks with their white backgrounds, the back icon (to the
// main menu), the next and previous chevrons, and in the last scene a dark cover and the tick
// button. What it says and what it does to the shared diagram, graph panel, controls and model
// is its row of the sequence table (storyRow), run step by step on every showing.
//
// Display tree names: the view by the scene's name ("scene9"), `storyText1`, `storyText2`
// (backgrounds `storyText1.bkg` ...), `backIcon`, `nextChevron`, `prevChevron`, and in the last
// scene `storyCover` and `tickButton`.
//
// Keys while shown: Right or Space the next chevron (Space plays in the play scenes), Left the
// previous one, Right or Enter the last scene's tick; each pressed as a click would.
//
// The play scenes listen to `simEvent` only while shown: the listener is added on "did" (any
// listener left from before is dropped first) and removed on hide "will".
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shell/appContext.h"
#include "app/story/storyRow.h"
#include "app/story/storyScenes.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/input/Input.h"
#include "engine/scenes/Scene.h"

namespace app {

class storyScene : public eng::Scene {
 public:
  static constexpr const char* kMainMenu = "mainMenu";
  static constexpr double kMenuFadeMs = 300;
  static constexpr float kCoverAlpha = 0.85f;  // the last scene's dark cover, faded in

  storyScene(appContext& ctx, const storyRow& row, std::shared_ptr<storyMemory> memory)
      : ctx_(ctx), row_(row), memory_(std::move(memory)) {}
  ~storyScene() override;

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;
  void hide(eng::SceneEvent& event) override;

  const storyRow& row() const { return row_; }
  bool listening() const { return simListener_ != 0; }

  // The icons' actions (phase "ended").
  void nextClicked();
  void prevClicked();
  void backClicked();
  void tickClicked();

 private:
  void buildTexts();
  void buildIcons();
  void buildLastScene();
  std::shared_ptr<eng::SheetImage> icon(const char* frame, const char* name, float x, float y);
  // The step interpreter (storySteps.cpp).
  void run(const std::vector<storyStep>& steps);
  void runStep(const storyStep& step);
  void graphIn();
  void graphOut();
  void modelAtStartValues();
  void showPlayRunEnd(const std::string& playScene);
  void onSimEvent(const nlohmann::json& payload);
  void showTexts(bool shown);
  void setShown(eng::DisplayObject* object, bool shown);
  void go(const std::string& scene);
  void toMainMenu();
  bool onKey(const eng::KeyEvent& event);

  appContext& ctx_;
  const storyRow& row_;
  std::shared_ptr<storyMemory> memory_;
  std::vector<std::shared_ptr<eng::TextObject>> texts_;
  std::shared_ptr<eng::DisplayObject> backIcon_;
  std::shared_ptr<eng::DisplayObject> nextChevron_;
  std::shared_ptr<eng::DisplayObject> prevChevron_;
  std::shared_ptr<eng::RectShape> cover_;
  std::shared_ptr<eng::DisplayObject> tickButton_;
  eng::ListenerId simListener_ = 0;
  std::string arrivedFrom_;  // the story scene shown before this showing
  bool left_ = false;        // an icon has already sent this showing elsewhere
  bool keysOn_ = false;      // shown: the keys are this scene's
};

}  // namespace app
