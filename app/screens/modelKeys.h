#pragma once
// Keys of the model screen, for a keyboard beside (or instead of) the pointer. Each key does
// exactly what its control does when the control is released, and only while that control is
// shown and the controls take touches (not under the help tour, whose pages make them
// inactive, nor while the slider panel is open):
//
//   Space  play, or pause      R  reset      G  open or close the graphs      P  slider panel
//   Enter  the slider panel's tick, while the panel is open; P too (it opens and closes it)
//
// G closes an info card first (shown or sliding in), so the card never stays behind the
// graph panel.
//   Ctrl+E the current run and the baseline into a CSV file (runExport.h)
//
// W and S stay the zoom module's keys. A key held down acts once: repeats are ignored until it
// is released. Letter keys with Ctrl, Alt or the Windows key held do nothing here.
#include <set>
#include <string>

#include "app/shell/appContext.h"
#include "engine/input/Input.h"

namespace app {

class modelKeys {
 public:
  explicit modelKeys(appContext& ctx) : ctx_(ctx) {}

  // The key listener's body; true when the key did something.
  bool onKey(const eng::KeyEvent& event);

  // Forgets which keys are held (the screen was left with a key down).
  void reset() { held_.clear(); }

 private:
  bool act(const eng::KeyEvent& event);

  appContext& ctx_;
  std::set<std::string> held_;
};

// True when the object lies under the stage, visible all the way up and not fully transparent.
bool shownOnStage(const eng::DisplayObject* object, const eng::DisplayObject& stage);

}  // namespace app
