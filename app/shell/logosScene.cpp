/*
 * Lays out three logos, each with its own touch action, and hands web and mail links to the system
 * services after a short delay. The release handler tells the logos apart by file path, so a
 * renamed image has to be changed in the table and in the handler alike.
 */
#include "app/shell/logosScene.h"

#include <string>

#include "app/shell/appSettings.h"
#include "app/shell/effects.h"
#include "app/shell/infoMenu.h"
#include "engine/display/ImageObject.h"

namespace app {

namespace {

struct logoEntry {
  const char* file;
  float heightShare;  // centre, as a share of the content height
  float scale;        // times c W / 3200: the images are made for a 3200-wide screen
};

constexpr logoEntry kLogos[] = {
    {"images/korvelLogo.png", 0.2f, 1.3f * 2.8f},
    {"images/tavrinLogo.png", 0.5f, 1.3f * 2.8f},
    {"images/meskaroLogo.png", 0.8f, 1.3f * 2.1f},
};

}  // namespace

void logosScene::create(eng::SceneEvent& /*event*/) {
  appContext* ctx = &ctx_;
  for (const logoEntry& entry : kLogos) {
    auto logo =
        eng::ImageObject::create(&view(), entry.file, 0.5f * ctx_.W, entry.heightShare * ctx_.H);
    logo->name = entry.file;
    // For a table scale of 1.3 x 2.8 = 3.64, W = 1600 and c = 1 this gives 3.64 x 1600 / 3200 =
    // 1.82.
    logo->setScale(entry.scale * ctx_.ARCorrection() * ctx_.W / 3200);
    const std::string file = entry.file;
    logo->addTouchListener(onRelease([this, ctx, file] {
      if (file == "images/meskaroLogo.png") {
        contactMeskaro();
        return;
      }
      // Any file but the other two falls to kTavrinSite, so a further logo needs a case of its own
      // here.
      const char* site =
          file == "images/korvelLogo.png" ? settings::kMakerSite : settings::kTavrinSite;
      ctx->engine.timers().after(kOpenDelayMs,
                                 [ctx, site] { ctx->engine.services().openURL(site); });
    }));
    logo->addTouchListener(ctx_.effects.clickListener());
  }
  addInfoBackButton(ctx_, view(), "infoMenu");
}

void logosScene::contactMeskaro() {
  if (ctx_.isChromeBuild) {
    ctx_.engine.services().showAlert(
        {ctx_.text("contact.alertTitle"),
         ctx_.texts.format("contact.alertMessage", {{"mail", settings::kMeskaroMail}}),
         {ctx_.text("alert.ok")}});
    return;
  }
  const std::string link =
      std::string("mailto:") + settings::kMeskaroMail + "?subject=" + settings::kMeskaroMailSubject;
  appContext* ctx = &ctx_;
  // The callback holds the context and its own copy of the link, not the scene, so it does not
  // depend on the scene still existing when the delay ends.
  ctx_.engine.timers().after(kOpenDelayMs, [ctx, link] { ctx->engine.services().openURL(link); });
}

void logosScene::show(eng::SceneEvent& event) {
  if (event.phase == eng::ScenePhase::Did) ctx_.screenShown(kName);
}

}  // namespace app
