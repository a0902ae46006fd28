#pragma once
// The module `appName`: the app's title, the violet of its badge, and the factory of the badge
// that sits at the bottom of the main menu. Touching the badge opens the about overlay.
#include <memory>

#include "app/shell/appContext.h"
#include "engine/display/Geometry.h"
#include "engine/display/Group.h"

namespace app {

class appNameModule {
 public:
  static constexpr const char* nameString = "Pennyrise";
  static constexpr eng::Color frameColor = eng::Color::rgb255(129, 61, 255);
  static constexpr double kSlideMs = 400;

  explicit appNameModule(appContext& ctx) : ctx_(ctx) {}

  // A new badge: the title in Handlee at 0.05 W c, white, over a rounded rectangle in
  // frameColor 1.2 times as wide as the title and 0.2 W c high (corner radius 0.03 W c). The
  // group's origin is the rectangle's centre; the caller places it. makeButton's badge opens
  // the about overlay (a modal overlay sliding in from the bottom in 400 ms) when a touch ends
  // on it, and takes every touch.
  std::shared_ptr<eng::Group> makeButton();
  // The same picture without the action, its title `titleY` below the rectangle's centre
  // (the overlay's copy has it centred).
  std::shared_ptr<eng::Group> makeBadge(float titleY = 0);

 private:
  appContext& ctx_;
};

}  // namespace app
