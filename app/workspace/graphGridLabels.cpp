// Where the grid values of a plot stand: right of the y axis, as a reader looks for them, or,
// where a line of the run or the baseline passes through that place, at the right end of the
// plot, so that no value hides under a line.
#include <algorithm>
#include <cmath>

#include "app/model/evalModule.h"
#include "app/workspace/graphManager.h"

namespace app {

namespace {

// Whether a line through the data's points of the series, at the plot's scale, passes through
// the rectangle [x0, x1] x [top, bottom] (plot units, y upwards negative), widened by slack.
bool crosses(const runDataPtr& data, const graphPlot& plot, const std::string& varKey, float x0,
             float x1, float top, float bottom, float slack) {
  if (!data) return false;
  std::optional<eng::Point> previous;
  for (const auto& [key, record] : *data) {
    const auto t = evalModule::toNumber(key);
    auto value = record.find(varKey);
    if (!t || value == record.end() || !std::isfinite(value->second)) continue;
    const eng::Point p{static_cast<float>(*t * plot.xAxisScale),
                       static_cast<float>(-value->second * plot.yAxisScale)};
    const eng::Point a = previous.value_or(p);
    previous = p;
    // The part of the segment a-p over [x0, x1].
    const float left = std::max(std::min(a.x, p.x), x0);
    const float right = std::min(std::max(a.x, p.x), x1);
    if (left > right) continue;
    auto yAt = [&](float x) {
      return p.x == a.x ? p.y : a.y + (p.y - a.y) * (x - a.x) / (p.x - a.x);
    };
    const float y0 = yAt(left);
    const float y1 = yAt(right);
    if (std::max(y0, y1) + slack >= top && std::min(y0, y1) - slack <= bottom) return true;
  }
  return false;
}

}  // namespace

void graphManagerModule::placeGridLabels(graphPlot& plot) {
  if (!plot.usableScale()) return;
  const float u = unit();
  const float inset = 0.012f * u;
  const float slack = 0.006f * u;  // half a line and a little air
  const float end = graphInfra.xAxisLength;
  for (auto& [tenths, label] : plot.gridLabels) {
    const float bottom = label->y;  // anchored at its bottom edge
    const float top = bottom - label->height();
    const float width = label->width();
    auto clear = [&](float x0, float x1) {
      for (const graphSeries& s : plot.varList) {
        for (const runDataPtr* data : {&runData, &baselineData}) {
          if (crosses(*data, plot, s.varKey, x0 - slack, x1 + slack, top, bottom, slack)) {
            return false;
          }
        }
      }
      return true;
    };
    const bool right = !clear(inset, inset + width) && clear(end - inset - width, end - inset);
    label->anchorX = right ? 1.0f : 0.0f;
    label->x = right ? end - inset : inset;
  }
}

}  // namespace app
