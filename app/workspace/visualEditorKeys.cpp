// The layout editor's keys: turn, flip and scale the selection, save.
#include "app/workspace/visualEditor.h"

#include <algorithm>
#include <cmath>

#include "app/shell/appContext.h"
#include "app/workspace/layoutEntry.h"
#include "app/workspace/variableVisual.h"

namespace app {

namespace {

// Steps of 0.1 and 2 degrees would otherwise pile up binary fractions in the saved files.
double tidy(double v) { return std::round(v * 1e6) / 1e6; }

}  // namespace

void visualEditorModule::turnSelected(float degrees) {
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    v->image->rotation = static_cast<float>(tidy(v->image->rotation + degrees));
    if (auto h = s.highlight.lock()) h->rotation = v->image->rotation;
    (*v->imageData)["rotation"] = tidy(layoutEntry::number(*v->imageData, "rotation", 0) + degrees);
  }
  saveImageData();
}

void visualEditorModule::flipSelected(bool horizontal) {
  const char* field = horizontal ? "xFlip" : "yFlip";
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    const bool flipped = !layoutEntry::flag(*v->imageData, field);
    (*v->imageData)[field] = flipped;
    if (horizontal) {
      v->image->xScale = -v->image->xScale;
    } else {
      v->image->yScale = -v->image->yScale;
    }
    // A variable's picture size is set anew at every step of a run; it keeps the flip.
    if (auto* variable = dynamic_cast<variableVisual*>(v.get())) {
      (horizontal ? variable->xFlip : variable->yFlip) = flipped;
    }
  }
  saveImageData();
}

void visualEditorModule::scaleSelected(double step) {
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    if (!v || v->imageData == nullptr) continue;
    const double now = layoutEntry::number(*v->imageData, "refScale", 1);
    double next = tidy(now + step);
    // Smaller stops at the smallest scale: a scale of 0 or below would make the visual vanish
    // or turn it inside out.
    if (step < 0 && next < kSmallestScale) next = std::min(now, kSmallestScale);
    (*v->imageData)["refScale"] = next;
    v->setScale(static_cast<float>(next));
    if (auto* variable = dynamic_cast<variableVisual*>(v.get())) {
      variable->refScale = static_cast<float>(next);
    }
  }
  saveImageData();
}

bool visualEditorModule::onKey(const eng::KeyEvent& event) {
  const bool down = event.phase == eng::KeyPhase::Down;
  if (event.escape && !down) {
    saveImageData();
    purgeSelected();
  }
  if (!editorEnabled) return true;
  if (event.name == kAddKey) {
    addToSelection = down;
    return true;
  }
  if (!down) return true;
  if (event.name == "right") {
    turnSelected(kRotationStep);
  } else if (event.name == "left") {
    turnSelected(-kRotationStep);
  } else if (event.name == "x") {
    flipSelected(true);
  } else if (event.name == "y") {
    flipSelected(false);
  } else if (event.name == "up") {
    scaleSelected(-kScaleStep);
  } else if (event.name == "down") {
    scaleSelected(kScaleStep);
  } else if (event.name == "s" && addToSelection) {
    saveImageData();
  }
  return true;
}

}  // namespace app
