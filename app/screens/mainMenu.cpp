/*
 * Lays out the main menu and brings the modules it shares with the other screens back to a common
 * start state. create builds the controls once; show resets the shared views before the menu
 * appears and adds the key listener afterwards, and hide removes that listener. Leaving for
 * another screen goes through once, which locks the menu through acted_ until the next showing or
 * until the scene change fails. The story and the model each load their own baseline, and only
 * after their scene has been accepted.
 */
#include "app/screens/mainMenu.h"

#include <nlohmann/json.hpp>

#include "app/atlas/frameTable.h"
#include "app/core/runData.h"
#include "app/shell/appFonts.h"
#include "app/shell/appName.h"
#include "app/shell/appSettings.h"
#include "app/shell/effects.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/base/Log.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

constexpr eng::Color kMagenta = eng::Color::rgb255(224, 15, 255);
constexpr eng::Color kViolet = eng::Color::rgb255(129, 61, 255);

void showWithBuffer(appContext& ctx, eng::DisplayObject& object, bool shown) {
  object.isVisible = shown;
  // The buffer is looked up separately because an object need not have one, and its visibility is
  // set on its own.
  if (const appFields* fields = ctx.fields.find(object); fields && fields->buffer) {
    fields->buffer->isVisible = shown;
  }
}

}  // namespace

mainMenu::~mainMenu() {
  // Covers a menu destroyed without a hide: the listener would otherwise stay registered. Zero
  // means none is registered.
  if (keyListener_ != 0) ctx_.engine.input().removeListener(keyListener_);
}

void mainMenu::create(eng::SceneEvent& /*event*/) {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const float c = ctx_.ARCorrection();
  const float s = ctx_.ARScaleFactor();

  struct entry {
    const char* text;  // catalogue id
    const char* name;
    float y;
    float split;
    eng::Color left;
    eng::Color right;
    void (mainMenu::*action)();
  };
  // The two entries mirror each other: the splits 0.7 and 0.3 add up to 1 and the colours change
  // sides.
  const entry entries[] = {
      {kStoryText, "storyButton", 0.3f * h, 0.7f, kMagenta, kViolet, &mainMenu::startStory},
      {kModelText, "modelButton", 0.6f * h, 0.3f, kViolet, kMagenta, &mainMenu::openModel},
  };
  for (const entry& e : entries) {
    auto text =
        eng::TextObject::create(&view(), ctx_.text(e.text), 0.5f * w, e.y, kRoboto, 0.08f * w * c);
    text->setFillColor({0, 0, 0, 1});
    text->name = e.name;
    ctx_.textModule.addCoolUnderline(*text, e.split, e.left, e.right);
    // The listener runs long after the local table is gone, so it keeps a copy of the member
    // pointer.
    auto action = e.action;
    text->addTouchListener(
        onRelease([this, action] { once([this, action] { (this->*action)(); }); }));
    text->addTouchListener(ctx_.effects.clickListener());
    ctx_.effects.addBuffer(*text, 1.5f);
  }

  const float edge = 0.1f * w * c;
  auto info = ctx_.frameImage(&view(), kIconsAtlas, "infoIcon");
  info->name = "infoIcon";
  info->setScale(s);
  info->x = edge;
  info->y = h - edge;
  eng::SceneManager* scenes = &ctx_.engine.scenes();
  info->addTouchListener(onRelease([this, scenes] {
    once([this, scenes] {
      // once has already set acted_; the result overwrites it, so a refused scene change leaves
      // the menu usable.
      acted_ = scenes->gotoScene("infoMenu", {.effect = "fade", .time = kFadeMs});
    });
  }));
  info->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*info, 1.5f);

  auto rateButton = ctx_.frameImage(&view(), kIconsAtlas, "rateIcon");
  rateButton->name = "rateIcon";
  rateButton->setScale(s);
  rateButton->x = w - edge;
  rateButton->y = h - edge;
  // Does not go through once: opening the page leaves the menu on screen, so its other controls
  // must stay usable.
  rateButton->addTouchListener(onRelease([this] { rate(); }));
  rateButton->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*rateButton, 1.5f);

  exitIcon_ = ctx_.frameImage(&view(), kIconsAtlas, "exitIcon");
  exitIcon_->name = "exitIcon";
  exitIcon_->setScale(s);
  exitIcon_->x = 0.08f * w * c;
  exitIcon_->y = 0.08f * w * c;
  eng::SystemServices* services = &ctx_.engine.services();
  exitIcon_->addTouchListener(onRelease([services] { services->requestQuit(); }));
  exitIcon_->addTouchListener(ctx_.effects.clickListener());
  ctx_.effects.addBuffer(*exitIcon_, 1.3f);

  auto badge = appNameModule(ctx_).makeButton();
  badge->x = w / 2;
  badge->y = h;
  view().insertObject(badge);
}

