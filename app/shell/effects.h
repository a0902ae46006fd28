#pragma once
// The module `effects`: how buttons feel: the shrink-while-pressed feedback and an invisible touch
// area larger than a small button.
//
// A button carries its action as a touch listener that acts on "ended" and returns false,
// added before click's listener, so both hear every phase (the first listener that reports a
// touch handled stops the rest on that object).
#include <functional>
#include <memory>

#include "app/shell/appFields.h"
#include "engine/display/DisplayObject.h"
#include "engine/input/Input.h"

namespace app {

class effectsModule {
 public:
  effectsModule(appFieldStore& fields, eng::Input& input);

  // Touch listener of the shrink feedback. "began": takes the touch focus for the target,
  // stores its resting scales as refXScale/refYScale on the first press only, and shrinks it to
  // 0.9 of them. "ended": releases the focus and restores the resting scales. "cancelled" does
  // the same as "ended" (a button whose touch was taken over must not stay shrunk); "moved" is
  // ignored. Always reports the touch handled.
  bool click(eng::TouchEvent& event);
  // click() as a listener to add to a button; it makes the object one the keyboard's focus
  // ring visits (eng::ButtonListener).
  eng::TouchListener clickListener();

  // An invisible rectangle centred on the button, factor x its scaled size, placed behind it
  // in its parent and kept as its `buffer`. While the area is visible it takes every phase of
  // a touch and hands the touch focus to the button on "began", so the button's own
  // listeners see the rest of the touch; while hidden it lets touches through. It swallows
  // every tap either way. It does not follow later moves of the button.
  std::shared_ptr<eng::DisplayObject> addBuffer(eng::DisplayObject& button, float factor = 2);

 private:
  appFieldStore& fields_;
  eng::Input& input_;
};

// A touch listener that runs action when a touch ends on the object (or on the object holding
// the touch focus) and lets the other listeners of the object hear the touch too.
eng::TouchListener onRelease(std::function<void()> action);

}  // namespace app
