// The info card's plot view: the toggle under a table function's card opens its plot image
// over a dimmed screen, with a close mark; the view slides up from the card and back down.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/shell/appContext.h"
#include "app/workspace/onTapManager.h"
#include "engine/base/Log.h"
#include "engine/base/SystemServices.h"
#include "engine/display/ImageObject.h"

namespace app {
namespace {

// A slide of the plot view's parts: to alpha, and to y when given.
eng::TransitionOptions slideOptions(double ms, std::optional<float> y, float alpha) {
  eng::TransitionOptions options;
  options.time = ms;
  options.y = y;
  options.alpha = alpha;
  return options;
}

}  // namespace

// Opening restarts the full 60 s countdown, so the plot does not vanish with the rest of the
// card's time. If showGraph finds no usable image, graphPlot stays null and the toggle keeps its
// "show" state.
void onTapManagerModule::toggleGraph() {
  if (tableFnShown) {
    closePlot();
    return;
  }
  startAutoHide(kAutoHideMs, false);
  showGraph();
  if (!graphPlot) return;
  showHideText->setText(ctx_.text(kHidePlotText));
  tableFnShown = true;
}

// removeGraph does nothing without a plot, so this can also be called just to put the toggle and
// the flag back.
void onTapManagerModule::closePlot() {
  removeGraph();
  showHideText->setText(ctx_.text(kShowPlotText));
  tableFnShown = false;
}

void onTapManagerModule::showGraph() {
  const float W = ctx_.W;
  const float H = ctx_.H;
  const float arc = ctx_.ARCorrection();
  // The size class is part of the name: key "abc" and class 2 give "images/abc2.png".
  const std::string file = "images/" + plotImageKey + std::to_string(ctx_.sizeClass()) + ".png";
  std::error_code ec;
  // The error code overload reports a file system failure as false instead of throwing, so it ends
  // in the log line like an absent file.
  if (plotImageKey.empty() ||
      !std::filesystem::is_regular_file(ctx_.engine.services().resourceDir() / file, ec)) {
    eng::logLine("onTapManager: no plot image " + file);
    return;
  }
  if (graphPlot) removeGraph();

  graphPlot = eng::Group::create(&ctx_.engine.stage());
  graphPlot->name = "graphPlot";
  auto layer = eng::RectShape::create(graphPlot.get(), W / 2, H / 2, W, H);
  layer->name = "graphPlot.layer";
  layer->setFillColor({0, 0, 0, 1});
  layer->alpha = 0;
  swallowInput(*layer);

  auto image = eng::ImageObject::create(graphPlot.get(), file, W / 2, 0.4f * H);
  if (!image->loaded()) {  // the engine has said which file
    graphPlot->removeSelf();
    graphPlot = nullptr;
    return;
  }
  image->name = "graphPlot.image";
  image->setScale(ctx_.ARScaleFactor() * 1.2f);
  // The size as drawn, after scaling; the outline, the close mark and the starting places below
  // are all worked out from it.
  const float dw = image->width() * image->xScale;
  const float dh = image->height() * image->yScale;
  auto outline = eng::RectShape::create(graphPlot.get(), W / 2, 0.4f * H, dw, dh);
  outline->name = "graphPlot.outline";
  outline->setFillColor({0, 0, 0, 0});
  outline->setStrokeColor({0, 0, 0, 1});
  outline->strokeWidth = 0.007f * W * arc;

  // The mark lies a tenth of the image's size outside its top right corner. With W 400, H 800 and
  // an image of 300 by 200, the image spans x 50 to 350 and y 220 to 420, and the mark is centred
  // at (380, 200).
  auto close = eng::TextObject::create(graphPlot.get(), "x", W / 2 + 0.6f * dw,
                                       0.4f * H - 0.6f * dh, eng::kSystemFont, 0.06f * W * arc);
  close->name = "graphPlot.close";
  close->setFillColor({0, 0, 0, 1});
  std::weak_ptr<int> alive = alive_;
  close->addTapListener([this, alive](eng::TapEvent&) {
    if (!alive.expired()) closePlot();
    return true;
  });

  // The plot was just added to the stage above the card; raising the card keeps its toggle within
  // reach and lets the image come out from behind it.
  onTapGroup->toFront();

  eng::Transitions& tr = ctx_.engine.transitions();
  tr.to(layer, slideOptions(kSlideMs, std::nullopt, 0.7f));
  // The final place is kept before the mark is moved to the bottom edge, where its slide begins.
  const float closeY = close->y;
  close->y = H;
  close->alpha = 0;
  tr.to(close, slideOptions(kSlideMs, closeY, 0.7f));
  for (const auto& part : {std::static_pointer_cast<eng::DisplayObject>(image),
                           std::static_pointer_cast<eng::DisplayObject>(outline)}) {
    // The image's lower edge starts on the card's top edge: with H 800, C_ 208 and dh 200 the
    // centre is at 492 and the edge at 592.
    part->y = H - C_ - dh / 2;
    part->alpha = 0;
    tr.to(part, slideOptions(kSlideMs, 0.4f * H, 1));
  }
}

void onTapManagerModule::removeGraph() {
  if (!graphPlot) return;
  // The member is emptied at once, while the old group lives on in plot until its slide is over. A
  // second close then does nothing, and a new plot can open meanwhile.
  std::shared_ptr<eng::Group> plot = std::move(graphPlot);
  graphPlot = nullptr;
  const float H = ctx_.H;
  eng::Transitions& tr = ctx_.engine.transitions();
  for (const auto& part : plot->children()) {
    // A view closed while still arriving has slides running, which would compete with the ones
    // below for the same y and alpha.
    tr.cancelFor(part.get());
    if (part->name == "graphPlot.layer") {
      tr.to(part, slideOptions(kSlideMs, std::nullopt, 0));
    } else if (part->name == "graphPlot.close") {
      tr.to(part, slideOptions(kSlideMs, H, 0));
    } else {
      const float dh = part->height() * part->yScale;
      tr.to(part, slideOptions(kSlideMs, H - C_ - dh / 2, 0));
    }
  }
  // Taps on the leaving view reach nothing; the view goes once it has left.
  for (const auto& part : plot->children()) {
    part->clearTouchListeners();
    part->clearTapListeners();
  }
  // The callback owns the group and uses nothing of the manager, so it does not depend on the
  // manager still existing.
  ctx_.engine.timers().after(kSlideMs, [plot] { plot->removeSelf(); });
}

}  // namespace app