void mainMenu::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Will) {
    // Unlocks the menu again after an earlier visit ended with a choice.
    acted_ = false;
    resetSharedViews();
    return;
  }
  // Keeps a repeated show from adding a second listener, whose id would replace the first and
  // leave that one impossible to remove.
  if (keyListener_ == 0) {
    eng::SystemServices* services = &ctx_.engine.services();
    // The phone's back key ends the app here; a desktop keeps its window open on Escape (the
    // window's close button and Ctrl+Q end it).
    const bool phone = !ctx_.isChromeBuild;
    keyListener_ = ctx_.engine.input().addKeyListener([services, phone](const eng::KeyEvent& key) {
      // Both key phases are consumed on either build, but only the release on a phone quits.
      if (key.name != "back" && key.name != "b") return false;
      if (phone && key.phase == eng::KeyPhase::Up) services->requestQuit();
      return true;
    });
  }
  ctx_.screenShown(kName);
}

void mainMenu::hide(eng::SceneEvent& event) {
  if (event.phase != eng::ScenePhase::Will || keyListener_ == 0) return;
  ctx_.engine.input().removeListener(keyListener_);
  // Zero lets the next show register the listener again and tells the destructor that nothing is
  // left to remove.
  keyListener_ = 0;
}

// Each shared module may be absent and is tested before use. The exit icon is not tested, so
// create must have run first.
void mainMenu::resetSharedViews() {
  visualManagerModule* diagram = ctx_.visualManager.get();
  simControllerModule* sim = ctx_.simController.get();
  graphManagerModule* graphs = ctx_.graphManager.get();

  if (diagram != nullptr) diagram->hideEverything();
  if (sim != nullptr) sim->hideUI();
  if (graphs != nullptr) graphs->toggleVisibility(false);
  if (ctx_.onTapManager) ctx_.onTapManager->hide();

  eng::SystemServices& services = ctx_.engine.services();
  // Needs both conditions: a desktop build hides the icon even where the platform reports Android.
  showWithBuffer(ctx_, *exitIcon_, services.platformName() == "Android" && !ctx_.isChromeBuild);

  ctx_.progressBar.hide();
  ctx_.progressBar.reset();

  if (sim != nullptr) {
    sim->inStory = true;
    sim->noSummary = true;
  }
  if (graphs != nullptr) graphs->inStory = true;
  if (sim != nullptr) {
    sim->setCameraUIAlpha(1);
    if (sim->graphOpen()) sim->hideGraph();
    sim->forceReset();
  }

  if (diagram != nullptr) {
    diagram->updateVisual("defaults");
    diagram->onTapInfoAllowed = false;
  }
  if (sim != nullptr) sim->showHelpUIButton(false);
}

void mainMenu::once(const std::function<void()>& action) {
  if (acted_) return;
  // Set before the action runs, so that the action can clear it again when it fails.
  acted_ = true;
  action();
}

void mainMenu::startStory() {
  // The scene change comes first: if it is refused, the progress bar stays hidden and the current
  // baseline stays loaded.
  if (!ctx_.engine.scenes().gotoScene(kStoryScene, {.effect = "fade", .time = kFadeMs})) {
    acted_ = false;  // nothing opened: the menu stays usable
    return;
  }
  ctx_.progressBar.show();
  reloadBaseline(kStoryBaseline);
}

void mainMenu::openModel() {
  if (!ctx_.engine.scenes().gotoScene(kModelScene, {.effect = "fade", .time = kFadeMs})) {
    acted_ = false;
    return;
  }
  reloadBaseline(kModelBaseline);
}

// Nothing is replaced until the file has been both loaded and converted; a failure of either is
// logged and every module keeps its data.
void mainMenu::reloadBaseline(const std::string& file) {
  std::optional<runDataMap> baseline;
  if (auto json = ctx_.data.loadJSONDataResource(file)) baseline = runDataFromJSON(*json);
  if (!baseline) {
    eng::logLine("mainMenu: cannot read the baseline " + file + ", keeping the current one");
    return;
  }
  // The controller, the diagram and the graphs are handed the same read-only data, so they work
  // from one baseline.
  auto data = std::make_shared<const runDataMap>(std::move(*baseline));
  if (ctx_.simController) ctx_.simController->baselineRunData = data;
  if (visualManagerModule* diagram = ctx_.visualManager.get()) {
    // Comes before the new data, so that the diagram does not receive it with the previous
    // baseline's calibration still in place.
    diagram->eraseBaselineCalibration();
    diagram->takeRunData(data);
    diagram->updateVisual("defaults");
  }
  if (graphManagerModule* graphs = ctx_.graphManager.get()) {
    graphs->takeBaselineData(data);
    graphs->drawBaselinePlot();
    graphs->showBaseline();
  }
}

void mainMenu::rate() {
  // The desktop build's page is the web store's; a store build asks its store for the app's
  // page, where the user can rate it.
  if (ctx_.isChromeBuild) {
    ctx_.engine.services().openURL(settings::kWebStorePage);
  } else {
    ctx_.engine.services().openStorePage({settings::kStoreAppId, settings::kWebStorePage});
  }
}

}  // namespace app
