#include "app/core/runTimeGrid.h"

#include <cmath>

namespace app {

namespace {

// How far below a whole number of steps the run time may come out and still count as on the
// grid, in steps: far above the rounding of a decimal step, far below any step a user sets.
constexpr double kOnGridSteps = 1e-9;

}  // namespace

std::optional<runTimeGrid> timeGridOf(double runTime, double timeStep, long maxSteps) {
  if (!(timeStep > 0) || !std::isfinite(timeStep) || std::isnan(runTime)) return std::nullopt;
  const double steps = runTime / timeStep;
  if (!(steps <= static_cast<double>(maxSteps))) return std::nullopt;
  if (steps < 0) return runTimeGrid{timeStep, 0};
  return runTimeGrid{timeStep, static_cast<long>(std::floor(steps + kOnGridSteps)) + 1};
}

}  // namespace app
