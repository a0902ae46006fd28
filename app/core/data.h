#pragma once
// Reads and writes JSON files in the app's documents folder (read and write) and its resource
// folder (read only). Nothing throws: a file that cannot be read or is not JSON reads as
// nothing, a write that cannot be done returns false.
//
// Numbers that JSON cannot hold (infinities, not-a-number) are written as the strings
// "Infinity", "-Infinity" and "NaN"; readers of run data turn them back into numbers.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class dataModule {
 public:
  dataModule(std::filesystem::path documentsDir, std::filesystem::path resourceDir);

  // Encodes the table and replaces the documents file of that name. The text goes to a
  // temporary file beside it first and is then renamed over the target, so a crash never
  // leaves half a file. Returns false when the file could not be written.
  bool saveJSONData(const nlohmann::json& table, const std::string& fileName) const;

  // The decoded content of the documents file, or nothing when it is missing or not JSON.
  std::optional<nlohmann::json> loadJSONData(const std::string& fileName) const;

  // The same for a file shipped in the resource folder.
  std::optional<nlohmann::json> loadJSONDataResource(const std::string& fileName) const;

  const std::filesystem::path& documentsDir() const { return documentsDir_; }
  const std::filesystem::path& resourceDir() const { return resourceDir_; }

 private:
  std::filesystem::path documentsDir_;
  std::filesystem::path resourceDir_;
};

// Reads a whole file as JSON; nothing when it cannot be opened or does not parse.
std::optional<nlohmann::json> readJSONFile(const std::filesystem::path& path);

// The text a JSON file is written with: two-space indents, non-finite numbers as their string
// names, a final newline.
std::string jsonFileText(const nlohmann::json& table);

// Writes JSON text atomically (temporary file beside the target, then rename).
bool writeJSONFileAtomic(const nlohmann::json& table, const std::filesystem::path& path);

}  // namespace app
