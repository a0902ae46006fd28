#pragma once
// The module `simController`: the one controller of the live model. It owns the inflation model
// (published as the shared variable `theModel`), the run module, the control row `simUI` and the
// slider panel `sliderPanel`; it plays a computed run back one time point per 20 ms tick into the
// diagram and the graphs, resets it, applies the slider panel's values to the model, and tells
// story scenes what the user did through the app-wide event `simEvent`.
//
// Playback states: idle (simTime 0: after start-up and every reset), playing (a tick pending),
// paused (running and paused, no tick pending), ended (the last point shown). Buttons shown
// outside the story: idle play and sliders; playing pause; paused play and reset; ended play,
// reset and sliders.
//
// Every delayed step (the 10 ms before play runs, the 10 ms before the tick applies the new
// values, the 550 ms before the hide-graphs button comes back, the capture's 10 and 100 ms) is
// dropped when a reset, another play or a screen change has replaced the state it was made for.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/core/runData.h"
#include "app/model/evalModule.h"
#include "app/model/modelClass.h"
#include "app/model/runDataConsumer.h"
#include "app/model/runModule.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/input/Input.h"
#include "engine/timing/Timers.h"
#include "engine/timing/Transitions.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TableView.h"

namespace app {

class appContext;

// Fades the object's opacity to alpha over ms (0: at once); the transition's id.
eng::TransitionId fadeTo(eng::Transitions& transitions,
                         const std::shared_ptr<eng::DisplayObject>& object, float alpha, double ms);

// One row of the slider panel.
struct sliderRow {
  std::string name;         // catalogue id of the title at the top of the row
  std::string variableKey;  // the model variable and the key of the new values
  double sliderMin = 0;
  double sliderMax = 100;
  std::string unitName;  // catalogue id
  std::string iconName;  // frame of the model pictures atlas
  float iconScale = 1;   // times ARScaleFactor
  std::optional<eng::Color> iconColor;
  std::string sheetIndex = "A";
  bool noLine = false;
};

class simControllerModule {
 public:
  static constexpr double kTickDelayMs = 20;
  static constexpr double kPlayDelayMs = 10;
  static constexpr double kApplyDelayMs = 10;
  static constexpr double kGraphButtonDelayMs = 550;
  static constexpr double kCaptureDelayMs = 10;
  static constexpr double kCaptureRestoreMs = 100;
  static constexpr double kCaptureFlashMs = 300;
  // Catalogue ids: the capture's toasts and the info card's extra line.
  static constexpr const char* kCaptureSavedText = "capture.saved";
  static constexpr const char* kCaptureFailedText = "capture.failed";
  static constexpr const char* kValueNowText = "card.valueNow";
  static constexpr const char* kSimEvent = "simEvent";
  static constexpr const char* kOnTapInfoEvent = "onTapInfoEvent";
  static constexpr const char* kHelpScene = "helpScenes.scene1";
  // Raised by the export button; the screens answer it with the run export (as Ctrl+E does).
  static constexpr const char* kExportEvent = "exportRunEvent";

  // Loads the inflation model and publishes it as `theModel`, selects the light widget theme
  // and makes the run module. The views (diagram, graphs, info card) are loaded after this and
  // before start().
  explicit simControllerModule(appContext& ctx);
  ~simControllerModule();
  simControllerModule(const simControllerModule&) = delete;
  simControllerModule& operator=(const simControllerModule&) = delete;

  // The rest of the start-up, once the views exist: the baseline from the resources into the
  // diagram and the graphs, the first run, new and default values, the control row and the
  // slider panel (both hidden), the playback state and the onTapInfoEvent listener.
  void start();

  // Runs and playback.
  void runModel();       // a full run, then the diagram's calibration; no playback
  void playClicked();    // resumes a paused playback, else reset and a fresh run
  void runSimulation();  // runModel, then the first tick at once
  void pauseClicked();   // pauseSimulation
  void pauseSimulation();
  void resumeSimulation();  // clears paused and runs a tick at once
  void resetClicked();      // resetSimulation
  void resetSimulation();   // back to idle: "0 yr", pending tick dropped, views at defaults
  bool isSimRunning() const { return running; }
  void stepSimulation();  // one playback tick

  // Back to the defaults: new values := defaults, applied; buttons of idle; then a reset.
  void forceReset();
  void forceResetDefaultInitValues();
  // True when every run-array variable's new value equals its default.
  bool checkBaselineRun() const;
  // The new values into the model (initial salary and price, raise and inflation equations),
  // prepared but not run; the diagram shows its defaults.
  void applyNewValues();

