#pragma once
// Easing functions: progress t in [0, 1] to eased progress, 0 -> 0 and 1 -> 1.
#include <functional>

namespace eng {

using Easing = std::function<float(float t)>;

namespace easing {
float linear(float t);
float inQuad(float t);
float outQuad(float t);
float inOutQuad(float t);
float inCubic(float t);
float outCubic(float t);
float inOutCubic(float t);
float outExpo(float t);
float inOutSine(float t);
}  // namespace easing

}  // namespace eng
