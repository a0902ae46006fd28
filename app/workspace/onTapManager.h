#pragma once
// The variable info card: one panel for the whole process that slides up from the bottom of
// the screen with a variable's name, its equation and a short description. Tapping a picture
// of the diagram fills and shows it; it hides itself 60 s after arriving, 2.5 s after the user
// starts moving the diagram (hideFaster), and whenever a screen asks.
//
// Every show and hide raises the app-wide event kEventName with {"phase": "shown"} (once the
// card has arrived) or {"phase": "hidden"} (at once).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/timing/Timers.h"
#include "engine/timing/Transitions.h"

namespace app {

class appContext;

// What a variable picture carries for its card (from its layout entry).
struct onTapInfo {
  std::string titleText;
  std::string eqnText;
  std::string infoText;
  bool isTableFn = false;
  std::string plotImageKey;  // base name of the plot image; empty unless isTableFn
  std::string varKey;        // the variable the picture shows
};

class onTapManagerModule {
 public:
  static constexpr const char* kEventName = "onTapInfoEvent";
  static constexpr double kSlideMs = 300;
  static constexpr double kAutoHideMs = 60000;
  static constexpr double kFastHideMs = 2500;
  static constexpr double kDelayedShowMs = 200;  // desktop build: room for a double tap
  // Catalogue ids of the plot toggle's texts.
  static constexpr const char* kShowPlotText = "card.showPlot";
  static constexpr const char* kFirstShowPlotText = "card.showGraph";
  static constexpr const char* kHidePlotText = "card.hidePlot";

  // Builds the card on the stage and hides it, so it starts parked and invisible.
  explicit onTapManagerModule(appContext& ctx);
  ~onTapManagerModule();
  onTapManagerModule(const onTapManagerModule&) = delete;
  onTapManagerModule& operator=(const onTapManagerModule&) = delete;

  void show();
  void hide();
  // Hides the card when it is shown or still sliding in; else only drops a show still waiting.
  void hideIfShown();
  // Shown or sliding in.
  bool cardUp() const { return infoShown || slidingIn_; }
  void hideFaster();
  bool areYouEnabled() const;

  // Attaches the card's tap handler to a variable picture of the diagram. A single tap fills
  // the card from info and shows it while allowed() holds (the diagram's onTapInfoAllowed); a
  // double tap cancels that picture's pending show and, on the desktop build, zooms there.
  // Every tap on the picture stops there.
  void addTapHandler(const std::shared_ptr<eng::DisplayObject>& picture, onTapInfo info,
                     std::function<bool()> allowed);

  // True once a card has fully slid in, false from the moment it starts to hide.
  bool infoShown = false;
  bool hideFasterOn = false;
  bool tableFnShown = false;
  std::string plotImageKey;

  // The card (named onTapGroup, titleText, eqnText, infoText, showHideText in the tree).
  std::shared_ptr<eng::Group> onTapGroup;
  std::shared_ptr<eng::TextObject> titleText;
  std::shared_ptr<eng::TextObject> eqnText;
  std::shared_ptr<eng::TextObject> infoText;
  std::shared_ptr<eng::TextObject> showHideText;
  // The plot view while shown (named graphPlot; its parts graphPlot.layer, graphPlot.image,
  // graphPlot.close), else null.
  std::shared_ptr<eng::Group> graphPlot;

  // The card's height and its equation sizes (normal, and for lines wider than 0.9 W).
  float cardHeight() const { return C_; }
  float eqnSize() const;
  float smallEqnSize() const;

  // Fills the texts from a picture's info, as a single tap does, without showing.
  void fillFrom(const onTapInfo& info);

  // The card's last line (`valueNowText`), under the description: what valueNow gives for the
  // variable, such as its value after the sliders where that differs from its default; empty
  // (and no line) otherwise.
  std::function<std::string(const std::string& varKey)> valueNow;
  std::shared_ptr<eng::TextObject> valueNowText;

 private:
  void build();
  void slideTo(float y, std::function<void()> arrived);
  void cancelSlide();
  void onArrived();
  void startAutoHide(double ms, bool clearsMark);
  void cancelAutoHide();
  void cancelPendingShows();
  void raise(const char* phase);
  // Takes every touch and tap, so nothing beneath reacts (the card's body, the plot's layer).
  static void swallowInput(eng::DisplayObject& object);

  // The plot view (onTapPlotView.cpp): the toggle opens or closes it; closing also puts the
  // toggle back to "show".
  void toggleGraph();
  void showGraph();
  void removeGraph();
  void closePlot();

  appContext& ctx_;
  float C_ = 0;
  std::shared_ptr<eng::Group> body_;  // takes every touch and tap on the card
  std::shared_ptr<eng::RectShape> eqnBand_;
  eng::TimerId autoHide_ = 0;
  eng::TransitionId slide_ = 0;
  // Each slide and timer carries the generation it was started in; a completion or a firing
  // from an older generation (cancelled, possibly in the same frame) does nothing.
  unsigned slideGen_ = 0;
  bool slidingIn_ = false;  // show() started the slide in, which has not yet arrived
  unsigned timerGen_ = 0;
  std::vector<eng::TimerId> pendingShows_;  // the desktop build's delayed shows
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