  // The user's own comparison run, on the model screen. Once a run has ended, the graph panel's
  // button "Compare with this run" makes it the baseline of the diagram, the graphs and the
  // table (the shipped files stay as they are); pressed again, "Back to the standard baseline",
  // it brings back the baseline that was in force before. A baseline that someone else sets
  // (the main menu sets the shipped one) ends the comparison.
  void compareWithThisRun();
  void backToStandardBaseline();
  bool ownBaselineInForce() const { return ownBaseline_ && baselineRunData == ownBaseline_; }
  // Shows the button with the text for the state, or hides it: shown outside the story while
  // no playback runs, after a run that has ended or while the own baseline is in force.
  void updateCompareButton();
  // The info card's extra line for a variable of the slider panel whose new value differs
  // from its default: "Value now: 4 %/year" (the diagram's number format, the panel's unit).
  std::string valueNowLine(const std::string& variableKey) const;

  // Handlers of the two graph buttons; they act on phase "ended". Screens close the graphs
  // with hideGraph and an event of phase "ended".
  void showGraph(const eng::TouchEvent& event);
  void hideGraph(const eng::TouchEvent& event);
  void hideGraph();  // the same as an "ended" touch
  // Whether the graphs are open or sliding in (graphShown of the graphs turns true only when
  // the slide ends).
  bool graphOpen() const { return graphOpen_; }

  // The control row as a whole, and its parts.
  void hideUI(bool instant = false);  // to transparent in 200 ms
  void showUI(bool instant = false);  // to opaque in 500 ms
  void showTimeUI(bool show);
  void showPlayUIButton(bool show);
  void showPauseUIButton(bool show);
  void showResetUIButton(bool show);
  void showSliderUIButton(bool show);
  void showHelpUIButton(bool show);  // the "?" with its touch area
  void showGraphUIButton(bool show);
  void hideGraphUIButton(bool show);
  // The capture button; on a browser or desktop build the export button in its place.
  void showCameraUIButton(bool show);
  void setCameraUIAlpha(float alpha);
  void setInactive(bool inactive);  // the touch blockers take every touch on the two rows

  // Touch handlers of the controls (phase "ended"); also what a screen can call directly.
  void onPlayTouch();
  void onPauseTouch();
  void onResetTouch();
  void onSlidersTouch();
  void onCaptureTouch();
  void onExportTouch();  // raises kExportEvent
  // The phone build's sign that a capture was taken: a brief flash, then a toast.
  void flashAfterCapture(bool saved);
  void onHelpTouch();

  // The slider panel.
  void showSliderStuff(bool instant = false);
  void hideSliderStuff(bool instant = false);
  void onTickTouch();
  void onSliderResetTouch();
  // Moves the row's slider to position p (0..100) as a drag does; false for an unknown key.
  bool moveSlider(const std::string& variableKey, double position);
  static const std::vector<sliderRow>& sliderRows();

  // Playback state.
  double simTime = 0;
  double visualTimeStep = 0.25;
  double timeHorizon = 10;
  double tickDelay = kTickDelayMs;
  bool paused = false;
  bool running = false;

  // Flags the screens set.
  bool inStory = false;
  bool noSummary = false;
  bool sliderPanelOpen = false;

  runDataPtr baselineRunData;
  std::map<std::string, double> newValues;
  std::map<std::string, double> defaultValues;

  // The live model, its evaluator and its run.
  std::unique_ptr<evalModule> eval;
  std::shared_ptr<modelClass> theModel;
  std::unique_ptr<runModule> run;

  // The control row.
  std::shared_ptr<eng::Group> simUI;
  std::shared_ptr<eng::RoundedRectShape> timeBox;
  std::shared_ptr<eng::TextObject> timeText;
  std::shared_ptr<eng::DisplayObject> playIcon;
  std::shared_ptr<eng::DisplayObject> pauseIcon;
  std::shared_ptr<eng::DisplayObject> resetIcon;
  std::shared_ptr<eng::DisplayObject> slidersIcon;
  std::shared_ptr<eng::DisplayObject> showGraphIcon;
  std::shared_ptr<eng::DisplayObject> showHideIcon;  // the hide-graphs button
  std::shared_ptr<eng::DisplayObject> cameraIcon;    // null on a browser build
  std::shared_ptr<eng::DisplayObject> exportIcon;    // the browser build's, in the capture's place
  std::shared_ptr<eng::TextObject> helpIcon;
  std::shared_ptr<eng::RectShape> touchBlocker1;
  std::shared_ptr<eng::RectShape> touchBlocker2;
  // The model scene's back button, hidden and restored around a capture; held weakly.
  std::weak_ptr<eng::DisplayObject> modelBackButton;

