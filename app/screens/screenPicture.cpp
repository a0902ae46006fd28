/*
 * Answers two requests that can come from any screen: a key press for a picture of the window and
 * an event for the run export. Both listeners are added in one call, and both end in saveForUser,
 * the picture through saveScreenPicture and the export through exportRun.
 */
#include "app/screens/screenPicture.h"

#include <chrono>
#include <memory>

#include "app/screens/runExport.h"
#include "app/screens/userFiles.h"
#include "app/shell/appContext.h"
#include "app/workspace/simController.h"
#include "app/workspace/visualEditor.h"

namespace fs = std::filesystem;

namespace app {

std::optional<fs::path> saveScreenPicture(appContext& ctx) {
  eng::SystemServices& services = ctx.engine.services();
  return saveForUser(
      ctx, "screen", ".png", "image/png",
      [&services](const fs::path& file, std::string* failure) {
        // On failure the reason set below ends up in the log line that saveForUser writes.
        if (services.saveWindowPicture(file)) return true;
        *failure = "the window could not be read or the file not written";
        return false;
      },
      "screen picture");
}

void listenForUserFileRequests(appContext& ctx) {
  // The listeners outlive this call and keep this pointer, so the context must live as long as
  // they can fire.
  appContext* c = &ctx;
  // A held key repeats its "down"; one picture per press.
  auto held = std::make_shared<bool>(false);
  ctx.engine.input().addKeyListener([c, held](const eng::KeyEvent& event) {
    if (event.name != "s") return false;
    // Modifiers are not looked at here, since Ctrl may be let go before S.
    if (event.phase == eng::KeyPhase::Up) {
      *held = false;
      return false;
    }
    const eng::KeyModifiers& mod = event.modifiers;
    if (!c->isChromeBuild || !mod.ctrl || mod.alt || mod.meta) return false;
    if (c->visualEditor && c->visualEditor->editorEnabled) return false;
    // A repeat is reported as used although it saves nothing.
    if (*held) return true;
    *held = true;
    saveScreenPicture(*c);
    return true;
  });
  ctx.engine.input().addEventListener(simControllerModule::kExportEvent,
                                      [c](const nlohmann::json&) { exportRun(*c); });
}

}  // namespace app
