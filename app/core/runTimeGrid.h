#pragma once
// The time points of a run: 0, dt, 2 dt, ... up to the run time. The run records one record
// at each of them, and whoever walks a run's time points afterwards (the diagram's ranges, the
// graphs' baseline, the story's replay of a finished run) walks the same ones.
//
// Each time is i * dt, never a running sum, so no rounding piles up over a long run. A run time
// that lies on the grid in decimals is its last point even where its multiple of the step comes
// out a hair above it in binary: 0.3 over a step of 0.1 has the four points 0, 0.1, 0.2, 0.3.
// A run time between two points ends the grid at the point below it (0.35 over 0.1 ends at
// 0.3); a run time below 0 gives a grid without points.
#include <optional>

namespace app {

struct runTimeGrid {
  double timeStep = 0;
  long points = 0;

  double at(long i) const { return static_cast<double>(i) * timeStep; }
};

// The grid of a run; nothing when the step is not a finite number above 0, the run time is not
// a number, or the run would take more than maxSteps steps (an endless run time among them).
std::optional<runTimeGrid> timeGridOf(double runTime, double timeStep, long maxSteps);

}  // namespace app
