#pragma once
// What lies where it should not on the screen the app shows now, found in its display tree:
//
// - overlaps: a story text block, a chevron, the back icon, a control of the control row, the
//   progress bar, the graph panel or one of its tabs drawn over a picture, title or value label
//   of the diagram (a tab not chosen is drawn see-through, so what lies under it shows);
// - off screen: a diagram picture more than a tenth outside the content area;
// - clashes: two diagram pictures over each other;
// - cut labels: a title or value label drawn across the screen's edge.
//
// Each finding is one line naming both objects and the share, for a failure message that the
// walk prefixes with the screen and the size. Under the last story scene's dark cover the
// diagram is backdrop, not content, and is not checked.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shell/appContext.h"
#include "app/workspace/variableVisual.h"
#include "engine/display/Group.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/Overlaps.h"

namespace app::testing {

// More than this share of a picture, title or value label under something is no sliver.
constexpr float kSliverShare = 0.05f;
// A picture may reach this share of itself past the screen's edge.
constexpr float kOffScreenShare = 0.1f;
// The share of a flow's picture, from its source end, that its pipe and valve take.
constexpr float kFlowValveShare = 0.55f;

inline const variableVisual* visualOf(const eng::DisplayObject& o) {
  return dynamic_cast<const variableVisual*>(o.parent());
}

inline bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A picture, title or value label of a diagram variable.
inline bool isDiagramContent(const eng::DisplayObject& o) {
  const variableVisual* v = visualOf(o);
  return v != nullptr &&
         (&o == v->image.get() || &o == v->titleText.get() || &o == v->valueText.get());
}

inline bool isDiagramPicture(const eng::DisplayObject& o) {
  const variableVisual* v = visualOf(o);
  return v != nullptr && &o == v->image.get();
}

inline bool hasAncestorNamed(const eng::DisplayObject& o, const std::string& name) {
  for (const eng::Group* p = o.parent(); p != nullptr; p = p->parent()) {
    if (p->name == name) return true;
  }
  return false;
}

// What a screen lays over the diagram: the story's texts and navigation, the control row, the
// progress bar, the graph panel's background and the tabs standing on its top edge.
inline bool isScreenCover(const eng::DisplayObject& o) {
  const std::string& n = o.name;
  if (endsWith(n, ".buffer")) return false;  // a button's touch area, drawn transparent
  if (n.rfind("storyText", 0) == 0 && endsWith(n, ".bkg")) return true;
  if (n == "nextChevron" || n == "prevChevron" || n == "backIcon") return true;
  if (n == "progressBar.track" || n == "graphBackground") return true;
  if (endsWith(n, ".tab.buttonBkg")) return true;
  if (o.parent() != nullptr && o.parent()->name == "simUI") return true;
  return false;
}

inline bool coverShown(const eng::HeadlessApp& app) {
  const eng::DisplayObject* cover = app.findIf(
      [&](const eng::DisplayObject& o) { return o.name == "storyCover" && app.isShown(&o); });
  return cover != nullptr;
}

inline std::string line(const eng::Overlap& o) {
  return o.over + " over " + o.under + " by " + std::to_string(static_cast<int>(o.share * 100)) +
         " %";
}

inline eng::Bounds screenOf(eng::HeadlessApp& app) {
  const appContext* ctx = appContext::of(app.engine());
  return {0, 0, ctx->W, ctx->H};
}

inline std::vector<std::string> overlapFindings(eng::HeadlessApp& app,
                                                float minShare = kSliverShare) {
  std::vector<std::string> out;
  if (coverShown(app)) return out;
  const eng::OverlapRules rules{.isCover = isScreenCover,
                                .isCovered = isDiagramContent,
                                .minShare = minShare,
                                .screen = screenOf(app)};
  for (const eng::Overlap& o : eng::findOverlaps(app.stage(), rules)) out.push_back(line(o));
  return out;
}

inline std::vector<std::string> offScreenFindings(eng::HeadlessApp& app, float width, float height,
                                                  float maxShare = kOffScreenShare) {
  std::vector<std::string> out;
  const eng::Bounds screen{0, 0, width, height};
  for (eng::DisplayObject* o : app.findAll(
           [](const eng::DisplayObject& d) { return isDiagramPicture(d) && eng::isDrawn(d); })) {
    const float share = eng::offScreenShare(eng::drawnBounds(*o), screen);
    if (share > maxShare) {
      out.push_back(o->name + " off the screen by " +
                    std::to_string(static_cast<int>(share * 100)) + " %");
    }
  }
  return out;
}

// What of a picture must stay clear of the others: a flow's arrowhead may reach into the stock
// it fills, its valve and the pipe behind it may not (the arrowhead is the inner part, on the
// left of a flow that points left).
inline eng::Bounds clearPart(const eng::DisplayObject& picture) {
  eng::Bounds b = eng::drawnBounds(picture);
  const variableVisual* v = visualOf(picture);
  if (v == nullptr || v->imageData == nullptr ||
      v->imageData->value("imageKey", "") != "flowArrow") {
    return b;
  }
  const float pipe = kFlowValveShare * b.width();
  if (v->xFlip) {
    b.xMin = b.xMax - pipe;
  } else {
    b.xMax = b.xMin + pipe;
  }
  return b;
}

// A title or value label drawn across the screen's edge, cut by more than a sliver.
inline std::vector<std::string> cutLabelFindings(eng::HeadlessApp& app,
                                                 float minShare = kSliverShare) {
  std::vector<std::string> out;
  if (coverShown(app)) return out;
  const eng::Bounds screen = screenOf(app);
  for (eng::DisplayObject* o : app.findAll([](const eng::DisplayObject& d) {
         return isDiagramContent(d) && !isDiagramPicture(d) && eng::isDrawn(d);
       })) {
    const float off = eng::offScreenShare(eng::drawnBounds(*o), screen);
    if (off > minShare && off < 1) {
      out.push_back(o->name + " cut by the screen's edge by " +
                    std::to_string(static_cast<int>(off * 100)) + " %");
    }
  }
  return out;
}

// Pictures over pictures: either share counts, so a small picture under a large one shows.
inline std::vector<std::string> clashFindings(eng::HeadlessApp& app,
                                              float minShare = kSliverShare) {
  std::vector<std::string> out;
  std::vector<eng::DisplayObject*> pictures = app.findAll(
      [](const eng::DisplayObject& d) { return isDiagramPicture(d) && eng::isDrawn(d); });
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    for (std::size_t j = i + 1; j < pictures.size(); ++j) {
      const eng::Bounds a = clearPart(*pictures[i]);
      const eng::Bounds b = clearPart(*pictures[j]);
      const float shared = eng::sharedArea(a, b);
      const float share =
          std::max(shared / std::max(eng::area(a), 1.0f), shared / std::max(eng::area(b), 1.0f));
      if (share > minShare) {
        out.push_back(pictures[i]->name + " and " + pictures[j]->name + " share " +
                      std::to_string(static_cast<int>(share * 100)) + " %");
      }
    }
  }
  return out;
}

}  // namespace app::testing
