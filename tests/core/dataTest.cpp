#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "app/core/data.h"
#include "tests/core/tempDir.h"

namespace {

void writeText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(dataModule, SaveThenLoadRoundTripsAndLeavesNoTemporaryFile) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path() / "res");
  nlohmann::json table = {{"a", 1.5}, {"list", {true, false}}, {"nested", {{"x", "y"}}}};
  ASSERT_TRUE(data.saveJSONData(table, "t.json"));
  EXPECT_EQ(data.loadJSONData("t.json"), table);

  // Replacing writes the new content in full and nothing else is left in the folder.
  ASSERT_TRUE(data.saveJSONData(nlohmann::json{{"b", 2}}, "t.json"));
  EXPECT_EQ(data.loadJSONData("t.json"), (nlohmann::json{{"b", 2}}));
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(docs.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(dataModule, UnreadableFilesReadAsNothing) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  writeText(docs.path() / "empty.json", "");
  writeText(docs.path() / "broken.json", "{\"a\": 1");
  for (const char* name : {"missing.json", "empty.json", "broken.json"}) {
    EXPECT_FALSE(data.loadJSONData(name).has_value()) << name;
    EXPECT_FALSE(data.loadJSONDataResource(name).has_value()) << name;
  }
}

TEST(dataModule, FailedWriteReturnsFalseAndKeepsTheOldFile) {
  tempDir docs;
  app::dataModule data(docs.path() / "no-such-folder", docs.path());
  EXPECT_FALSE(data.saveJSONData(nlohmann::json{{"a", 1}}, "t.json"));

  // A target that cannot be replaced (a folder of that name) leaves it as it was.
  app::dataModule ok(docs.path(), docs.path());
  std::filesystem::create_directories(docs.path() / "dir.json" / "inner");
  EXPECT_FALSE(ok.saveJSONData(nlohmann::json{{"a", 1}}, "dir.json"));
  EXPECT_TRUE(std::filesystem::is_directory(docs.path() / "dir.json" / "inner"));
}

TEST(dataModule, NonFiniteNumbersAreWrittenAsValidJSONStrings) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  const double inf = std::numeric_limits<double>::infinity();
  nlohmann::json table = {{"p", inf}, {"n", -inf}, {"q", std::nan("")}, {"f", 2.5}};
  ASSERT_TRUE(data.saveJSONData(table, "run.json"));
  // The text parses as strict JSON, with names for the values JSON has no number for.
  auto parsed = nlohmann::json::parse(readText(docs.path() / "run.json"));
  EXPECT_EQ(parsed["p"], "Infinity");
  EXPECT_EQ(parsed["n"], "-Infinity");
  EXPECT_EQ(parsed["q"], "NaN");
  EXPECT_EQ(parsed["f"], 2.5);
}

TEST(dataModule, ResourcesComeFromTheResourceFolder) {
  tempDir docs;
  tempDir res;
  writeText(res.path() / "layout.json", "[1, 2]");
  app::dataModule data(docs.path(), res.path());
  EXPECT_EQ(data.loadJSONDataResource("layout.json"), nlohmann::json::array({1, 2}));
  EXPECT_FALSE(data.loadJSONData("layout.json").has_value());
}

}  // namespace
