/*
 * Turns one row of the story table into a working scene. create builds what the row's kind calls
 * for, and show and hide pass the row's step lists to run. Clicks, keys and simulation events can
 * all end in a scene change; left_ marks that one has been asked for, so later clicks do nothing
 * until show clears it in its Will phase. keysOn_ confines key handling to the time between show
 * and hide. memory_ takes the name of the scene last shown and the data of finished play runs.
 */
#include "app/story/storyScene.h"

#include <string>

#include "app/atlas/frameTable.h"
#include "app/shell/appFonts.h"
#include "app/story/unitSpacing.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualManager.h"
#include "engine/display/Group.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

constexpr eng::Color kBlack{0, 0, 0, 1};
constexpr eng::Color kWhite{1, 1, 1, 1};
constexpr eng::Color kTickGreen = eng::Color::rgb255(100, 221, 23);

}  // namespace

// Zero means that no listener was registered. Otherwise it is removed here so that the
// registration does not outlast the scene.
storyScene::~storyScene() {
  if (simListener_ != 0) ctx_.engine.input().removeListener(simListener_);
}

// ---- building ---------------------------------------------------------------------------------

void storyScene::create(eng::SceneEvent& /*event*/) {
  // The build order matters for the drawing order: the cover comes first, then the texts, and the
  // icons and the tick in front of them.
  view().name = row_.name;
  if (row_.kind == storyKind::last) {
    // The cover lies behind everything else of the scene.
    cover_ = eng::RectShape::create(&view(), ctx_.W / 2, ctx_.H / 2, ctx_.W, ctx_.H);
    cover_->name = "storyCover";
    cover_->setFillColor(kBlack);
    cover_->alpha = kCoverAlpha;
  }
  buildTexts();
  buildIcons();
  if (row_.kind == storyKind::last) buildLastScene();
  // The listener is registered once, at building, so it also hears keys while another scene shows.
  // Testing keysOn_ first keeps those from reaching onKey.
  ctx_.engine.input().addKeyListener(
      [this](const eng::KeyEvent& event) { return keysOn_ && onKey(event); }, owner());
}

// Right or Space: the next chevron (in the play scenes Space plays while play shows); Left:
// the previous chevron; in the last scene Right or Enter: the tick. Each presses its control
// as a click would, and only while a click could reach it.
bool storyScene::onKey(const eng::KeyEvent& event) {
  const eng::KeyModifiers& m = event.modifiers;
  if (event.phase != eng::KeyPhase::Down || m.ctrl || m.alt || m.meta) return false;
  const std::string& key = event.name;
  const bool enter = key == "return" || key == "keypad enter";
  eng::KeyboardFocus& focus = ctx_.engine.focus();
  // Reports whether the control took the press, and false when there is no such control; onKey
  // hands that answer back as its own.
  auto press = [&](const std::shared_ptr<eng::DisplayObject>& control) {
    return control && focus.press(*control, event);
  };
  // Space tries the play icon first and falls through to the next chevron if that press is not
  // taken.
  if (key == "space" && ctx_.simController && press(ctx_.simController->playIcon)) return true;
  if (row_.kind == storyKind::last && (key == "right" || enter)) return press(tickButton_);
  if (key == "right" || key == "space") return press(nextChevron_);
  if (key == "left") return press(prevChevron_);
  return false;
}

void storyScene::buildTexts() {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const float size = 0.05f * w * ctx_.ARCorrection();
  const bool last = row_.kind == storyKind::last;
  int n = 0;
  for (const storyText& block : row_.texts) {
    eng::TextOptions options;
    options.text = keepUnitsWithNumbers(ctx_.text(block.text));
    options.x = 0.5f * w;
    options.y = block.height * h;
    options.wrapWidth = block.width * w;
    options.font = kHandlee;
    options.fontSize = size;
    options.align = eng::TextAlign::Centre;
    auto text = eng::TextObject::create(&view(), options);
    // Names count from 1 in the row's order: storyText1, storyText2.
    text->name = "storyText" + std::to_string(++n);
    text->setFillColor(last ? kWhite : kBlack);
    // The last scene's white texts stand on the dark cover and get no background; elsewhere the
    // text goes black on a white box.
    if (!last) ctx_.textModule.addBkg(*text);
    texts_.push_back(text);
  }
}

std::shared_ptr<eng::SheetImage> storyScene::icon(const char* frame, const char* name, float x,
                                                  float y) {
  auto image = ctx_.frameImage(&view(), kIconsAtlas, frame);
  image->name = name;
  image->setScale(ctx_.ARScaleFactor());
  image->x = x;
  image->y = y;
  return image;
}

