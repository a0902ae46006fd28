/*
 * Turns one Escape press into at most one action. The listener passes each key event to onKey,
 * which tries the card, the slider panel and then the named controls, and returns at the first
 * that applies; false leaves the key unused.
 */
#include "app/screens/escapeKey.h"

#include <functional>
#include <memory>
#include <string>

#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "engine/app/AlertView.h"
#include "engine/display/Group.h"

namespace app {

namespace {

// The object of that name a click could reach now, if any (hidden screens keep theirs).
eng::DisplayObject* reachableNamed(eng::Engine& engine, const std::string& name) {
  eng::DisplayObject* found = nullptr;
  std::function<void(eng::DisplayObject&)> walk = [&](eng::DisplayObject& object) {
    // A hidden or fully transparent group ends the walk for its whole subtree, and once something
    // is found the remaining branches return at once.
    if (found != nullptr || !object.isVisible || !(object.alpha > 0)) return;
    if (object.name == name && engine.focus().reachable(object)) {
      found = &object;
      return;
    }
    if (const auto* group = dynamic_cast<const eng::Group*>(&object)) {
      for (const auto& child : group->children()) walk(*child);
    }
  };
  walk(engine.stage());
  return found;
}

}  // namespace

void escapeKey::install(appContext& ctx) {
  auto handler = std::make_shared<escapeKey>(ctx);
  // The listener's copy of the shared pointer keeps the handler alive after install returns; the
  // context is held by reference and must outlive both.
  ctx.engine.input().addKeyListener(
      [handler](const eng::KeyEvent& event) { return handler->onKey(event); });
}

bool escapeKey::onKey(const eng::KeyEvent& event) {
  if (!event.escape || !ctx_.isChromeBuild || event.phase != eng::KeyPhase::Down) return false;
  if (ctx_.engine.alerts().showing()) return false;
  if (onTapManagerModule* card = ctx_.onTapManager.get(); card != nullptr && card->cardUp()) {
    card->hide();
    return true;
  }
  if (simControllerModule* sim = ctx_.simController.get(); sim != nullptr && sim->sliderPanelOpen) {
    sim->hideSliderStuff();
    return true;
  }
  // The order matters: with both controls reachable, the overlay's button is pressed and the
  // screen below stays.
  for (const char* name : {"aboutCloseButton", "backIcon"}) {
    if (eng::DisplayObject* control = reachableNamed(ctx_.engine, name)) {
      return ctx_.engine.focus().press(*control, event);
    }
  }
  return false;
}

}  // namespace app
