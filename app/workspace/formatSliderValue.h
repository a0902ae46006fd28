#pragma once
// The slider panel's number format: a value as the panel shows it, and the number the panel
// keeps for it. The rounding follows the magnitude, halves up:
//
//   below 1                  three decimals          "0.15"
//   1 to below 20            whole                   "6"
//   20 to below 100000       whole, comma groups     "25,000"
//   100000 to below 10^6     whole thousands         "100 k"
//   10^6 to below 10^9       whole millions          "3 M"
//   10^9 and above           whole billions          "7 B", "12,000 B"
//
// A negative value gets "-" in front and a negative number. Infinities give "∞" (or "-∞") and
// keep their value; not-a-number gives "-" and stays not-a-number.
#include <string>

namespace app {

struct sliderValue {
  std::string text;
  double rounded = 0;
};

sliderValue formatSliderValue(double value);

}  // namespace app
