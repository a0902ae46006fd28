#pragma once
// Reading the fields of a diagram layout entry with their defaults. A field that is absent or
// of the wrong type counts as absent, so a hand-edited layout file never stops the start-up.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/Geometry.h"

namespace app::layoutEntry {

std::optional<double> number(const nlohmann::json& entry, const char* field);
float number(const nlohmann::json& entry, const char* field, float fallback);
std::string text(const nlohmann::json& entry, const char* field);
bool flag(const nlohmann::json& entry, const char* field);
// Three components 0 to 1 (red, green, blue).
std::optional<eng::Color> colour(const nlohmann::json& entry, const char* field);

}  // namespace app::layoutEntry
