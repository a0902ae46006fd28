// The layout editor's selection and touches: select visuals, drag them, drag a title label
// or an arrow's sign.
#include "app/workspace/visualEditor.h"

#include <algorithm>
#include <cmath>

#include "app/shell/appContext.h"
#include "app/workspace/arrowVisual.h"
#include "app/workspace/variableVisual.h"
#include "app/workspace/zoomModule.h"

namespace app {

std::vector<std::string> visualEditorModule::selectedKeys() const {
  std::vector<std::string> keys;
  // The selection holds weak references, so a visual destroyed in the meantime is simply left out.
  for (const selected& s : selection_) {
    if (auto v = s.visual.lock()) keys.push_back(v->visualKey);
  }
  return keys;
}

void visualEditorModule::purgeSelected() {
  // A highlight is a child of its visual and may have gone with it, in which case there is nothing
  // to remove.
  for (const selected& s : selection_) {
    if (auto h = s.highlight.lock()) h->removeSelf();
  }
  selection_.clear();
}

bool visualEditorModule::isSelected(const diagramVisual& visual) const {
  // Compares addresses. An entry whose visual is gone yields null, which cannot equal the address
  // of a live visual.
  return std::any_of(selection_.begin(), selection_.end(),
                     [&](const selected& s) { return s.visual.lock().get() == &visual; });
}

void visualEditorModule::select(diagramVisual& visual) {
  // The highlight covers the picture's drawn pixels (a trimmed frame's art may lie off the
  // centre of its rectangle), inside the visual so it moves and scales with it.
  const eng::SheetImage& image = *visual.image;
  eng::Point centre{0, 0};
  float w = image.width();
  float h = image.height();
  const eng::SheetFrame* frame = image.frame();
  // Without a trimmed frame of usable size the whole image rectangle is covered; the size tests
  // also keep the divisions below from dividing by zero.
  if (frame != nullptr && frame->trimmed && frame->untrimmedWidth() > 0 &&
      frame->untrimmedHeight() > 0) {
    const auto uw = static_cast<float>(frame->untrimmedWidth());
    const auto uh = static_cast<float>(frame->untrimmedHeight());
    // Converts frame pixels to image units. For an image 100 wide from an untrimmed 200, kx is
    // 0.5; art from pixel 20 to 120 then gives a highlight 50 wide, centred 35 from the
    // rectangle's left edge.
    const float kx = image.width() / uw;
    const float ky = image.height() / uh;
    // The art is clipped to the untrimmed rectangle, and the later max with 0 stops a frame wholly
    // outside it from giving a negative size.
    const float x0 = std::max(static_cast<float>(frame->sourceX), 0.0f);
    const float y0 = std::max(static_cast<float>(frame->sourceY), 0.0f);
    const float x1 = std::min(static_cast<float>(frame->sourceX + frame->width), uw);
    const float y1 = std::min(static_cast<float>(frame->sourceY + frame->height), uh);
    const eng::Point o = image.rectOrigin();
    centre = {o.x + (x0 + x1) / 2 * kx, o.y + (y0 + y1) / 2 * ky};
    w = std::max(x1 - x0, 0.0f) * kx;
    h = std::max(y1 - y0, 0.0f) * ky;
  }
  // The highlight is a sibling of the picture, not its child. The transform carries only the
  // centre across, so scale and rotation are applied separately, with the scale made absolute
  // because a flipped picture has a negative one.
  const eng::Point at = image.localToParent().apply(centre);
  auto highlight = eng::RectShape::create(&visual, at.x, at.y, w * std::abs(image.xScale),
                                          h * std::abs(image.yScale));
  highlight->name = visual.visualKey + ".highlight";
  highlight->rotation = image.rotation;
  highlight->setFillColor({0, 0, 0, 0});
  highlight->setStrokeColor({33 / 255.0f, 150 / 255.0f, 243 / 255.0f, 1});
  highlight->strokeWidth = 0.008f * ctx_.W;
  highlight->alpha = 0.3f;
  // Both references are stored weakly, so being selected keeps neither the visual nor its
  // highlight alive.
  selection_.push_back({std::static_pointer_cast<diagramVisual>(visual.handle()), highlight});
}

float visualEditorModule::zoomValue() const {
  // The zoom module publishes the diagram's scale as a double.
  const double* z = ctx_.engine.shared().get<double>(zoomModule::kZoomValueKey);
  // Falls back to 1 for an absent, non-finite or non-positive zoom, because dragWith divides by
  // the result.
  return z != nullptr && std::isfinite(*z) && *z > 0 ? static_cast<float>(*z) : 1.0f;
}

// --- touches --------------------------------------------------------------------------------

void visualEditorModule::addVariableImageListeners(
    const std::shared_ptr<eng::DisplayObject>& visual) {
  if (!editorEnabled) return;
  auto v = std::dynamic_pointer_cast<variableVisual>(visual);
  if (!v) return;
  // The listeners can outlive this module. Each one tests the token before it touches the module,
  // and the order inside the && matters for that.
  std::weak_ptr<int> alive = alive_;
  // A raw pointer, since a shared one captured in the visual's own listener would make the visual
  // keep itself alive.
  variableVisual* raw = v.get();
  v->addTouchListener([this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onVisualTouch(*raw, event);
  });
  // The title and its pill share one handler, so taking hold of either drags both.
  auto title = [this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onTitleTouch(*raw, event);
  };
  v->titleText->addTouchListener(title);
  v->titleBkg->addTouchListener(title);
}

void visualEditorModule::addArrowImageListeners(const std::shared_ptr<eng::DisplayObject>& visual) {
  if (!editorEnabled) return;
  auto a = std::dynamic_pointer_cast<arrowVisual>(visual);
  if (!a) return;
  std::weak_ptr<int> alive = alive_;
  arrowVisual* raw = a.get();
  a->addTouchListener([this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onVisualTouch(*raw, event);
  });
  a->polarityText->addTouchListener([this, alive, raw](eng::TouchEvent& event) {
    return !alive.expired() && onSignTouch(*raw, event);
  });
}

void visualEditorModule::dragWith(eng::DisplayObject& held, const eng::TouchEvent& event,
                                  dragUnits units,
                                  const std::function<void(float dx, float dy)>& moved) {
  switch (event.phase) {
    case eng::TouchPhase::Began:
      lastTouch_ = event.pos;
      // The zoom is read once per drag, so all its steps use one divisor: at zoom 2, a finger step
      // of 10 moves the content by 5.
      if (units == dragUnits::content) dragZoom_ = zoomValue();
      ctx_.engine.input().setFocus(&held, event.id);
      break;
    case eng::TouchPhase::Moved: {
      float dx = event.pos.x - lastTouch_.x;
      float dy = event.pos.y - lastTouch_.y;
      if (units == dragUnits::content) {
        dx /= dragZoom_;
        dy /= dragZoom_;
      }
      // Moved forward at every event, so the callback receives the latest step and not the
      // distance from the start of the drag.
      lastTouch_ = event.pos;
      moved(dx, dy);
      break;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      ctx_.engine.input().setFocus(nullptr, event.id);
      break;
  }
}

bool visualEditorModule::onVisualTouch(diagramVisual& visual, eng::TouchEvent& event) {
  // Touching a visual that is already selected leaves the selection alone, which lets several be
  // dragged together. A new one is selected before the drag starts, so the first move already
  // includes it.
  if (event.phase == eng::TouchPhase::Began && !isSelected(visual)) {
    if (!addToSelection) purgeSelected();
    select(visual);
  }
  dragWith(visual, event, dragUnits::content, [this](float dx, float dy) { moveSelected(dx, dy); });
  return true;
}

void visualEditorModule::moveSelected(float dx, float dy) {
  const float W = ctx_.W;
  for (const selected& s : selection_) {
    auto v = s.visual.lock();
    // Visuals that are gone or have no layout entry stay put, since their new place could not be
    // recorded.
    if (!v || v->imageData == nullptr) continue;
    v->x += dx;
    v->y += dy;
    // The visual's place inside the diagram is already its offset from the content centre.
    (*v->imageData)["xF"] = v->x / W;
    (*v->imageData)["yF"] = v->y / W;
  }
  saveImageData();
}

bool visualEditorModule::onTitleTouch(diagramVisual& visual, eng::TouchEvent& event) {
  auto* v = dynamic_cast<variableVisual*>(&visual);
  if (v == nullptr) return false;
  // Only the vertical step counts, so the title stays centred over its picture. The drag is held
  // by the text even when the pill was touched.
  dragWith(*v->titleText, event, dragUnits::content, [this, v](float /*dx*/, float dy) {
    v->titleText->y += dy;
    v->titleBkg->y = v->titleText->y;
    // The label lies distFactor times the picture's untrimmed width (at the size class)
    // above the picture's centre, in content units.
    const float w = v->image->width();
    // Reverses the distance worked out in variableVisual::create, with the sign turned because a
    // title above the centre has a negative y. For y = -120, a size class of 400, W = 800 and w =
    // 100, distFactor becomes 0.6. The value label is not moved here; it takes the new distance
    // when the visual is next built from the entry.
    if (w > 0 && v->imageData != nullptr) {
      (*v->imageData)["distFactor"] =
          -static_cast<double>(v->titleText->y) * ctx_.sizeClass() / (ctx_.W * w);
    }
    saveImageData();
  });
  return true;
}

bool visualEditorModule::onSignTouch(diagramVisual& visual, eng::TouchEvent& event) {
  auto* a = dynamic_cast<arrowVisual*>(&visual);
  if (a == nullptr) return false;
  // The sign follows the finger as it is, whatever the zoom.
  dragWith(*a->polarityText, event, dragUnits::screen, [this, a](float dx, float dy) {
    // The step is added undivided, unlike in the other two drags. The entry stores the resulting
    // position as fractions of the width, for both axes.
    a->polarityText->x += dx;
    a->polarityText->y += dy;
    if (a->imageData != nullptr) {
      (*a->imageData)["polarityXF"] = a->polarityText->x / ctx_.W;
      (*a->imageData)["polarityYF"] = a->polarityText->y / ctx_.W;
    }
    saveImageData();
  });
  return true;
}

}  // namespace app
