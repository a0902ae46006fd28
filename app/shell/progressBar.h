#pragma once
// The module `progressBar`, the story's progress bar: a thin track along the top edge of the screen
// and a violet fill that slides in from the left. Both live on the stage, outside every scene, from
// the moment the module is made, hidden until show(); they outlive every scene change.
//
// The fill's reference point is its right edge: at -W it is wholly off the screen, at W it
// covers the track. update(n) moves that edge to W x n / 23 in 100 ms; there is no clamping.
#include <memory>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/timing/Transitions.h"

namespace app {

class progressBarModule {
 public:
  static constexpr int kMaximum = 23;  // the progress value of the last story scene
  static constexpr double kUpdateMs = 100;

  progressBarModule(eng::Group& stage, eng::Transitions& transitions, float contentW,
                    float contentH, float aspectCorrection);

  // Visible, the track then the fill brought in front of everything drawn so far.
  void show();
  void hide();
  // The fill back off the screen at once; moves still under way are stopped.
  void reset();
  void update(int n);

  const std::shared_ptr<eng::RectShape>& track() const { return track_; }
  const std::shared_ptr<eng::RectShape>& fill() const { return fill_; }

 private:
  eng::Transitions& transitions_;
  float w_;
  std::shared_ptr<eng::RectShape> track_;
  std::shared_ptr<eng::RectShape> fill_;
};

}  // namespace app
