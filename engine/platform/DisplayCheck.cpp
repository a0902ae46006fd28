/*
 * Judges by variables and driver names alone and connects to nothing, so a true answer from
 * environmentOffersDisplay means that a display is named, not that it can be opened.
 */
#include "engine/platform/DisplayCheck.h"

#include <optional>

namespace eng {
namespace {

bool isSet(const EnvLookup& env, const std::string& name) {
  std::optional<std::string> value = env(name);
  return value && !value->empty();
}

}  // namespace

bool environmentChoosesVideoDriver(const EnvLookup& env) { return isSet(env, "SDL_VIDEODRIVER"); }

bool environmentOffersDisplay(const EnvLookup& env) {
  return isSet(env, "DISPLAY") || isSet(env, "WAYLAND_DISPLAY") ||
         environmentChoosesVideoDriver(env);
}

bool isInvisibleVideoDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

}  // namespace eng
