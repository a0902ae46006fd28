#pragma once
// The languages the app ships a text catalogue for, and how a language code from outside (the
// command line, the desktop locale, the browser, a page address, appData.json) becomes one of
// them. Only a code of this list ever names a catalogue file, so outside text never becomes a
// path component.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct languageInfo {
  const char* code;  // "de": the catalogue is texts/<code>.json
  const char* name;  // the language's own name, as its speakers write it
  char thousandsSeparator;
  char decimalSeparator;
};

// English first: it is the source of every text and the fallback for a missing one.
std::span<const languageInfo> shippedLanguages();
inline constexpr const char* kSourceLanguage = "en";

// The shipped language a code names: "de", "DE", "de-AT", "de_DE.UTF-8", "de_CH@euro" give
// "de". Nothing for an unknown language, an empty text, "C" or "POSIX".
std::optional<std::string> shippedLanguage(std::string_view code);
// The entry of a shipped code; English for any other.
const languageInfo& languageNamed(std::string_view code);

// The language the desktop user's locale asks for, in the order gettext reads them: each
// entry of LANGUAGE (a colon-separated list), then LC_ALL, LC_MESSAGES and LANG, the first
// that is set and not empty deciding (LANGUAGE only when the locale is not "C"). Returns the
// first shipped language found, or the deciding code as it stands when none is shipped (so
// the caller can say which was not found), or nothing when no variable names a language.
std::string localeLanguage(const std::function<const char*(const char*)>& getEnv);

}  // namespace app

namespace app {

// A number written the English way ("45,159", "1.23 M", "0.07") with the separators of the
// language: "45.159", "1,23 M", "0,07" in German. Only ',' and '.' change.
std::string localizedNumber(std::string_view englishNumber, std::string_view code);

}  // namespace app
