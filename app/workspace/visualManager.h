#pragma once
// The model diagram: the stock-and-flow picture of the inflation model, built once at start-up
// from the two layout files (variableImageData.json, arrowImageData.json) and shared by every
// screen, which show, hide, label and move it through the operations below.
//
// Coordinates: the diagram (`visualsGroup`) rests at the content centre (W/2, H/2) with
// scale 1, and a point (x, y) of the content area lies at local (x - W/2, y - H/2) inside it,
// so moving and scaling the group moves and scales the whole picture about its centre.
//
// Beside it, directly behind, lies `zoomSensor`: an invisible rectangle over the content that
// receives the zoom module's touches while the diagram is shown.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/core/runData.h"
#include "app/model/runDataConsumer.h"
#include "app/workspace/arrowVisual.h"
#include "app/workspace/variableVisual.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/timing/FrameCallbacks.h"
#include "engine/timing/Transitions.h"

namespace app {

class appContext;
class visualManagerModule;

// The diagram's group; offers the diagram's updateVisual and updateAlpha itself, as the zoom
// module and the screens hold the group rather than the module.
class diagramGroup : public eng::Group {
 public:
  explicit diagramGroup(visualManagerModule& owner) : owner_(owner) {}
  void updateVisual(const std::string& what);
  void updateAlpha(float s);
  visualManagerModule& manager() { return owner_; }

 private:
  visualManagerModule& owner_;
};

class visualManagerModule : public runDataConsumer {
 public:
  static constexpr const char* kVariableLayoutFile = "variableImageData.json";
  static constexpr const char* kArrowLayoutFile = "arrowImageData.json";
  static constexpr double kHideMs = 200;
  static constexpr double kShowMs = 500;
  static constexpr double kFocusMs = 500;
  static constexpr double kGraphMoveMs = 500;
  // The fit to the screen: the band at the top kept free of the diagram (a share of W, times
  // ARCorrection: the control row, or a story text of two lines under the back icon), the
  // side margins kept free of pictures at their default size (the
  // story's chevrons stand there) and at their largest, as shares of W, and how much larger
  // than its default a picture is at the top of its range, over its reference scale.
  static constexpr float kTopBandShare = 0.3f;
  static constexpr float kChevronMargin = 0.1f;
  static constexpr float kEdgeMargin = 0.015f;
  static constexpr float kTopOfRange = 1.2f;
  // The gap kept between the diagram's lowest label and the graph panel (share of W, times
  // ARCorrection).
  static constexpr float kGraphGapShare = 0.03f;
  // How much lower than the normal placement's top the graph placement's may lie, at most
  // (share of W, times ARCorrection).
  static constexpr float kGraphTopDropShare = 0.08f;

  // The diagram's start-up: the zoom sensor and the diagram, every visual from the layout
  // files, the fit to the screen, the reference placements, the zoom module's setup, and
  // everything hidden at once.
  explicit visualManagerModule(appContext& ctx);
  ~visualManagerModule() override;
  visualManagerModule(const visualManagerModule&) = delete;
  visualManagerModule& operator=(const visualManagerModule&) = delete;

  // The app's one diagram: made on the first call and kept in ctx.visualManager.
  static visualManagerModule& load(appContext& ctx);

  // Keeps the run data and calibrates at once.
  void takeRunData(const runDataPtr& data) override;
  // Every variable visual's ranges from the current run data.
  void calibrateVisuals();
  // Forgets the recorded baseline ranges, so the next calibration records them anew.
  void eraseBaselineCalibration();
  // The state at a time key, or the default look for "defaults".
  void updateVisual(const std::string& what) override;
  void updateVisual(double time);
  // Fades the visuals' parts by the diagram's scale.
  void updateAlpha(float s);

  // Visibility: fades (or, with instant, sets at once) the visuals' own alphas.
  void hideEverything(bool instant = false);
  void showEverything(bool instant = false);
  void alsoShowThis(const std::vector<std::string>& keys, bool instant = false);
  // Labels: on or off at once. toggleLabels acts only on a boolean that differs from the
  // label state (nothing, as for any non-boolean argument, does nothing).
  void toggleLabels(std::optional<bool> on);
  void toggleThisLabel(const std::string& key, bool on);
  void toggleThisValueLabel(const std::string& key, bool on);
  // Camera: moves the diagram linearly in time ms, fading labels by zoom on every frame.
  void focusOnObject(const std::string& key, float zoom, double time = kFocusMs, float dx = 0,
                     float dy = 0);
  void resetFocus(double time = 0);
  void resetFocusForGraph(double time = 0);
  // The graph panel opened or closed: the zoom reference follows, and the diagram moves unless
  // the user has zoomed in.
  void graphShown();
  void graphHidden();

  // The variable visual of that key, or nullptr (arrows and unknown keys).
  variableVisual* variable(const std::string& key) const;

  std::shared_ptr<diagramGroup> visualsGroup;
  std::shared_ptr<eng::RectShape> zoomSensor;
  // The visuals by visual key, and the calibration groups by group name.
  std::map<std::string, std::shared_ptr<diagramVisual>, std::less<>> list;
  std::map<std::string, std::vector<std::string>, std::less<>> groupList;
  // The two layouts as read; shared with the layout editor, which edits them in place.
  std::shared_ptr<nlohmann::json> variableImageData;
  std::shared_ptr<nlohmann::json> arrowImageData;

  // While true a single tap on a variable picture opens its info card.
  bool onTapInfoAllowed = false;
  // Whether all labels are shown.
  bool labelsShown = true;
  // Set by a calibration that found a visual whose variable the model lacks.
  bool missingVariable = false;
  runDataPtr runData;

  // The reference placements: normal at (W/2, H/2) with scale sN, for the graph panel at
  // (W/2, yG) with scale sG.
  float sN = 1;
  float yG = 0;
  float sG = 1;

 private:
  void buildVisuals();
  void fit();
  // The graph placement: (W/2, H/2 - 0.15 W ARCorrection) scaled by yG / (H/2), then kept
  // from rising above the normal placement's top and from reaching under the graph panel.
  void placeForGraph();
  float reachUp_ = 0;    // how far the titles reach above the diagram's centre, at scale 1
  float reachDown_ = 0;  // and the value labels below it
  void fadeTo(diagramVisual& visual, float alpha, double ms, bool instant);
  void cancelCamera();
  void moveCamera(float x, float y, float scale, double ms);

  appContext& ctx_;
  eng::TransitionId camera_ = 0;
  eng::FrameId cameraFrame_ = 0;
};

}  // namespace app
