#pragma once
// The help tour `helpScenes`: four pages shown one at a time as modal overlays over the model
// screen, registered as "helpScenes.scene1" to "helpScenes.scene4". Each page darkens the
// screen (black at 80 %, swallowing every tap; the control row stays bright above it), and
// writes white captions beside the live controls they name, joined to them by white leader
// lines drawn from the controls' real places. Chevrons at the left and right edges move
// between the pages at once; "Got it!" ends the tour with a 500 ms fade, makes the controls
// active again and stores helpShown. While a page is up the controls are inactive.
//
// Page 3 ends the tour itself when the info cards are switched off. The desktop build leaves
// the screenshot caption out and speaks of double-clicking and clicking. Every control of a
// page acts once per showing, and not in the first kDoubleTapMs after the page appeared: the
// second tap of a double tap on a chevron would otherwise land on the next page's chevron in
// the same place and move on twice. The left and right arrow keys act as the chevrons do.
#include <memory>
#include <string>
#include <vector>

#include "app/shell/appContext.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/Scene.h"

namespace app {

class helpTour : public eng::Scene {
 public:
  static constexpr int kPages = 4;
  static constexpr const char* kGotIt = "help.gotIt";  // catalogue id
  static constexpr double kEndFadeMs = 500;

  static std::string pageName(int page) { return "helpScenes.scene" + std::to_string(page); }
  static void registerPages(appContext& ctx);

  helpTour(appContext& ctx, int page) : ctx_(ctx), page_(page) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

 private:
  // The caption of a catalogue id centred at (x, y); with a control, a leader line from the
  // control's edge that faces the caption to the caption's edge that faces the control.
  void caption(const std::string& textId, float x, float y, const eng::DisplayObject* control);
  std::shared_ptr<eng::DisplayObject> chevron(bool forward);
  void addGotIt();
  void goTo(int page);
  void endTour();
  // False for a second action of this showing, or during the guard after the page appeared.
  bool mayAct();

  appContext& ctx_;
  int page_;
  std::shared_ptr<eng::DisplayObject> forward_;
  std::shared_ptr<eng::DisplayObject> back_;
  std::shared_ptr<eng::TextObject> gotIt_;
  bool acted_ = false;
  double shownAt_ = 0;
};

}  // namespace app