void storyScene::buildIcons() {
  const float w = ctx_.W;
  const float h = ctx_.H;
  const bool last = row_.kind == storyKind::last;

  backIcon_ = icon("backIcon", "backIcon", 0.1f * w, 0.08f * w * ctx_.ARCorrection());
  auto next = icon("chevron", "nextChevron", 0.95f * w, 0.5f * h);
  next->setFillColor(kBlack);
  next->rotation = 180;
  nextChevron_ = next;
  auto prev = icon(last ? "whiteChevron" : "chevron", "prevChevron", 0.05f * w, 0.5f * h);
  if (!last) prev->setFillColor(kBlack);
  prevChevron_ = prev;

  // Each action acts on "ended" and lets the press feedback hear the touch too.
  struct wiring {
    // A reference to the member, so the table below can list the three icons without copying their
    // pointers.
    std::shared_ptr<eng::DisplayObject>& icon;
    void (storyScene::*action)();
    float buffer;  // 0: no enlarged touch area
  };
  const wiring icons[] = {
      {backIcon_, &storyScene::backClicked, 1.5f},
      {nextChevron_, &storyScene::nextClicked, row_.nextBuffer ? 2.0f : 0.0f},
      {prevChevron_, &storyScene::prevClicked, row_.prevAction == storyPrev::none ? 0.0f : 2.0f},
  };
  for (const wiring& i : icons) {
    // Copied to a local so that the listener captures the method pointer by value; the table
    // itself is gone once buildIcons returns.
    auto action = i.action;
    i.icon->addTouchListener(onRelease([this, action] { (this->*action)(); }));
    i.icon->addTouchListener(ctx_.effects.clickListener());
    if (i.buffer > 0) ctx_.effects.addBuffer(*i.icon, i.buffer);
  }
  // Both calls must come after addBuffer, because setShown hides an icon's touch area through its
  // fields and would find none before that.
  setShown(prevChevron_.get(), row_.prevShown);
  // A hidden chevron takes no touch: its touch area goes with it.
  setShown(nextChevron_.get(), row_.nextShown);
}

void storyScene::buildLastScene() {
  const float w = ctx_.W;
  // With W = 1000 and c = 1 the radius is 80, so the button is 160 across before its stroke.
  const float r = 0.08f * w * ctx_.ARCorrection();
  auto tick = eng::Group::create(&view());
  tick->name = "tickButton";
  tick->x = 0.5f * w;
  tick->y = 0.6f * ctx_.H;
  auto circle = eng::CircleShape::create(tick.get(), 0, 0, r);
  circle->setFillColor(kWhite);
  circle->strokeColor = kBlack;
  circle->strokeWidth = 0.008f * w * ctx_.ARCorrection();
  auto mark = ctx_.frameImage(tick.get(), kIconsAtlas, "tickIcon");
  mark->setScale(1.1f * ctx_.ARScaleFactor());
  mark->setFillColor(kTickGreen);
  tick->addTouchListener(onRelease([this] { tickClicked(); }));
  tick->addTouchListener(ctx_.effects.clickListener());
  tickButton_ = tick;
}

// ---- showing ----------------------------------------------------------------------------------

void storyScene::show(eng::SceneEvent& event) {
  // Will makes the scene ready to be left again. arrivedFrom_ has to be read here, since the Did
  // phase overwrites lastShown with this scene's own name.
  if (event.phase == eng::ScenePhase::Will) {
    left_ = false;
    keysOn_ = true;
    arrivedFrom_ = memory_->lastShown;
    run(row_.will);
    return;
  }
  ctx_.progressBar.update(row_.progress);
  run(row_.did);
  memory_->lastShown = row_.name;
  ctx_.screenShown(storySceneName(row_.name));
}

// Keys go off in whichever phase comes first, while the hide steps run in Will alone and so are
// not repeated in Did.
void storyScene::hide(eng::SceneEvent& event) {
  keysOn_ = false;
  if (event.phase == eng::ScenePhase::Will) run(row_.hideWill);
}

// Missing params or flags count as false, so an event without either flag passes through with no
// effect. A click on play clears the texts and the previous chevron away, and a completed run
// moves the story on.
void storyScene::onSimEvent(const nlohmann::json& payload) {
  const nlohmann::json params = payload.value("params", nlohmann::json::object());
  simControllerModule& sim = *ctx_.simController;
  if (params.value("playClicked", false)) {
    ctx_.visualManager->toggleLabels(true);
    sim.showPauseUIButton(false);
    setShown(prevChevron_.get(), false);
    showTexts(false);
  }
  if (params.value("simCompleted", false)) {
    sim.showResetUIButton(false);
    sim.showSliderUIButton(false);
    sim.showPlayUIButton(false);
    // The run's data is stored under this scene's name before go() is called, so it is in place
    // for the scenes that read it later.
    memory_->playRuns[row_.name] = sim.run->runData;
    go(row_.next);
  }
}

