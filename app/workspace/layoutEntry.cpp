/*
 * Looks up one field of a JSON entry and checks its type before converting it, so a bad field ends
 * as nothing, the caller's fallback, an empty string or false instead of an exception.
 */
#include "app/workspace/layoutEntry.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace app::layoutEntry {

std::optional<double> number(const nlohmann::json& entry, const char* field) {
  auto it = entry.find(field);
  // find gives end() for an entry that is not an object too, so such an entry reads as having no
  // fields.
  if (it == entry.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

float number(const nlohmann::json& entry, const char* field, float fallback) {
  auto v = number(entry, field);
  return v ? static_cast<float>(*v) : fallback;
}

std::string text(const nlohmann::json& entry, const char* field) {
  auto it = entry.find(field);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const nlohmann::json& entry, const char* field) {
  auto it = entry.find(field);
  return it != entry.end() && it->is_boolean() && it->get<bool>();
}

std::optional<eng::Color> colour(const nlohmann::json& entry, const char* field) {
  auto it = entry.find(field);
  // Components past the third are ignored and the alpha is fixed: [1, 0, 0, 0.5] gives opaque red.
  if (it == entry.end() || !it->is_array() || it->size() < 3) return std::nullopt;
  float c[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!(*it)[i].is_number()) return std::nullopt;
    c[i] = static_cast<float>((*it)[i].get<double>());
  }
  return eng::Color{c[0], c[1], c[2], 1};
}

}  // namespace app::layoutEntry
