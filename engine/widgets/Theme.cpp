/*
 * Builds the single theme on first use and hands out that same object from then on. setTheme()
 * only records an accepted name on the engine; the look itself comes from currentTheme().
 */
#include "engine/widgets/Theme.h"

#include "engine/app/Engine.h"

#include "engine/base/Log.h"

namespace eng {

namespace {

Theme makeLight() {
  // Only colours are set here; thicknesses and other proportions keep the defaults declared in the
  // structs.
  Theme t;
  t.name = "light";
  t.slider.track = Color::rgb255(222, 222, 226);
  t.slider.fill = Color::rgb255(42, 133, 250);
  t.slider.handle = Color::rgb255(255, 255, 255);
  t.slider.handleBorder = Color::rgb255(190, 190, 196);
  t.list.background = Color::rgb255(255, 255, 255);
  t.list.row = Color::rgb255(255, 255, 255);
  t.list.rowLine = Color::rgb255(224, 224, 228);
  t.list.scrollBar = Color::rgb255(0, 0, 0, 0.35f);
  return t;
}

}  // namespace

const Theme& lightTheme() {
  // Built once and kept until the program ends, so callers may hold the reference.
  static const Theme light = makeLight();
  return light;
}

bool setTheme(Engine& engine, const std::string& name) {
  if (name == "light") {
    engine.setWidgetTheme(name);
    return true;
  }
  logLine("Widget theme not found: " + name);
  return false;
}

const Theme& currentTheme(const Engine& engine) {
  (void)engine.widgetTheme();  // "light" is the only theme there is
  return lightTheme();
}

}  // namespace eng
