// The graph panel's comparison button: a small rounded button in the header strip of the chosen
// tab, right-aligned. Over the plots it sits in the legend row right of the last legend; over the
// table, in the caption row right of the caption. What it does is the controller's (onCompare).
#include <algorithm>
#include <cmath>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "app/workspace/graphManager.h"

namespace app {

namespace {

constexpr float kFontShare = 0.028f;        // of W c
constexpr float kPadXShare = 0.018f;        // inside the box, left and right
constexpr float kPadYShare = 0.008f;        // inside the box, above and below
constexpr float kRightShare = 0.015f;       // from the panel's right edge
constexpr float kLegendRoomShare = 0.065f;  // kept free right of a legend's centre
constexpr float kGapShare = 0.025f;         // kept free right of the table's caption

}  // namespace

void graphManagerModule::buildCompareButton() {
  const float u = unit();
  compareButton = eng::Group::create(graphGroup.get());
  compareButton->name = "compareButton";
  compareBkg =
      eng::RoundedRectShape::create(compareButton.get(), 0, 0, 0.3f * u, 0.05f * u, 0.012f * u);
  compareBkg->name = "compareButton.bkg";
  compareBkg->setFillColor({1, 1, 1, 1});
  compareBkg->setStrokeColor({0, 0, 0, 0.45f});
  compareBkg->strokeWidth = 0.003f * u;
  eng::TextOptions options;
  options.font = kRoboto;
  options.fontSize = kFontShare * u;
  options.align = eng::TextAlign::Centre;
  compareText = eng::TextObject::create(compareButton.get(), options);
  compareText->name = "compareButton.text";
  compareText->setFillColor({0, 0, 0, 0.85f});
  compareButton->isVisible = false;

  compareBkg->addTouchListener(onRelease([this] {
    if (onCompare) onCompare();
  }));
  compareBkg->addTouchListener(ctx_.effects.clickListener());
  // A tap stops here, as on the rest of the panel.
  compareBkg->addTapListener([](eng::TapEvent&) { return true; });
}

void graphManagerModule::showCompareButton(bool shown, const std::string& text) {
  if (!compareButton) return;
  compareButton->isVisible = shown;
  if (shown) {
    compareText->setText(text);
    placeCompareButton();
  }
}

void graphManagerModule::placeCompareButton() {
  if (!compareButton || !compareText) return;
  const float u = unit();
  const bool table = runTable && runTable->group->isVisible;
  const float right = table ? runTable->captionRight() : w_ - kRightShare * u;
  float left = 0;
  float centreY = 0;
  if (table) {
    left = 0;
    for (const auto& child : runTable->group->children()) {
      if (child->name == "runTable.caption") left = child->contentBounds().xMax + kGapShare * u;
    }
    centreY = runTable->captionY();
  } else {
    // The rightmost legend of either plot: the button stays put when the tab changes.
    for (const auto& [key, plot] : plotGroups) {
      for (const auto& legend : plot.legendText) {
        left = std::max(left, graphInfra.xO + legend->x + kLegendRoomShare * u);
        centreY = graphInfra.yO + legend->y;
      }
    }
  }
  const float padX = kPadXShare * u;
  const float padY = kPadYShare * u;
  const float room = std::max(right - left - 2 * padX, 0.1f * u);
  // One line when it fits, else wrapped at the room there is.
  compareText->setWrapWidth(0);
  if (compareText->width() > room) {
    compareText->setWrapWidth(room);
    // Narrowed to its widest line, so that the text's own box is the one drawn around it.
    compareText->setWrapWidth(std::ceil(compareText->layout().width) + 1);
  }
  const float width = compareText->layout().width + 2 * padX;
  const float height = compareText->height() + 2 * padY;
  compareBkg->setSize(width, height);
  compareButton->x = right - width / 2;
  // Two lines are taller than the row: the box then hangs from just under the panel's top.
  compareButton->y = std::max(centreY, h_ - boundaryHeight + 0.008f * u + height / 2);
}

}  // namespace app
