/*
 * Builds the info screen: a table of menu entries, a back button and a row of languages. build
 * does all of it and only adds to the view, so the view must be empty when it runs: create calls
 * it on the new scene, and the language listener removes the old children first. That listener
 * switches the language at once but leaves the rebuilding to the input's idle callback.
 */
#include "app/shell/infoMenu.h"

#include "app/core/languages.h"
#include "app/shell/appFonts.h"
#include "app/shell/appSettings.h"
#include "app/shell/effects.h"
#include "app/shell/languageChoice.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

constexpr eng::Color kMagenta = eng::Color::rgb255(224, 15, 255);
constexpr eng::Color kDarkViolet = eng::Color::rgb255(79, 0, 168);
constexpr eng::Color kViolet = eng::Color::rgb255(129, 61, 255);

struct menuEntry {
  const char* text;  // catalogue id
  // Names the display object and also selects the action in build.
  const char* name;
  float heightShare;  // of the content height
  // Handed to textModule.addCoolUnderline together with the two colours.
  float split;
  eng::Color left;
  eng::Color right;
};

// Each right colour is the left colour of the next row, and the last row ends in the first one's
// magenta. A name that build does not compare against falls to its last branch and leads to
// logosScene.
constexpr menuEntry kEntries[] = {
    {"info.keyLimitations", "keyLimitations", 0.2f, 0.3f, kMagenta, kDarkViolet},
    {"info.termsOfService", "termsOfService", 0.45f, 0.5f, kDarkViolet, kViolet},
    {"info.contactUs", "contactUs", 0.7f, 0.7f, kViolet, kMagenta},
};

}  // namespace

// The listener keeps destination as a bare pointer and reads it at the touch, so it must outlive
// the button; a string literal does.
void addInfoBackButton(appContext& ctx, eng::Group& view, const char* destination) {
  auto back = ctx.frameImage(&view, kIconsAtlas, "backIcon");
  back->name = "backIcon";
  back->setScale(ctx.ARScaleFactor());
  back->x = 0.08f * ctx.W * ctx.ARCorrection();
  back->y = 0.08f * ctx.W * ctx.ARCorrection();
  eng::SceneManager* scenes = &ctx.engine.scenes();
  back->addTouchListener(onRelease([scenes, destination] {
    scenes->gotoScene(destination, {.effect = "fade", .time = infoMenu::kFadeMs});
  }));
  back->addTouchListener(ctx.effects.clickListener());
  ctx.effects.addBuffer(*back, 1.5f);
}

void infoMenu::create(eng::SceneEvent& /*event*/) { build(); }

void infoMenu::build() {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  // Listeners capture the context instead of this screen, since the context outlives every scene.
  appContext* ctx = &ctx_;
  for (const menuEntry& entry : kEntries) {
    auto text = eng::TextObject::create(&view(), ctx_.text(entry.text), 0.5f * w,
                                        entry.heightShare * ctx_.H, kRoboto, 0.07f * w * c);
    text->setFillColor({0, 0, 0, 1});
    text->name = entry.name;
    ctx_.textModule.addCoolUnderline(*text, entry.split, entry.left, entry.right);
    const std::string name = entry.name;
    text->addTouchListener(onRelease([ctx, name] {
      if (name == "keyLimitations") {
        ctx->engine.scenes().gotoScene("limitationsScene", {.effect = "fade", .time = kFadeMs});
      } else if (name == "termsOfService") {
        ctx->engine.services().openURL(settings::kTermsOfServiceURL);
      } else {
        ctx->engine.scenes().gotoScene("logosScene", {.effect = "fade", .time = kFadeMs});
      }
    }));
    text->addTouchListener(ctx_.effects.clickListener());
    ctx_.effects.addBuffer(*text, 1.5f);
  }
  addInfoBackButton(ctx_, view(), "mainMenu");
  buildLanguageRow();
}

void infoMenu::buildLanguageRow() {
  const float w = ctx_.W;
  const float c = ctx_.ARCorrection();
  const auto languages = shippedLanguages();
  // n names divide the width into n + 1 steps, which leaves a full step free at both edges: three
  // languages at W = 320 stand at 80, 160 and 240. The extra one also keeps the divisor from being
  // zero for an empty list.
  const float step = w / static_cast<float>(languages.size() + 1);
  float x = step;
  for (const languageInfo& language : languages) {
    const bool inUse = ctx_.texts.language() == language.code;
    auto text =
        eng::TextObject::create(&view(), language.name, x, 0.88f * ctx_.H, kRoboto, 0.055f * w * c);
    // Advanced before the continue below, which would otherwise put the next name on top of the
    // language in use.
    x += step;
    text->name = std::string("language.") + language.code;
    text->setFillColor(inUse ? eng::Color{0, 0, 0, 1} : eng::Color{0, 0, 0, 0.45f});
    // The language in use is marked by the underline and gets no listeners, so touching it cannot
    // start a needless switch and rebuild.
    if (inUse) {
      ctx_.textModule.underline(*text, kViolet);
      continue;
    }
    const std::string code = language.code;
    appContext* ctx = &ctx_;
    // Neither this screen nor the loop's variable is captured: the screen may be gone when the
    // idle callback runs, so it is looked up by name there. Removing the children directly in this
    // listener would take away the very text whose touch is being handled.
    text->addTouchListener(onRelease([ctx, code] {
      switchLanguage(*ctx, code);
      // The screen is built anew once the touch that asked for it is over, if it is still there
      // (a touch during the fade away leaves it hidden, and the switch has discarded it).
      ctx->engine.input().whenIdle([ctx] {
        auto* menu = dynamic_cast<infoMenu*>(ctx->engine.scenes().find(kName));
        if (menu == nullptr) return;
        const auto children = menu->view().children();  // a copy: removing changes the list
        for (const auto& child : children) menu->view().remove(child.get());
        menu->build();
      });
    }));
    text->addTouchListener(ctx_.effects.clickListener());
    ctx_.effects.addBuffer(*text, 1.2f);  // the neighbours' areas stay apart
  }
}

void infoMenu::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Did) ctx_.screenShown(kName);
}

}  // namespace app
