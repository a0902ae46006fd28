#pragma once
// The keys of the app state that the app reads, each with the one type of value it takes.
// A stored value of another type counts as absent (see appDataModule). A new key is one more
// row here (and, for a new type, one more case in appDataKeys.cpp).
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace app {

enum class appDataType {
  flag,      // true or false
  flagList,  // an array of true and false
  text,      // a string
};

struct appDataKey {
  std::string_view name;
  appDataType type;
};

// The language the user chose on the info menu.
inline constexpr const char* kLanguageKey = "language";

inline constexpr appDataKey kAppDataKeys[] = {
    {"chapterUnlockedData", appDataType::flagList},
    {"levelUnlockedData", appDataType::flagList},
    {"termsAgreed", appDataType::flag},
    {"quoteShown", appDataType::flag},
    {"helpShown", appDataType::flag},
    {"firstSimDone", appDataType::flag},
    {kLanguageKey, appDataType::text},
};

// Whether the value is of the type.
bool hasAppDataType(const nlohmann::json& value, appDataType type);

// The type in words, for a log line: "a boolean", "a list of booleans".
std::string_view appDataTypeName(appDataType type);

}  // namespace app
