/*
 * Keeps the JSON on the heap, with one static null standing in so value() can always return a
 * reference.
 */
#include "engine/scenes/SceneParams.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace eng {

SceneParams::SceneParams(nlohmann::json value)
    : value_(std::make_shared<const nlohmann::json>(std::move(value))) {}

const nlohmann::json& SceneParams::value() const {
  static const nlohmann::json kNull;
  return value_ ? *value_ : kNull;
}

}  // namespace eng
