#pragma once
// Run data: for each time key ("0", "0.25", ... "10") a record from variable name to value.
// A run builds a new map and shares it read-only; whoever keeps a pointer to an earlier run
// keeps that run unchanged. Time keys are ordered by their numeric value, so iterating a run
// visits its time points in order.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace app {

// Orders time keys by number ("0.25" before "1" before "10"); keys that are not numbers come
// after all numeric keys, in text order.
struct timeKeyLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

using runRecord = std::map<std::string, double, std::less<>>;
using runDataMap = std::map<std::string, runRecord, timeKeyLess>;
using runDataPtr = std::shared_ptr<const runDataMap>;

// The time key of a time: rounded to two decimals (halves up), in its %.14g text form.
std::string timeKey(double t);

// Run data as a JSON object of objects; non-finite values stay numbers here and are turned
// into strings by the file writer.
nlohmann::json runDataToJSON(const runDataMap& data);

// Run data from a loaded JSON object (a shipped baseline or a written run). Members that are
// numbers, or the strings "Infinity", "-Infinity", "NaN", become values; anything else is
// skipped. Nothing when the JSON is not an object.
std::optional<runDataMap> runDataFromJSON(const nlohmann::json& json);

}  // namespace app
