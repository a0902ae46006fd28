#pragma once
// The thin bar across the top edge that fills from left to right while an opening screen
// waits: a track W wide and T = H x 0.008 x c thick, white at 50 %, and a violet fill of the
// same size that starts wholly off the screen (centre at -W / 2) and moves right until it
// covers the track (centre at W / 2). Each screen draws its own pair in its own view.
#include <memory>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/timing/Transitions.h"

namespace app {

struct timerBar {
  std::shared_ptr<eng::RectShape> track;
  std::shared_ptr<eng::RectShape> fill;

  static timerBar create(eng::Group& view, float contentW, float contentH, float aspectCorrection);
  // Starts the fill's move over the track, taking ms.
  void fillIn(eng::Transitions& transitions, double ms) const;
};

}  // namespace app
