/*
 * Brings the app up on an engine: it makes the shared context, registers the scenes, lays the
 * background, orders the stage and goes to the first screen. The context goes into the engine's
 * shared store first, and the scene factories and hooks set up afterwards work through it. The
 * order in start() matters, since later steps use what earlier ones put in the context or on the
 * stage.
 */
#include "app/shell/mainModule.h"

#include <memory>
#include <string>

#include "app/shell/appNameOverlay.h"
#include "app/shell/infoMenu.h"
#include "app/shell/languageChoice.h"
#include "app/shell/limitationsScene.h"
#include "app/shell/logosScene.h"
#include "app/shell/quoteScene.h"
#include "app/shell/splash_agreed.h"
#include "app/shell/splash_notAgreed.h"
#include "engine/display/ImageObject.h"
#include "engine/display/Shapes.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

// Registers factories, not scenes: each makes a new scene when called. They capture a plain
// pointer, so the context has to outlive them; the engine's shared store holds it.
void registerScenes(appContext& ctx) {
  eng::SceneManager& scenes = ctx.engine.scenes();
  appContext* c = &ctx;
  scenes.registerScene(quoteScene::kName, [c] { return std::make_unique<quoteScene>(*c); });
  scenes.registerScene(splash_notAgreed::kName,
                       [c] { return std::make_unique<splash_notAgreed>(*c); });
  scenes.registerScene(splash_agreed::kName, [c] { return std::make_unique<splash_agreed>(*c); });
  scenes.registerScene(infoMenu::kName, [c] { return std::make_unique<infoMenu>(*c); });
  scenes.registerScene(limitationsScene::kName,
                       [c] { return std::make_unique<limitationsScene>(*c); });
  scenes.registerScene(logosScene::kName, [c] { return std::make_unique<logosScene>(*c); });
  scenes.registerScene(appNameOverlay::kName, [c] { return std::make_unique<appNameOverlay>(*c); });
}

}  // namespace

std::string mainModule::backgroundFile(int contentWidth) {
  return "images/" + std::to_string(scaleManagerModule::sizeClassFor(contentWidth)) +
         "plainPaper.jpg";
}

namespace {

void layBackground(appContext& ctx) {
  auto background = eng::Group::create();
  background->name = "background";
  const eng::Color page{1, 1, 1, 1};
  auto white = eng::RectShape::create(background.get(), ctx.W / 2, ctx.H / 2, ctx.W, ctx.H);
  white->setFillColor(page);
  white->name = "background.white";
  const std::string file = mainModule::backgroundFile(static_cast<int>(ctx.W));
  auto paper = eng::ImageObject::createSized(background.get(), file, ctx.W, ctx.H);
  paper->x = ctx.W / 2;
  paper->y = ctx.H / 2;
  paper->alpha = 0.7f;
  // It lies wholly over the white page, which nothing comes between: the renderer may keep it
  // already laid over white, one opaque picture that is itself what the background shows.
  paper->opaqueColorBeneath = page;
  paper->name = "background.paper";
  // Index 0 puts the group beneath whatever the controller hook has already placed on the stage.
  ctx.engine.stage().insertAt(0, background);
}

// Puts the stage-level objects named in kStageOrder at the bottom, in that order; the others
// keep their order above them.
void orderStage(appContext& ctx) {
  eng::Group& stage = ctx.engine.stage();
  size_t next = 0;
  // `next` counts the objects placed so far, and a name not on the stage leaves it unchanged. From
  // [x, simUI, background], background goes to 0 and simUI to 1, which leaves [background, simUI,
  // x].
  for (const char* name : kStageOrder) {
    const auto children = stage.children();  // a copy: placing reorders the list
    for (const auto& child : children) {
      if (child->name == name) stage.insertAt(next++, child);
    }
  }
}

}  // namespace

appContext& mainModule::start(eng::Engine& engine, const startHooks& hooks) {
  auto held = std::make_shared<appContext>(engine);
  engine.shared().set(appContext::kSharedKey, held);
  appContext& ctx = *held;
  // Set before the first scene is made, since scenes look up their texts in create().
  ctx.texts.setLanguage(startLanguage(ctx.appData, hooks.language, hooks.systemLanguage));
  ctx.debugTreeFile = hooks.debugTreeFile;
  ctx.startDebugTree();
  registerScenes(ctx);
  if (hooks.registerScenes) hooks.registerScenes(ctx);

  eng::SystemServices& services = engine.services();
  services.hideStatusBar();
  // Comes before the controller hook and the first scene, as scenes read the flag while building
  // their views.
  ctx.isChromeBuild = services.targetStore() == "none" && services.environment() == "device";
  if (hooks.loadSimulationController) hooks.loadSimulationController(ctx);
  layBackground(ctx);
  orderStage(ctx);
  engine.scenes().gotoScene(ctx.appData.get("termsAgreed") ? splash_agreed::kName
                                                           : quoteScene::kName);
  eng::SystemServices* quit = &services;
  engine.input().addKeyListener([quit](const eng::KeyEvent& key) {
    const eng::KeyModifiers& m = key.modifiers;
    if (key.name == "q" && m.ctrl && !m.alt && !m.meta) {
      // Quits on the press only, yet the other phases of Ctrl+Q are consumed as well. With Alt or
      // Meta also held, the key falls through to the last return and is not consumed.
      if (key.phase == eng::KeyPhase::Down) quit->requestQuit();
      return true;
    }
    return key.name == "back" || key.name == "b";
  });
  return ctx;
}

eng::AppEntry mainModule::entry(startHooks hooks) {
  // The closure owns the hooks, so they no longer depend on the caller when the engine runs the
  // entry.
  return [hooks = std::move(hooks)](eng::Engine& engine) { start(engine, hooks); };
}

}  // namespace app
