#pragma once
// How the diagram's value labels write a number: below 10 cut down (not rounded) to two
// decimals, up to a million rounded to a whole number with thousands commas, beyond that in
// millions, billions or trillions with two decimals and " M", " B" or " T". A value that
// shows as zero carries no sign; an infinite value shows "∞" or "-∞", not-a-number "–".
#include <string>

namespace app {

std::string diagramNumberFormat(double v);

}  // namespace app
