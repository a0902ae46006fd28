#pragma once
// Which language a run of the app speaks, and switching it while the app runs.
//
// At start-up, the first that names a shipped language wins: the language asked for by the
// one who started the app (`--lang xx`, the page's `?lang=xx`), then the user's own choice kept
// in appData.json under "language", then the system's (the desktop locale, the browser's
// language), then English. A code asked for or given by the system that names no shipped
// language logs one line, `language: no texts for "<code>", using English`.
#include <string>

#include "app/core/appDataKeys.h"
#include "app/shell/appContext.h"

namespace app {

// The user's choice is kept under kLanguageKey (appDataKeys.h): a language code as a string.
// Absent, or of another type, or naming no shipped language, it reads as no choice.
// The app-wide event raised after a switch, with {"language": code}; the shared views listen
// and relabel themselves.
inline constexpr const char* kLanguageEvent = "languageEvent";

// The code of the language to start in (see above); logs an unusable request.
std::string startLanguage(const appDataModule& appData, const std::string& asked,
                          const std::string& system);

// Switches the app to a shipped language at once: the catalogue, the user's kept choice (saved),
// the shared views (kLanguageEvent) and the screens not on show, which are built anew in the new
// language when next shown. Another code changes nothing; the same code is kept and saved.
void switchLanguage(appContext& ctx, const std::string& code);

}  // namespace app
