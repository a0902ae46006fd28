#pragma once
// Which shown objects of a display tree lie over which others, as a share of the lower one's
// area: for tests that keep texts, buttons and panels off the pictures a screen is about.
//
//   eng::OverlapRules rules{.isCover = isButton, .isCovered = isPicture, .minShare = 0.05f};
//   for (const eng::Overlap& o : eng::findOverlaps(app.stage(), rules)) ADD_FAILURE() << o;
//
// Only objects drawn (visible up the tree, effective alpha above kShownAlpha) take part, and a
// cover counts only over what is drawn before it (beneath it).
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Geometry.h"

namespace eng {

// Below this effective alpha an object is taken as not shown (the first frames of a fade in).
constexpr float kShownAlpha = 0.05f;

// What the object paints, in content space: for a sheet frame the rectangle of its stored
// pixels (a trimmed frame's transparent margin is left out), else its own rectangle.
Bounds drawnBounds(const DisplayObject& object);
float area(const Bounds& b);
// The area two bounds share (0 when apart).
float sharedArea(const Bounds& a, const Bounds& b);
// The share of b's area that lies outside the screen rectangle.
float offScreenShare(const Bounds& b, const Bounds& screen);
// Drawn, by the rule above.
bool isDrawn(const DisplayObject& object);
// The object's name, or the nearest named ancestor's with a "/" path to the object's kind.
std::string describe(const DisplayObject& object);

struct Overlap {
  std::string over;   // the cover's name
  std::string under;  // the covered object's name
  float share = 0;    // of the covered object's drawn area or the cover's, the larger, 0 to 1
};
std::ostream& operator<<(std::ostream& out, const Overlap& o);

struct OverlapRules {
  std::function<bool(const DisplayObject&)> isCover;
  std::function<bool(const DisplayObject&)> isCovered;
  float minShare = 0.05f;  // smaller overlaps are slivers and pass
  // When given, only what lies on this rectangle counts: the share is of the covered
  // object's part on it, and objects wholly off it are skipped.
  std::optional<Bounds> screen{};
};

// Every drawn cover over every drawn covered object beneath it by more than minShare of
// either's area (a chevron wholly on a large picture counts), in drawing order of the covered
// objects. An object may be both (two pictures side by side).
std::vector<Overlap> findOverlaps(const DisplayObject& root, const OverlapRules& rules);

}  // namespace eng
