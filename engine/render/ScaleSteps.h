#pragma once
// The fixed scales a copy is made at while its size keeps changing (a playback that grows a
// picture, a zoom notch after notch): a few per octave, so that each is made once however often
// the size passes it, and the frames its size must rest before it is drawn exact again.
#include <cmath>

namespace eng {

inline constexpr double kScaleStepsPerOctave = 4;
inline constexpr unsigned kSizeRestFrames = 3;

// The index of the fixed scale at or above `ratio`: its scale is 2^(step / kScaleStepsPerOctave).
// The small slack keeps a ratio that is a step already (up to rounding) on that step.
inline int scaleStepAtOrAbove(double ratio) {
  return static_cast<int>(std::ceil(std::log2(ratio) * kScaleStepsPerOctave - 1e-6));
}

inline double scaleOfStep(int step) {
  return std::exp2(static_cast<double>(step) / kScaleStepsPerOctave);
}

}  // namespace eng
