#pragma once
// The layout editor's grid overlay: a translucent sheet over the whole content with the
// layout coordinates of the point last touched ("xF: 0.12", "yF: -0.3"), the fractions of the
// content width from the content centre that a layout entry's xF and yF hold. It only looks:
// every touch goes on to whatever lies beneath.
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"

namespace app {

class layoutGrid {
 public:
  // The stage keeps the overlay for the rest of the process.
  layoutGrid(eng::Group& stage, float W, float H);
  layoutGrid(const layoutGrid&) = delete;
  layoutGrid& operator=(const layoutGrid&) = delete;

  // The layout coordinate of a content point's x or y, rounded to two decimals, as text.
  static std::string coordinateText(double share);

  std::shared_ptr<eng::Group> group;
  std::shared_ptr<eng::RectShape> sheet;
  std::shared_ptr<eng::TextObject> xFText;
  std::shared_ptr<eng::TextObject> yFText;
};

}  // namespace app
