#pragma once
// One variable of the model diagram: its picture, which grows with the variable's value, a
// title label above it and a value label below it, each on a white pill. The visual's group
// sits at the layout position and is scaled by the entry's refScale.
#include <memory>
#include <optional>
#include <string>

#include "app/core/runData.h"
#include "app/workspace/diagramVisual.h"
#include "app/workspace/onTapManager.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"

namespace app {

class appContext;

class variableVisual : public diagramVisual {
 public:
  // Builds the visual from its layout entry inside the diagram (at the diagram's local
  // position of the entry). The entry must outlive the visual.
  static std::shared_ptr<variableVisual> create(appContext& ctx, eng::Group* diagram,
                                                nlohmann::json& entry);

  bool isArrow() const override { return false; }
  void updateAlpha(float s) override;
  void updateVisual(const std::string& what) override;
  void toggleLabels(bool on) override;
  void toggleTitleLabel(bool on);
  void toggleValueLabel(bool on);

  // Sets the picture scale and the value label from a value.
  void showValue(double v);
  // The picture at scale k on both axes (flipped axes stay flipped), the value label hidden.
  void showDefaults();
  // The title label and the card texts in the language in use (see layoutText).
  void applyLanguage();

  std::shared_ptr<eng::TextObject> titleText;
  std::shared_ptr<eng::TextObject> valueText;
  std::shared_ptr<eng::RoundedRectShape> titleBkg;  // the labels' pills
  std::shared_ptr<eng::RoundedRectShape> valueBkg;
  // What a tap on the picture hands to the info card.
  app::onTapInfo onTapInfo;

  std::string variableKey;
  std::string groupName;  // calibration group; empty for none
  std::optional<double> minCalibrationValue;
  std::optional<double> maxCalibrationValue;
  double personalMinValue = 0;
  double personalMaxValue = 0;
  double baselineMinValue = 0;
  double baselineMaxValue = 0;
  std::optional<double> baselinePersonalMinValue;
  std::optional<double> baselinePersonalMaxValue;

  // From the entry.
  float refScale = 1;
  bool xFlip = false;
  bool yFlip = false;
  float imageZoomThreshold = 2;
  float titleZoomThreshold = 2;
  float valueZoomThreshold = 2;
  bool drawnInFront = false;  // the entry's toFront

  // The run data whose values updateVisual shows; set by the diagram.
  const runDataMap* runData = nullptr;

 private:
  float k_ = 1;  // the size factor of the size class
  const appContext* ctx_ = nullptr;
  // The layout entry's own texts: title, titleText, eqnText, infoText.
  std::string layoutTitle_, layoutCardTitle_, layoutEquation_, layoutInfo_;
};

// A text of a layout entry in the language in use. The catalogue holds the shipped layout's
// texts as "layout.<visual key>.<field>"; a layout text that is not the one the English
// catalogue holds (a layout of one's own, an edited one) shows as it is written.
std::string layoutText(const appContext& ctx, const std::string& visualKey,
                       const std::string& field, const std::string& written);

}  // namespace app
