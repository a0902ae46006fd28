#pragma once
// Starting the whole app on the headless harness, and reading its stored state.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/shell/mainModule.h"
#include "engine/testing/HeadlessApp.h"

namespace app::testing {

inline std::optional<nlohmann::json> storedState(const std::filesystem::path& documents) {
  std::ifstream in(documents / "appData.json");
  if (!in) return std::nullopt;
  auto json = nlohmann::json::parse(in, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

inline bool storedFlag(const std::filesystem::path& documents, const char* key) {
  auto state = storedState(documents);
  return state && state->value(key, false);
}

inline std::unique_ptr<eng::HeadlessApp> startApp(eng::HeadlessOptions options = {},
                                                  startHooks hooks = {}) {
  if (options.width == 640 && options.height == 1136) {
    options.width = 1080;
    options.height = 1920;
  }
  return std::make_unique<eng::HeadlessApp>(mainModule::entry(std::move(hooks)), options);
}

// Leaves the quotation behind: 7.5 s and the 300 ms fade, plus a frame.
inline constexpr double kToTermsMs = 7500 + 300 + 20;

}  // namespace app::testing
