#pragma once
// Texts that do not fit, found in the display tree of the screen the app shows now:
//
// - a wrapped text with a line wider than its wrap width (a word too long for its box);
// - a shown text reaching past the edge of the screen (texts inside a clipping group, such as
//   a scrolled list, and on the zoomed diagram are cut there on purpose, and texts wholly off
//   it are parked there, as a panel slid out: none of these is checked);
// - a one-line text wider than the box drawn behind it: a shape of its own group, drawn before
//   it, holding the text's centre and smaller than a quarter of the screen (a tab, a pill, a
//   button's frame).
//
// Each finding names the text and what it runs out of.
#include <string>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

// Inside a clipping group, or on the diagram, which the camera moves and zooms past the edges
// on purpose (where its pictures may go is the layout walk's check).
inline bool cutOnPurpose(const eng::DisplayObject& o) {
  for (const eng::Group* p = o.parent(); p != nullptr; p = p->parent()) {
    if (p->clip || p->name == "visualsGroup") return true;
  }
  return false;
}

inline std::string quoted(const eng::TextObject& t) {
  return "\"" + t.text().substr(0, 60) + "\" (" + t.name + ")";
}

inline void textFitWalk(const eng::HeadlessApp& app, const eng::Group& group, float W, float H,
                        std::vector<std::string>& out) {
  constexpr float kSlack = 1.5f;  // a pixel of rounding
  const auto& children = group.children();
  for (size_t i = 0; i < children.size(); ++i) {
    const eng::DisplayObject& child = *children[i];
    if (const auto* g = dynamic_cast<const eng::Group*>(&child)) {
      textFitWalk(app, *g, W, H, out);
      continue;
    }
    const auto* text = dynamic_cast<const eng::TextObject*>(&child);
    if (text == nullptr || text->text().empty() || !app.isShown(text)) continue;
    const eng::TextLayout& layout = text->layout();
    if (text->wrapWidth() > 0 && layout.width > text->wrapWidth() + kSlack) {
      out.push_back(quoted(*text) + " is wider than its wrap width");
    }
    const eng::Bounds b = text->contentBounds();
    // A text wholly past an edge is parked there (a panel slid out), not shown.
    if (b.xMax <= 0 || b.yMax <= 0 || b.xMin >= W || b.yMin >= H) continue;
    if (!cutOnPurpose(*text) &&
        (b.xMin < -kSlack || b.yMin < -kSlack || b.xMax > W + kSlack || b.yMax > H + kSlack)) {
      out.push_back(quoted(*text) + " runs off the screen (" + std::to_string(b.xMin) + ", " +
                    std::to_string(b.yMin) + ", " + std::to_string(b.xMax) + ", " +
                    std::to_string(b.yMax) + ")");
    }
    if (layout.lines.size() != 1) continue;
    const float cx = (b.xMin + b.xMax) / 2;
    const float cy = (b.yMin + b.yMax) / 2;
    for (size_t k = 0; k < i; ++k) {
      const eng::DisplayObject& box = *children[k];
      if (dynamic_cast<const eng::RectShape*>(&box) == nullptr &&
          dynamic_cast<const eng::RoundedRectShape*>(&box) == nullptr) {
        continue;
      }
      if (!app.isShown(&box)) continue;
      const eng::Bounds r = box.contentBounds();
      if (r.width() * r.height() > 0.25f * W * H) continue;
      if (cx < r.xMin || cx > r.xMax || cy < r.yMin || cy > r.yMax) continue;
      if (b.xMin < r.xMin - kSlack || b.xMax > r.xMax + kSlack) {
        out.push_back(quoted(*text) + " is wider than its box " + box.name);
      }
    }
  }
}

inline std::vector<std::string> textFitFindings(eng::HeadlessApp& app, float W, float H) {
  std::vector<std::string> out;
  textFitWalk(app, app.engine().stage(), W, H, out);
  return out;
}

}  // namespace app::testing
