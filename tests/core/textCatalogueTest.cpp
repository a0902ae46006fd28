// The text catalogue: fallbacks and placeholders on a small fixture, and the shipped
// catalogues against the code and against each other.
#include "app/core/textCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/languages.h"
#include "engine/base/Log.h"
#include "engine/testing/TempDir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Puts the text where the catalogue looks for that code. The stream is a temporary that closes at
// the end of its statement, so the file is complete before a test goes on to read it.
void writeCatalogue(const fs::path& resources, const std::string& code, const std::string& text) {
  fs::create_directories(resources / textCatalogue::kFolder);
  std::ofstream(resources / textCatalogue::kFolder / (code + ".json")) << text;
}

TEST(TextCatalogueTest, TheLanguageFallsBackToEnglishAndEnglishToTheId) {
  eng::TempDir dir;
  writeCatalogue(dir.path(), "en", R"({"a": "Apple", "b": "Banana", "c": "Cherry"})");
  // Each entry sets up one fallback: "b" is missing, "c" is empty and "n" is not a string. Only
  // "a" has a usable German text.
  writeCatalogue(dir.path(), "de", R"({"a": "Apfel", "c": "", "n": 3})");
  textCatalogue texts(dir.path());
  EXPECT_EQ(texts.text("a"), "Apple");
  texts.setLanguage("de-AT");
  EXPECT_EQ(texts.language(), "de");
  EXPECT_EQ(texts.text("a"), "Apfel");
  EXPECT_EQ(texts.text("b"), "Banana") << "missing in German";
  EXPECT_EQ(texts.text("c"), "Cherry") << "empty in German";
  EXPECT_EQ(texts.text("n"), "n") << "not a text, and not in English";
  EXPECT_EQ(texts.text("nowhere"), "nowhere");
  EXPECT_EQ(texts.englishText("a"), "Apple");
  // Leaving German must also drop its texts, so "a" reads "Apple" again instead of "Apfel".
  texts.setLanguage("../../etc/passwd");
  EXPECT_EQ(texts.language(), "en") << "an unknown code means English";
  EXPECT_EQ(texts.text("a"), "Apple");
}

TEST(TextCatalogueTest, AMissingOrBrokenCatalogueLogsOnceAndReadsAsEmpty) {
  eng::TempDir dir;
  writeCatalogue(dir.path(), "en", R"({"a": "Apple"})");
  writeCatalogue(dir.path(), "es", "{ not json");
  // Capturing starts before the catalogue is built, so the count of one below also shows that
  // loading the good English file logs nothing.
  eng::LogCapture log;
  textCatalogue texts(dir.path());
  texts.setLanguage("es");
  EXPECT_EQ(texts.text("a"), "Apple");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "textCatalogue: no usable texts/es.json (not JSON)");
  // Without this the Spanish message would still be counted, and the check for German would see
  // two lines.
  log.clear();
  texts.setLanguage("de");  // no file at all
  EXPECT_EQ(texts.text("a"), "Apple");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "textCatalogue: no usable texts/de.json");
}

TEST(TextCatalogueTest, PlaceholdersAreFilledByName) {
  EXPECT_EQ(fillPlaceholders("Year: {year}", {{"year", "3.5"}}), "Year: 3.5");
  // Filled-in values are not scanned again: the "{a}" that comes from b stays as it is. The next
  // case shows the same for a value naming its own placeholder, and that an unknown name is left
  // in place.
  EXPECT_EQ(fillPlaceholders("{a} and {a}, {b}", {{"a", "x"}, {"b", "{a}"}}), "x and x, {a}");
  EXPECT_EQ(fillPlaceholders("{a} {unknown}", {{"a", "{a}{a}"}}), "{a}{a} {unknown}");
  EXPECT_EQ(fillPlaceholders("no braces", {{"a", "x"}}), "no braces");
}

// ---- the shipped catalogues -------------------------------------------------------------------

using catalogue = std::map<std::string, std::string, std::less<>>;

// Reads each catalogue once and keeps it for later tests. The returned reference stays valid when
// other languages are added, because a std::map does not move its elements; the language
// comparison below holds the English one while loading the rest.
const catalogue& shipped(const std::string& code) {
  static std::map<std::string, catalogue> read;
  auto it = read.find(code);
  if (it == read.end()) {
    it = read.emplace(code, textCatalogue::readCatalogue(PENNYRISE_SOURCE_RESOURCES, code)).first;
  }
  return it->second;
}

// Collects the names with their braces as a set, so a translation may reorder or repeat
// placeholders but not lose, add or rename one.
std::set<std::string> placeholders(const std::string& text) {
  std::set<std::string> names;
  static const std::regex braces(R"(\{[A-Za-z]+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), braces);
       it != std::sregex_iterator(); ++it) {
    names.insert(it->str());
  }
  return names;
}

