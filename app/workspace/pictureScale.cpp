#include "app/workspace/pictureScale.h"

#include <algorithm>
#include <cmath>

namespace app {

double pictureScale(double v, double lo, double hi, double k, double r) {
  if (!std::isfinite(v) || !std::isfinite(lo) || !std::isfinite(hi) || lo == hi) return k;
  const double bottom = 0.4 * k * r;
  const double top = 1.2 * k * r;
  const double s = bottom + (v - lo) * (top - bottom) / (hi - lo);
  if (!std::isfinite(s)) return k;  // a range so narrow that the slope overflows
  return std::clamp(s, 0.2 * k * r, 1.3 * k * r);
}

}  // namespace app
