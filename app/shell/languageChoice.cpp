/*
 * Picks the language at start-up and changes it while the app runs. Both paths pass each code
 * through shippedLanguage, so what reaches the catalogue or is newly stored is a shipped code or
 * kSourceLanguage. A switch stores the choice first, then changes the catalogue, and only then
 * tells the rest of the app.
 */
#include "app/shell/languageChoice.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "app/core/languages.h"
#include "engine/base/Log.h"
#include "engine/scenes/SceneManager.h"

namespace app {

namespace {

std::optional<std::string> keptChoice(const appDataModule& appData) {
  const nlohmann::json& table = appData.table();
  auto it = table.find(kLanguageKey);
  if (it == table.end() || !it->is_string()) return std::nullopt;
  return shippedLanguage(it->get<std::string>());
}

// Codes come from outside; the log line shows a bounded, printable form of them.
std::string printable(const std::string& code) {
  std::string shown;
  for (char ch : code.substr(0, 40)) {
    shown += (ch >= 0x20 && ch < 0x7f && ch != '"') ? ch : '?';
  }
  return shown;
}

void logUnknown(const std::string& code) {
  eng::logLine("language: no texts for \"" + printable(code) + "\", using English");
}

}  // namespace

std::string startLanguage(const appDataModule& appData, const std::string& asked,
                          const std::string& system) {
  if (!asked.empty()) {
    if (auto shipped = shippedLanguage(asked)) return *shipped;
    // An unusable request ends the search in English; the kept choice and the system language are
    // not tried.
    logUnknown(asked);
    return kSourceLanguage;
  }
  if (auto kept = keptChoice(appData)) return *kept;
  if (!system.empty()) {
    if (auto shipped = shippedLanguage(system)) return *shipped;
    logUnknown(system);
  }
  return kSourceLanguage;
}

void switchLanguage(appContext& ctx, const std::string& code) {
  const std::optional<std::string> shipped = shippedLanguage(code);
  if (!shipped) return;
  ctx.appData.table()[kLanguageKey] = *shipped;
  ctx.appData.save();
  if (*shipped == ctx.texts.language()) return;
  // The catalogue changes before the event goes out, so listeners that fetch their texts in answer
  // to it get the new language.
  ctx.texts.setLanguage(*shipped);
  ctx.engine.scenes().removeHidden();
  ctx.engine.input().dispatchEvent(kLanguageEvent, {{"language", *shipped}});
}

}  // namespace app