// The numbers a text carries, with the separators taken out: "25,000", "25.000" and "25 000"
// all give 25000, "0,5" and "0.5" give 05.
std::multiset<std::string> numbers(const std::string& text) {
  // A multiset ignores order but keeps repeats: a number that occurs twice in one text must occur
  // twice in the other.
  std::multiset<std::string> found;
  std::string digits;
  // Runs one step past the end with a space standing in for the character, so that a number ending
  // the text is still stored.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char ch = i < text.size() ? text[i] : ' ';
    // A separator counts only between two digits. In "1,234.5" both are skipped, giving 12345; in
    // "3, 4" the comma is followed by a space, so 3 and 4 stay apart. The cast is needed because
    // bytes of UTF-8 letters may be negative as char, which std::isdigit does not accept.
    const bool separator = (ch == ',' || ch == '.' || ch == ' ') && !digits.empty() &&
                           i + 1 < text.size() &&
                           std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (std::isdigit(static_cast<unsigned char>(ch)) != 0) {
      digits += ch;
    } else if (!separator && !digits.empty()) {
      found.insert(digits);
      digits.clear();
    }
  }
  return found;
}

// The ids the code names: every string literal of app/ that starts with one of the
// catalogue's id prefixes ("menu.", "story.", ...) and reads as an id.
std::set<std::string> idsInTheCode(const std::set<std::string>& prefixes) {
  std::set<std::string> ids;
  // The first group stops at the first dot and the second may hold more, so "menu.a.b" splits into
  // "menu" and "a.b". The raw string needs its own delimiter because the pattern itself contains a
  // parenthesis followed by a quote.
  static const std::regex literal(R"re("([a-z]+)\.([A-Za-z0-9.]+)")re");
  for (const auto& entry :
       fs::recursive_directory_iterator(fs::path(PENNYRISE_SOURCE_DIR) / "app")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), literal);
         it != std::sregex_iterator(); ++it) {
      const std::string id = (*it)[1].str() + "." + (*it)[2].str();
      // A literal that ends in a dot is only the beginning of an id, so it is not looked up as a
      // whole one.
      if (prefixes.count((*it)[1].str()) != 0 && id.back() != '.') ids.insert(id);
    }
  }
  return ids;
}

TEST(ShippedCataloguesTest, EveryIdTheCodeNamesIsInEnglish) {
  const catalogue& english = shipped("en");
  ASSERT_FALSE(english.empty());
  std::set<std::string> prefixes;
  // The prefix is the part before the first dot. Taking prefixes from the English catalogue keeps
  // dotted literals with other beginnings, such as most file names, out of the scan.
  for (const auto& [id, text] : english) prefixes.insert(id.substr(0, id.find('.')));
  prefixes.erase("layout");  // those ids are made of the layout's keys, checked below
  const std::set<std::string> ids = idsInTheCode(prefixes);
  EXPECT_GT(ids.size(), 50u) << "the scan found too few ids to be reading the code";
  for (const std::string& id : ids) EXPECT_EQ(english.count(id), 1u) << "not in en.json: " << id;
  // These ids are checked by name, whether or not the scan met them as whole literals.
  for (const char* unit : {"yr", "yrs"}) {
    EXPECT_EQ(english.count(std::string("time.unit.") + unit), 1u) << unit;
  }
}

TEST(ShippedCataloguesTest, TheShippedLayoutsTextsAreInEnglishAsWritten) {
  std::ifstream in(fs::path(PENNYRISE_SOURCE_RESOURCES) / "variableImageData.json");
  const nlohmann::json layout = nlohmann::json::parse(in);
  const catalogue& english = shipped("en");
  for (const auto& [key, entry] : layout.items()) {
    for (const char* field : {"title", "titleText", "eqnText", "infoText"}) {
      if (!entry.contains(field)) continue;
      // The id is built from the layout's own key and field name. The texts must match exactly, so
      // a change of wording in the layout has to be made in en.json too.
      const std::string id = "layout." + key + "." + field;
      auto it = english.find(id);
      ASSERT_NE(it, english.end()) << id;
      EXPECT_EQ(it->second, entry[field].get<std::string>()) << id;
    }
  }
}

TEST(ShippedCataloguesTest, EveryLanguageHasEveryIdWithTheSamePlaceholdersAndNumbers) {
  const catalogue& english = shipped("en");
  for (const languageInfo& language : shippedLanguages()) {
    const std::string code = language.code;
    if (code == kSourceLanguage) continue;
    const catalogue& translated = shipped(code);
    // Goes through the English ids to find missing, empty or differing translations. A missing one
    // is reported and skipped, so a single run lists them all and the end iterator is never
    // dereferenced.
    for (const auto& [id, source] : english) {
      auto it = translated.find(id);
      if (it == translated.end()) {
        ADD_FAILURE() << code << ": missing " << id;
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << code << ": empty " << id;
      EXPECT_EQ(placeholders(it->second), placeholders(source))
          << code << ": placeholders of " << id;
      EXPECT_EQ(numbers(it->second), numbers(source))
          << code << ": numbers of " << id << ": \"" << it->second << "\"";
    }
    // The opposite direction catches ids left in a translation after English has dropped or
    // renamed them, which the loop above cannot see.
    for (const auto& [id, text] : translated) {
      EXPECT_EQ(english.count(id), 1u) << code << ": " << id << " is not an English id";
    }
  }
}

}  // namespace
}  // namespace app
