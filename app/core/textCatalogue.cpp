/*
 * Looks up texts in up to two loaded catalogues. English is read once on construction and kept;
 * the chosen language is loaded on a switch and searched first. Lookups return references into the
 * maps, so a switch of language invalidates those that came from the chosen catalogue.
 */
#include "app/core/textCatalogue.h"

#include "app/core/data.h"
#include "app/core/jsonFileRead.h"
#include "app/core/languages.h"
#include "engine/base/Log.h"

namespace app {

namespace {

// A catalogue is a few hundred short texts; anything far past that is not one of ours.
constexpr jsonLimits kCatalogueLimits{.maxBytes = std::uintmax_t{4} * 1024 * 1024, .maxDepth = 2};

}  // namespace

std::map<std::string, std::string, std::less<>> textCatalogue::readCatalogue(
    const std::filesystem::path& resourceDir, std::string_view code) {
  std::map<std::string, std::string, std::less<>> entries;
  const std::string file = std::string(code) + ".json";
  const jsonFileRead read = readJSONFile(resourceDir / kFolder / file, kCatalogueLimits);
  // The result is tested first because json holds a value only after a successful read. Valid JSON
  // that is not an object also ends here.
  if (read.result != jsonFileRead::outcome::read || !read.json->is_object()) {
    eng::logLine("textCatalogue: no usable " + std::string(kFolder) + "/" + file +
                 (read.problem.empty() ? std::string() : " (" + read.problem + ")"));
    return entries;
  }
  for (const auto& [id, value] : read.json->items()) {
    // Entries that are not strings are skipped, so their ids fall back like missing ones.
    if (value.is_string()) entries.emplace(id, value.get<std::string>());
  }
  return entries;
}

textCatalogue::textCatalogue(std::filesystem::path resourceDir)
    : resourceDir_(std::move(resourceDir)), language_(kSourceLanguage) {
  // Reads through the member, since the parameter has been moved from by now.
  english_ = readCatalogue(resourceDir_, kSourceLanguage);
}

void textCatalogue::setLanguage(std::string_view code) {
  const std::string shipped = shippedLanguage(code).value_or(kSourceLanguage);
  if (shipped == language_) return;
  language_ = shipped;
  // Emptied even for English, so no text of the previous language stays in front of the English
  // one.
  chosen_.clear();
  if (language_ != kSourceLanguage) chosen_ = readCatalogue(resourceDir_, language_);
}

const std::string& textCatalogue::text(std::string_view id) const {
  if (auto it = chosen_.find(id); it != chosen_.end() && !it->second.empty()) return it->second;
  if (auto it = english_.find(id); it != english_.end()) return it->second;
  auto it = missing_.find(id);
  // Keeps a copy of the id so that a reference can be returned; map nodes stay in place as others
  // are added. This means a const call can change the object.
  if (it == missing_.end()) it = missing_.emplace(std::string(id), std::string(id)).first;
  return it->second;
}

const std::string& textCatalogue::englishText(std::string_view id) const {
  if (auto it = english_.find(id); it != english_.end()) return it->second;
  return text(id);
}

std::string textCatalogue::format(
    std::string_view id,
    std::initializer_list<std::pair<std::string_view, std::string>> values) const {
  return fillPlaceholders(text(id), values);
}

std::string fillPlaceholders(
    std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  for (const auto& [name, value] : values) {
    const std::string placeholder = "{" + std::string(name) + "}";
    // The search resumes after the inserted value, so a value that contains its own placeholder
    // does not loop forever. Names are filled in turn, though: a later name's placeholder inside
    // an earlier value is still replaced.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

}  // namespace app
