#pragma once
// A short message at the bottom of the screen, above the bottom row of controls: white text,
// one or more lines, centred on a dark rounded box (`exportToast`, its text `exportToast.text`).
// A new toast replaces the one still showing; each goes away by itself.
#include <string>

namespace app {

class appContext;

inline constexpr double kToastMs = 2000;

void showToast(appContext& ctx, const std::string& text, double ms = kToastMs);

}  // namespace app
