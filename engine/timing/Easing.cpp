/*
 * Computes eased progress with closed formulas; the curves written in two parts meet at t = 0.5,
 * where both give 0.5.
 */
#include "engine/timing/Easing.h"

#include <cmath>
#include <numbers>

namespace eng::easing {

float linear(float t) { return t; }
float inQuad(float t) { return t * t; }
float outQuad(float t) { return t * (2 - t); }
float inOutQuad(float t) { return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t; }
float inCubic(float t) { return t * t * t; }
float outCubic(float t) {
  const float u = t - 1;
  return u * u * u + 1;
}
float inOutCubic(float t) {
  if (t < 0.5f) return 4 * t * t * t;
  const float u = 2 * t - 2;
  return 0.5f * u * u * u + 1;
}
// The formula alone would end at 1 - 2^-10, about 0.999, so t = 1 is answered directly.
float outExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float inOutSine(float t) { return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1); }

}  // namespace eng::easing
