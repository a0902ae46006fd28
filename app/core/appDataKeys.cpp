/*
 * Checks stored values against the type their key expects and words that type for log lines; both
 * switches must cover a new type.
 */
#include "app/core/appDataKeys.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace app {

bool hasAppDataType(const nlohmann::json& value, appDataType type) {
  switch (type) {
    case appDataType::flag:
      return value.is_boolean();
    case appDataType::flagList:
      // An empty array passes, since all_of holds on no elements; [true, 1] fails.
      return value.is_array() &&
             std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_boolean(); });
    case appDataType::text:
      return value.is_string();
  }
  return false;
}

std::string_view appDataTypeName(appDataType type) {
  switch (type) {
    case appDataType::flag:
      return "a boolean";
    case appDataType::flagList:
      return "a list of booleans";
    case appDataType::text:
      return "a string";
  }
  return "of another type";
}

}  // namespace app
