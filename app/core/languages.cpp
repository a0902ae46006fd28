/*
 * Maps language codes from outside to entries of one constant table and gives numbers the
 * separators of a language. Tags are cut to their lowercase language part before the comparison,
 * so a match comes back in the table's own spelling. Only localeLanguage may return a text that is
 * not in the table.
 */
#include "app/core/languages.h"

#include <array>
#include <cctype>

namespace app {

namespace {

constexpr std::array<languageInfo, 3> kLanguages{{
    {.code = "en", .name = "English", .thousandsSeparator = ',', .decimalSeparator = '.'},
    {.code = "es", .name = "Español", .thousandsSeparator = '.', .decimalSeparator = ','},
    {.code = "de", .name = "Deutsch", .thousandsSeparator = '.', .decimalSeparator = ','},
}};

// The language part of a locale or language tag: letters up to the first '-', '_', '.', '@'.
std::string languagePart(std::string_view code) {
  std::string part;
  for (char ch : code) {
    if (ch == '-' || ch == '_' || ch == '.' || ch == '@') break;
    // One odd character voids the whole code, and the empty part matches no table entry.
    if (std::isalpha(static_cast<unsigned char>(ch)) == 0) return {};
    part += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  return part;
}

}  // namespace

std::span<const languageInfo> shippedLanguages() { return kLanguages; }

std::optional<std::string> shippedLanguage(std::string_view code) {
  const std::string part = languagePart(code);
  for (const languageInfo& language : kLanguages) {
    if (part == language.code) return std::string(language.code);
  }
  return std::nullopt;
}

// Compares exactly, so "de-AT" or "DE" gives English here; pass such codes through shippedLanguage
// first.
const languageInfo& languageNamed(std::string_view code) {
  for (const languageInfo& language : kLanguages) {
    if (code == language.code) return language;
  }
  return kLanguages[0];
}

std::string localeLanguage(const std::function<const char*(const char*)>& getEnv) {
  auto value = [&](const char* name) -> std::string {
    const char* v = getEnv(name);
    return v != nullptr ? std::string(v) : std::string();
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  const bool plainC = locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
  if (!plainC) {
    const std::string list = value("LANGUAGE");
    std::size_t start = 0;
    // With "fr:de", start goes 0, 3, 6 and the loop ends past size 5. An empty list takes one pass
    // with an empty entry, which matches nothing.
    while (start <= list.size()) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      if (auto shipped = shippedLanguage(std::string_view(list).substr(start, end - start))) {
        return *shipped;
      }
      start = end + 1;
    }
  }
  if (locale.empty() || plainC) return {};
  if (auto shipped = shippedLanguage(locale)) return *shipped;
  // Unshipped: the caller gets the full locale, such as "fr_FR.UTF-8", not just its language part.
  return locale;
}

}  // namespace app

namespace app {

std::string localizedNumber(std::string_view englishNumber, std::string_view code) {
  const languageInfo& language = languageNamed(code);
  std::string text(englishNumber);
  // One pass over the characters, since two replacements in turn would change a swapped separator
  // back: "1,234.5" becomes "1.234,5" in German.
  for (char& ch : text) {
    if (ch == ',') {
      ch = language.thousandsSeparator;
    } else if (ch == '.') {
      ch = language.decimalSeparator;
    }
  }
  return text;
}

}  // namespace app
