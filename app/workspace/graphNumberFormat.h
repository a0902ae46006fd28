#pragma once
// The graph panel's own number formats: the rounded top of a scale and the short value text of
// the legends and the scale label. Both round on the decimal digits of the number (its shortest
// text form), so 0.07 rounded up to hundredths stays 0.07, where a binary ceil(v * 100) / 100
// would give 0.08.
#include <string>

namespace app::graphNumberFormat {

// The top of a scale. On the magnitude, the sign kept: below 1 rounded up to the next
// hundredth; below 100 the nearest whole number; below 1,000 the nearest ten; below 100,000 the
// nearest hundred; from 100,000 the nearest thousand. Halves go up. A non-finite number comes
// back unchanged.
double scaleTop(double v);

// The value text: below 1 rounded up to hundredths ("0.13"); below 20 rounded to hundredths
// ("5.68"); below 10,000 the nearest whole number ("150"); below 1,000,000 whole thousands and
// " k" ("12 k", "1000 k"); below 10^8 millions to hundredths and " M"; below 10^11 billions to
// hundredths and " B" ("0.12 B"); from 10^11 trillions to hundredths and " T". Shortest form of
// at most 14 significant digits, no thousands separators, "-" in front of a negative number;
// zero gives "0" and a non-finite number "".
std::string valueText(double v);

}  // namespace app::graphNumberFormat