  // The slider panel. Its rows are `<key>.sliderRow` with `<key>.slider`,
  // `<key>.sliderValueText`, `<key>.sliderMinText`, `<key>.sliderMaxText` and
  // `<key>.sliderUnitText` (apart from the diagram's `<key>.valueText`).
  std::shared_ptr<eng::Group> sliderPanel;
  std::shared_ptr<eng::TableView> sliderTableView;
  std::shared_ptr<eng::DisplayObject> tickIcon;  // the tick button (circle and tick)
  std::shared_ptr<eng::TextObject> sliderResetText;

  // The calls into the shared views, each a no-op while its view is not loaded
  // (simControllerViews.cpp).
  void diagramTakeRunData(const runDataPtr& data);
  void diagramCalibrate();
  void diagramUpdateVisual(const std::string& key);
  void diagramAllowInfo(bool allowed);
  void diagramGraphShown();
  void diagramGraphHidden();
  void graphsTakeBaseline(const runDataPtr& data);
  void graphsTakeRunData(const runDataPtr& data);
  void graphsSetScales();
  void graphsDrawBaseline();
  void graphsDrawRunAt(const std::string& key, double step);
  void graphsRemoveRunPlot();
  void graphsShow();
  void graphsHide();
  void graphsShowBaseline();
  bool graphsShown() const;
  std::optional<float> graphsTop() const;  // the panel's top edge: H - boundaryHeight
  void cardHideIfShown();

 private:
  // The baseline of the diagram, the graphs and the table becomes data; the run on show keeps
  // its lines and the diagram its state.
  void useBaseline(const runDataPtr& data);
  void onCompareTouch();
  // Hands each finished run to the diagram and the graphs.
  void connectRunToViews();
  // The control row (simControls.cpp), in parts.
  void buildControls();
  void buildTimeDisplay(float topY);
  void buildRunButtons(float topY);
  void buildGraphButtons(float bottomY);
  void buildHelpButton(float topY);
  void buildTouchBlockers(float topY, float bottomY);
  // One of the row's icons: the atlas frame at (x, y), pressed like a button, its touch area
  // bufferFactor times its size; handler runs on release.
  std::shared_ptr<eng::DisplayObject> controlIcon(const char* frame, float x, float y,
                                                  float bufferFactor,
                                                  void (simControllerModule::*handler)());
  void buildSliderPanel();
  void drawSliderRow(eng::TableRowEvent& event);
  void setShown(const std::shared_ptr<eng::DisplayObject>& control, bool show);
  // The control at the bottom row's right: the capture button, or the export button.
  const std::shared_ptr<eng::DisplayObject>& cornerControl() const;
  void placeControl(const std::shared_ptr<eng::DisplayObject>& control, float x, float y);
  void raiseSimEvent(const nlohmann::json& params);
  void onTapInfo(const nlohmann::json& payload);
  void cancelTimer(eng::TimerId& id);
  // Runs fn after ms, unless a reset or a screen change comes first.
  eng::TimerId afterIfCurrent(double ms, std::function<void()> fn);
  std::string singularUnit() const;
  std::string pluralUnit() const;
  std::string unitText(const std::string& unit) const;

  appContext& ctx_;
  bool started_ = false;
  bool graphOpen_ = false;
  bool cardShown_ = false;
  bool runEnded_ = false;        // the last playback reached its end and is still on show
  runDataPtr ownBaseline_;       // the run made the baseline
  runDataPtr standardBaseline_;  // the baseline it replaced
  unsigned epoch_ = 0;           // moves on at every reset
  eng::TimerId tickTimer_ = 0;
  eng::TimerId playTimer_ = 0;
  eng::TimerId applyTimer_ = 0;
  eng::TimerId graphButtonTimer_ = 0;
  eng::TimerId captureTimer_ = 0;
  eng::TimerId restoreTimer_ = 0;
  eng::TransitionId uiFade_ = 0;
  eng::TransitionId panelFade_ = 0;
  eng::ListenerId onTapInfoListener_ = 0;
  // Every show or hide of a control stamps it, so a capture's restore can tell whether
  // something else changed the control in between.
  std::map<const eng::DisplayObject*, unsigned long> changeStamp_;
  unsigned long stamp_ = 0;
  std::vector<std::pair<std::weak_ptr<eng::DisplayObject>, unsigned long>> hiddenForCapture_;
  std::vector<std::unique_ptr<runDataConsumer>> sinks_;
  std::map<std::string, eng::Slider*> sliders_;
  std::map<std::string, eng::TextObject*> valueTexts_;
};

}  // namespace app
