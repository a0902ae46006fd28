#pragma once
// Escape on the desktop build: it closes the topmost thing first, otherwise it acts as the
// screen's back control, and on the main menu it does nothing (Ctrl+Q and the window's close
// button end the app). In order:
//
//   1. an info card, shown or sliding in (with its plot view);
//   2. the open slider panel, without applying its values;
//   3. the about overlay, through its close button;
//   4. the screen's back control (`backIcon`: the model screen, the info pages, the story),
//      pressed as a click would, while a click could reach it.
//
// An alert showing keeps the key. The phone build's back key (Escape included) stays as it
// was: consumed everywhere, ending the app on the main menu.
#include "app/shell/appContext.h"
#include "engine/input/Input.h"

namespace app {

class escapeKey {
 public:
  // Adds the key listener for the whole run.
  static void install(appContext& ctx);

  explicit escapeKey(appContext& ctx) : ctx_(ctx) {}
  // True when Escape closed or pressed something.
  bool onKey(const eng::KeyEvent& event);

 private:
  appContext& ctx_;
};

}  // namespace app
