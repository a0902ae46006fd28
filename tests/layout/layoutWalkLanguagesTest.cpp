// The layout walk in every shipped language besides English: longer words move text blocks
// and labels, so nothing may lie under them in any language.
#include <gtest/gtest.h>

#include "app/core/languages.h"
#include "layoutWalk.h"

namespace app {
namespace {

// One test parameter, a language code paired with a screen size and build. Both tests start a new
// storyApp from it, so neither walk sees state left by another, and the code leads each failure
// message.
struct languageSize {
  std::string code;
  testing::layoutSize size;
};
void PrintTo(const languageSize& p, std::ostream* out) { *out << p.code << " " << p.size.label; }

std::vector<languageSize> languageSizes() {
  std::vector<languageSize> all;
  for (const languageInfo& language : shippedLanguages()) {
    // The source language is left out because layoutWalkTest.cpp walks the app without giving a
    // language code.
    if (std::string(language.code) == kSourceLanguage) continue;
    // Three dimensions in two builds give six entries per language.
    for (const testing::layoutSize& size : testing::layoutSizes()) {
      all.push_back({language.code, size});
    }
  }
  return all;
}

class LayoutWalkInLanguages : public ::testing::TestWithParam<languageSize> {};

TEST_P(LayoutWalkInLanguages, StoryScenesKeepTheDiagramClear) {
  testing::storyApp story(GetParam().size.options, GetParam().code);
  // ADD_FAILURE does not end the test, so one run reports every finding; an empty list passes.
  for (const std::string& finding : testing::storyLayoutFindings(story, GetParam().size)) {
    ADD_FAILURE() << GetParam().code << ", " << finding;
  }
}

TEST_P(LayoutWalkInLanguages, ModelScreenKeepsTheDiagramClearAndOnTheScreen) {
  testing::storyApp whole(GetParam().size.options, GetParam().code);
  for (const std::string& finding : testing::modelLayoutFindings(whole, GetParam().size)) {
    ADD_FAILURE() << GetParam().code << ", " << finding;
  }
}

// GoogleTest allows no spaces in parameter names, so "de" with "540x960 desktop" becomes
// "de_540x960_desktop".
std::string paramName(const ::testing::TestParamInfo<languageSize>& info) {
  std::string name = info.param.code + "_" + info.param.size.label;
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutWalkInLanguages, ::testing::ValuesIn(languageSizes()),
                         paramName);

}  // namespace
}  // namespace app
