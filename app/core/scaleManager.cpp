#include "app/core/scaleManager.h"

#include <algorithm>
#include <cmath>

namespace app {

int scaleManagerModule::sizeClassFor(double contentW) {
  if (contentW < 900) return 800;
  if (contentW < 1800) return 1600;
  return 3200;
}

scaleManagerModule::scaleManagerModule(double contentW, double contentH) {
  sizeClass = sizeClassFor(contentW);
  scaleFactor = contentW / sizeClass;
  // H*10 / (W*16) is one rounding away from the exact ratio (for whole pixel sizes), so a
  // square screen gives exactly 0.625. The small bias keeps halves that binary cannot hold
  // exactly (0.515 is stored as 0.51499...) rounding up, as a decimal half should.
  double ratio = contentW > 0 ? (contentH * 10) / (contentW * 16) : 1;
  if (std::isnan(ratio)) ratio = 1;
  ratio = std::clamp(ratio, 0.5, 1.0);
  ARCorrection = std::floor(ratio * 100 + 0.5 + 1e-9) / 100;
  ARScaleFactor = ARCorrection * contentW / sizeClass;
}

}  // namespace app
