#pragma once
// What reading a JSON file within bounds found (dataModule::loadJSONData, readJSONFile).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

struct jsonFileRead {
  enum class outcome { read, missing, unreadable, notRegular, tooLarge, tooDeep, notJSON };
  outcome result = outcome::missing;
  std::optional<nlohmann::json> json;  // the content, when read
  std::string problem;                 // unless read or missing: what was wrong, in words
};

}  // namespace app