// A text's background is a separate shape and would stay behind as an empty box if it were not
// switched along with it. Texts without one are handled too.
void storyScene::showTexts(bool shown) {
  for (const auto& text : texts_) {
    text->isVisible = shown;
    if (const appFields* fields = ctx_.fields.find(*text); fields && fields->bkg) {
      fields->bkg->isVisible = shown;
    }
  }
}

// Switches an object together with its enlarged touch area, if it has one; a null object is
// ignored.
void storyScene::setShown(eng::DisplayObject* object, bool shown) {
  if (object == nullptr) return;
  object->isVisible = shown;
  if (const appFields* fields = ctx_.fields.find(*object); fields && fields->buffer) {
    fields->buffer->isVisible = shown;
  }
}

// ---- the icons ----------------------------------------------------------------------------------

void storyScene::go(const std::string& scene) {
  // An empty name means there is no neighbour. Setting left_ before the change makes a second
  // quick click on a chevron stop here.
  if (scene.empty() || left_) return;
  left_ = true;
  ctx_.engine.scenes().gotoScene(storySceneName(scene));
}

// Sets left_ without testing it, so the caller has to make that test first, as backClicked does.
void storyScene::toMainMenu() {
  left_ = true;
  ctx_.engine.scenes().gotoScene(kMainMenu, {.effect = "fade", .time = kMenuFadeMs});
}

void storyScene::nextClicked() {
  // A play scene moves on through onSimEvent and the last one through its tick, so this chevron's
  // click, or the key that presses it, does nothing there.
  if (row_.kind != storyKind::plain) return;
  go(row_.next);
}

void storyScene::prevClicked() {
  // left_ is tested here as well as in go(), because go() would come too late to stop the controls
  // and the graph panel from being hidden.
  if (row_.prevAction == storyPrev::none || left_) return;
  if (row_.prevAction == storyPrev::leavePlay || row_.prevAction == storyPrev::hideControls) {
    ctx_.simController->hideUI(true);
  }
  if (row_.prevAction == storyPrev::leavePlay) {
    ctx_.graphManager->toggleVisibility(false);
    ctx_.graphManager->hide();
  }
  go(row_.prev);
}

void storyScene::backClicked() {
  if (left_) return;
  visualManagerModule& diagram = *ctx_.visualManager;
  simControllerModule& sim = *ctx_.simController;
  diagram.hideEverything(true);
  diagram.resetFocus();
  // The cases build on each other: diagram stops at the steps above, withGraph adds this block,
  // and withRun goes through this one and the next.
  if (row_.back != storyBack::diagram) {
    sim.hideUI(true);
    ctx_.graphManager->toggleVisibility(false);
    ctx_.graphManager->hide();
    diagram.graphHidden();
  }
  // The pause applies to a run still under way; with none running, the buttons are left as they
  // are.
  if (row_.back == storyBack::withRun && sim.isSimRunning()) {
    sim.showPlayUIButton(true);
    sim.showResetUIButton(true);
    sim.showPauseUIButton(false);
    sim.showSliderUIButton(false);
    sim.pauseClicked();
  }
  toMainMenu();
}

void storyScene::tickClicked() {
  if (left_) return;
  // Set directly because this path leaves without go() or toMainMenu(). From here on the back
  // icon, the previous chevron and a second tick are ignored.
  left_ = true;
  simControllerModule& sim = *ctx_.simController;
  visualManagerModule& diagram = *ctx_.visualManager;
  graphManagerModule& graphs = *ctx_.graphManager;

  // Every transition of the app stops where it is; the scene manager's fades run on.
  ctx_.engine.transitions().cancelAll();
  // What the cancel left half-way is settled: the diagram at home (which also ends the camera
  // move's per-frame fading), the graph panel sliding out of sight.
  diagram.resetFocus();
  graphs.hide();

  // Puts the shared controls, simulation and diagram back in order, since they outlive this scene.
  // Hiding the diagram comes after updateVisual and toggleLabels, so that what those two calls may
  // show is hidden again before the menu fades in.
  sim.showCameraUIButton(true);
  sim.showPlayUIButton(true);
  sim.showPauseUIButton(true);
  sim.showResetUIButton(true);
  sim.showSliderUIButton(true);
  sim.showGraphUIButton(true);
  sim.setCameraUIAlpha(1);
  sim.hideUI(true);
  sim.hideGraph();
  sim.forceReset();
  diagram.updateVisual("defaults");
  diagram.toggleLabels(true);
  diagram.hideEverything(true);
  ctx_.engine.scenes().gotoScene(kMainMenu, {.effect = "fade", .time = kMenuFadeMs});
}

}  // namespace app
