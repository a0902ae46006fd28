// Which shipped language a code from outside names, the locale's choice and the number
// separators of each language.
#include "app/core/languages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace app {
namespace {

TEST(LanguagesTest, OnlyShippedCodesComeBack) {
  const struct {
    const char* code;
    const char* shipped;  // nullptr: none
  } cases[] = {
      {"de", "de"},         {"DE", "de"},       {"de-AT", "de"},    {"de_DE.UTF-8", "de"},
      {"es_MX@euro", "es"}, {"en-GB", "en"},    {"fr", nullptr},    {"", nullptr},
      {"C", nullptr},       {"POSIX", nullptr}, {"../de", nullptr}, {"de/../../x", nullptr},
      {"d e", nullptr},     {"deu", nullptr},   {"e", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = shippedLanguage(c.code);
    if (c.shipped == nullptr) {
      EXPECT_FALSE(got.has_value()) << "code '" << c.code << "' gave " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("(none)"), c.shipped) << "code '" << c.code << "'";
    }
  }
}

TEST(LanguagesTest, TheLocaleIsReadInGettextsOrder) {
  using env = std::map<std::string, std::string>;
  const struct {
    env vars;
    const char* expected;
  } cases[] = {
      {{}, ""},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
      {{{"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "fr:de:en"}}, "de"},  // first shipped of the list
      {{{"LANG", "C"}, {"LANGUAGE", "de"}}, ""},                    // LANGUAGE is off under C
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "fr_FR.UTF-8"}}, "fr_FR.UTF-8"},  // told as it stands, to be named in the log
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr"}}, "fr_FR.UTF-8"},
      {{{"LC_ALL", ""}, {"LANG", "es_AR"}}, "es"},  // an empty variable does not decide
  };
  for (const auto& c : cases) {
    auto get = [&](const char* name) -> const char* {
      auto it = c.vars.find(name);
      return it != c.vars.end() ? it->second.c_str() : nullptr;
    };
    std::string described;
    for (const auto& [k, v] : c.vars) described += k + "=" + v + " ";
    EXPECT_EQ(localeLanguage(get), c.expected) << described;
  }
}

TEST(LanguagesTest, NumbersTakeTheLanguagesSeparators) {
  const struct {
    const char* code;
    const char* english;
    const char* expected;
  } cases[] = {
      {"en", "45,159", "45,159"}, {"es", "45,159", "45.159"},   {"de", "45,159", "45.159"},
      {"de", "1.23 M", "1,23 M"}, {"es", "0.07", "0,07"},       {"de", "1,234.5", "1.234,5"},
      {"de", "183 %", "183 %"},   {"xx", "1,234.5", "1,234.5"},  // unknown: English
  };
  for (const auto& c : cases) {
    EXPECT_EQ(localizedNumber(c.english, c.code), c.expected) << c.code << " " << c.english;
  }
}

}  // namespace
}  // namespace app
