/*
 * Draws a pale sheet and two text lines on the stage, and rewrites the lines from each touch the
 * sheet receives. The touch listener holds a plain pointer to the grid object, so the object must
 * outlive the sheet's touches.
 */
#include "app/workspace/layoutGrid.h"

#include <cmath>
#include <cstdio>

#include "app/shell/appFonts.h"

namespace app {

layoutGrid::layoutGrid(eng::Group& stage, float W, float H) {
  group = eng::Group::create(&stage);
  group->name = "layoutGrid";
  sheet = eng::RectShape::create(group.get(), W / 2, H / 2, W, H);
  sheet->name = "layoutGrid.sheet";
  sheet->setFillColor({33 / 255.0f, 150 / 255.0f, 243 / 255.0f, 0.08f});

  eng::TextOptions options;
  options.font = kRoboto;
  options.fontSize = 0.04f * W;
  options.align = eng::TextAlign::Left;
  options.x = 0.05f * W;
  options.y = 0.03f * H;
  options.text = "xF: ";
  xFText = eng::TextObject::create(group.get(), options);
  xFText->name = "layoutGrid.xFText";
  xFText->anchorX = 0;
  xFText->setFillColor({0, 0, 0, 1});
  options.y += 0.05f * W;
  options.text = "yF: ";
  yFText = eng::TextObject::create(group.get(), options);
  yFText->name = "layoutGrid.yFText";
  yFText->anchorX = 0;
  yFText->setFillColor({0, 0, 0, 1});

  // The sheet lies over everything, so it sees every touch first; it shows where the touch is
  // and passes it on.
  sheet->addTouchListener([this, W, H](eng::TouchEvent& event) {
    // Both offsets are divided by W, the vertical one too: with W 400 and H 600, a touch at (300,
    // 150) reads xF 0.25 and yF -0.38.
    xFText->setText("xF: " + coordinateText((event.pos.x - W / 2) / W));
    yFText->setText("yF: " + coordinateText((event.pos.y - H / 2) / W));
    return false;
  });
}

std::string layoutGrid::coordinateText(double share) {
  double rounded = std::round(share * 100) / 100;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", rounded);
  // A finite share prints with a point, which stops the loop: "10.00" shrinks to "10." and then to
  // "10", "-0.30" to "-0.3".
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace app
