/*
 * Finds which shown objects of a display tree lie over which others. findOverlaps has collect
 * flatten the tree into a list in drawing order, with the painted bounds of each object, so a
 * later entry lies above an earlier one. It clips those bounds to the screen when one is given,
 * then compares each covered object with the covers after it. Nothing is kept between calls.
 */
#include "engine/testing/Overlaps.h"

#include <algorithm>

#include "engine/display/Group.h"
#include "engine/display/ImageSheet.h"

namespace eng {

namespace {

struct drawnObject {
  const DisplayObject* object;
  Bounds bounds;
};

// Drawing order: a parent before its children, children back to front.
void collect(const DisplayObject& object, std::vector<drawnObject>& out) {
  // A hidden object ends the walk for its whole subtree, while a visible one that fails isDrawn is
  // left out but its children are still visited.
  if (!object.isVisible) return;
  if (isDrawn(object)) out.push_back({&object, drawnBounds(object)});
  if (const auto* group = dynamic_cast<const Group*>(&object)) {
    for (const auto& child : group->children()) collect(*child, out);
  }
}

}  // namespace

Bounds drawnBounds(const DisplayObject& object) {
  if (const auto* image = dynamic_cast<const SheetImage*>(&object)) {
    const SheetFrame* frame = image->frame();
    if (frame != nullptr && frame->trimmed && frame->sourceWidth > 0 && frame->sourceHeight > 0) {
      // The stored pixels inside the untrimmed rectangle, which the object may show at
      // another size than the frame's own.
      const float sx = image->width() / static_cast<float>(frame->sourceWidth);
      const float sy = image->height() / static_cast<float>(frame->sourceHeight);
      const Point o = image->rectOrigin();
      return mappedRectBounds(image->localToContentTransform(),
                              {o.x + static_cast<float>(frame->sourceX) * sx,
                               o.y + static_cast<float>(frame->sourceY) * sy},
                              static_cast<float>(frame->width) * sx,
                              static_cast<float>(frame->height) * sy);
    }
  }
  return object.contentBounds();
}

// Clamping each side stops a rectangle inverted both ways, as clipping in findOverlaps can leave
// it, from getting a positive area out of two negative sides.
float area(const Bounds& b) { return std::max(0.0f, b.width()) * std::max(0.0f, b.height()); }

float sharedArea(const Bounds& a, const Bounds& b) {
  const float w = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
  const float h = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
  return w > 0 && h > 0 ? w * h : 0;
}

float offScreenShare(const Bounds& b, const Bounds& screen) {
  const float whole = area(b);
  return whole > 0 ? 1 - sharedArea(b, screen) / whole : 0;
}

bool isDrawn(const DisplayObject& object) {
  return object.effectivelyVisible() && object.effectiveAlpha() > kShownAlpha;
}

std::string describe(const DisplayObject& object) {
  if (!object.name.empty()) return object.name;
  for (const Group* p = object.parent(); p != nullptr; p = p->parent()) {
    if (!p->name.empty()) return p->name + "/(unnamed)";
  }
  return "(unnamed)";
}

std::ostream& operator<<(std::ostream& out, const Overlap& o) {
  return out << o.over << " over " << o.under << " by " << static_cast<int>(o.share * 100 + 0.5f)
             << " %";
}

std::vector<Overlap> findOverlaps(const DisplayObject& root, const OverlapRules& rules) {
  std::vector<drawnObject> drawn;
  collect(root, drawn);
  if (rules.screen) {
    const Bounds& s = *rules.screen;
    for (drawnObject& d : drawn) {
      d.bounds = {std::max(d.bounds.xMin, s.xMin), std::max(d.bounds.yMin, s.yMin),
                  std::min(d.bounds.xMax, s.xMax), std::min(d.bounds.yMax, s.yMax)};
    }
  }
  std::vector<Overlap> found;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (!rules.isCovered || !rules.isCovered(*drawn[i].object)) continue;
    const float whole = area(drawn[i].bounds);
    if (whole <= 0) continue;
    // Starting after i pairs an object only with what is drawn later, so a child can cover its
    // parent but not the reverse.
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      if (!rules.isCover || !rules.isCover(*drawn[j].object)) continue;
      // A small cover on a large picture hides little of it but still sits on it.
      const float shared = sharedArea(drawn[i].bounds, drawn[j].bounds);
      const float coverArea = area(drawn[j].bounds);
      // A 10 by 10 cover wholly on a 100 by 100 picture takes 0.01 of the picture but all of
      // itself, so the share is 1.
      const float share = std::max(shared / whole, coverArea > 0 ? shared / coverArea : 0.0f);
      if (share > rules.minShare) {
        found.push_back({describe(*drawn[j].object), describe(*drawn[i].object), share});
      }
    }
  }
  return found;
}

}  // namespace eng
