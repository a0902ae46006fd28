#pragma once
// The texts a user reads, by id, in one language. Each language has one flat JSON catalogue,
// `<resources>/texts/<code>.json`, an object from id to text ("menu.story": "the Story"), a
// format translators' tools read. English is the source: a text the chosen language lacks (or
// holds empty) comes from the English catalogue, and an id neither holds reads as the id itself,
// so a missing text shows up on screen instead of vanishing.
//
// Placeholders are names in braces, "{year}"; `format` fills them. A catalogue file that is
// missing or unusable logs one line and counts as empty.
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace app {

class textCatalogue {
 public:
  // The folder under the resources that holds the catalogues.
  static constexpr const char* kFolder = "texts";

  // English only, read from `resourceDir`.
  explicit textCatalogue(std::filesystem::path resourceDir);

  // Switches to a shipped language (see languages.h); any other code means English.
  void setLanguage(std::string_view code);
  const std::string& language() const { return language_; }

  // The text of the id in the current language, else in English, else the id.
  const std::string& text(std::string_view id) const;
  // Whether the English catalogue (the source of every id) holds the id.
  bool has(std::string_view id) const { return english_.find(id) != english_.end(); }
  // The English text of the id (the id itself when English lacks it).
  const std::string& englishText(std::string_view id) const;
  // Whether the English catalogue holds exactly this text under the id.
  bool isEnglishText(std::string_view id, std::string_view text) const {
    auto it = english_.find(id);
    return it != english_.end() && it->second == text;
  }
  // The same with every "{name}" of the given names replaced by its value.
  std::string format(std::string_view id,
                     std::initializer_list<std::pair<std::string_view, std::string>> values) const;

  // The entries of one language's catalogue file as read (for checks and tools).
  static std::map<std::string, std::string, std::less<>> readCatalogue(
      const std::filesystem::path& resourceDir, std::string_view code);

 private:
  std::filesystem::path resourceDir_;
  std::string language_;
  std::map<std::string, std::string, std::less<>> english_;
  std::map<std::string, std::string, std::less<>> chosen_;
  mutable std::map<std::string, std::string, std::less<>> missing_;  // ids shown as themselves
};

// Replaces each "{name}" in the text by its value; other braces stay.
std::string fillPlaceholders(
    std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values);

}  // namespace app
