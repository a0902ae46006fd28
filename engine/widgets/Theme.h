#pragma once
// The look of the widgets. The app selects a theme for its engine once, before it builds any
// widget (setTheme(engine, "light")); every widget takes its colours and proportions from its
// engine's theme when it is made. Each engine has its own choice. Sizes are shares of a widget
// dimension, so one theme fits any content size.
#include <string>

#include "engine/display/Geometry.h"

namespace eng {

struct SliderLook {
  Color track;                      // the whole track
  Color fill;                       // the part of the track left of the handle
  Color handle;                     // handle fill
  Color handleBorder;               // handle outline
  float trackThickness = 0.016f;    // share of the slider's length
  float handleRadius = 0.045f;      // share of the slider's length
  float handleBorderWidth = 0.08f;  // share of the handle radius
  float touchHeight = 3.0f;         // height of the touch area, in handle radii
};

struct ListLook {
  Color background;  // behind the rows of a table view and the content of a scroll view
  Color row;         // a row's own background unless the row gives one
  Color rowLine;     // the separator at the bottom of each row
  Color scrollBar;
  float rowLineWidth = 0.002f;    // share of the list's width
  float scrollBarWidth = 0.01f;   // share of the list's width
  float scrollBarMinimum = 0.1f;  // shortest scroll bar, share of the list's height
};

struct Theme {
  std::string name;
  SliderLook slider;
  ListLook list;
};

// The light theme: a light grey rounded track with a blue fill, a white handle with a soft grey
// border; white lists with light grey separators.
const Theme& lightTheme();

class Engine;

// Makes the named theme the engine's; false (and its theme kept) for an unknown name.
bool setTheme(Engine& engine, const std::string& name);
const Theme& currentTheme(const Engine& engine);

}  // namespace eng
