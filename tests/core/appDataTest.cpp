#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/core/appData.h"
#include "engine/base/Log.h"
#include "tests/core/tempDir.h"

namespace {

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The peak memory of this process so far, in kB.
long peakMemoryKB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

TEST(appDataModule, FirstStartWritesTheFreshState) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  const nlohmann::json fresh = {{"chapterUnlockedData", {true}}, {"levelUnlockedData", {true}}};
  EXPECT_EQ(appData.table(), fresh);
  EXPECT_EQ(data.loadJSONData("appData.json"), fresh);
  EXPECT_FALSE(appData.get("termsAgreed"));
  EXPECT_TRUE(appData.get("chapterUnlockedData"));
}

TEST(appDataModule, UnreadableOrNonObjectFilesGiveTheFreshState) {
  for (const char* text : {"", "not json", "[true]", "42", "\"termsAgreed\"", "null"}) {
    tempDir docs;
    std::ofstream(docs.path() / "appData.json") << text;
    app::dataModule data(docs.path(), docs.path());
    app::appDataModule appData(data);
    EXPECT_EQ(appData.table(), app::appDataModule::freshState()) << "file: " << text;
    EXPECT_EQ(data.loadJSONData("appData.json"), app::appDataModule::freshState())
        << "file: " << text;
  }
}

// A stored state that cannot be used is set aside as appData.json.bad, with one log line,
// before the fresh state replaces it; so flags are never lost without a trace.
TEST(appDataModule, UnusableFileIsKeptAsBadWithOneLogLine) {
  std::string deep = R"({"termsAgreed":true,"x":)";
  for (int i = 0; i < 40; ++i) deep += R"({"a":)";
  deep += "1" + std::string(41, '}');
  struct Case {
    const char* what;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not JSON", R"({"termsAgreed": tr)", "not JSON"},
      {"not an object", "[true]", "not an object"},
      {"too large", R"({"termsAgreed":true,"pad":")" + std::string(1024 * 1024, 'x') + "\"}",
       "larger than 1048576 bytes"},
      {"too deep", deep, "nested deeper than 32 levels"},
  };
  for (const Case& c : cases) {
    tempDir docs;
    std::ofstream(docs.path() / "appData.json", std::ios::binary) << c.text;
    eng::LogCapture log;
    app::dataModule data(docs.path(), docs.path());
    app::appDataModule appData(data);
    EXPECT_EQ(appData.table(), app::appDataModule::freshState()) << c.what;
    EXPECT_EQ(data.loadJSONData("appData.json"), app::appDataModule::freshState()) << c.what;
    EXPECT_EQ(readText(docs.path() / "appData.json.bad"), c.text) << c.what;
    EXPECT_EQ(log.lines(), std::vector<std::string>{"appData: appData.json is unusable (" +
                                                    std::string(c.problem) +
                                                    "), kept as appData.json.bad; starting "
                                                    "from a fresh state"})
        << c.what;
  }
}

// Something in the file's place that cannot be read (here a folder, which even the
// superuser cannot read as a file) is moved aside whole, and the fresh state is written.
TEST(appDataModule, UnreadableFileIsMovedAsideNotLost) {
  tempDir docs;
  std::filesystem::create_directories(docs.path() / "appData.json" / "inner");
  eng::LogCapture log;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  EXPECT_TRUE(std::filesystem::is_directory(docs.path() / "appData.json.bad" / "inner"));
  EXPECT_EQ(data.loadJSONData("appData.json"), app::appDataModule::freshState());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("appData.json is unusable (Is a directory)"));
}

TEST(appDataModule, FileWithoutReadPermissionKeepsItsOwnerAndMode) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  tempDir docs;
  const auto file = docs.path() / "appData.json";
  std::ofstream(file) << R"({"termsAgreed":true})";
  ::chmod(file.c_str(), 0);
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  struct stat kept {};
  ASSERT_EQ(::stat((docs.path() / "appData.json.bad").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0u);
  ::chmod((docs.path() / "appData.json.bad").c_str(), 0600);
  EXPECT_EQ(readText(docs.path() / "appData.json.bad"), R"({"termsAgreed":true})");
}

// A state file of 50 MB is refused from its first megabyte on, without being read whole.
TEST(appDataModule, HugeFileIsRefusedWithoutReadingIt) {
  tempDir docs;
  {
    std::ofstream out(docs.path() / "appData.json", std::ios::binary);
    const std::string brackets(1024 * 1024, '[');
    for (int i = 0; i < 50; ++i) out << brackets;
  }
  const long before = peakMemoryKB();
  eng::LogCapture log;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  EXPECT_EQ(appData.table(), app::appDataModule::freshState());
  EXPECT_TRUE(log.contains("(larger than 1048576 bytes)"));
  EXPECT_LT(peakMemoryKB() - before, 50 * 1024);
  EXPECT_EQ(std::filesystem::file_size(docs.path() / "appData.json.bad"), 50u * 1024 * 1024);
}

// Only one set-aside file is kept: a later unusable file replaces it.
TEST(appDataModule, OnlyTheLatestUnusableFileIsKept) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  for (const char* text : {"first", "second"}) {
    std::ofstream(docs.path() / "appData.json") << text;
    app::appDataModule appData(data);
  }
  EXPECT_EQ(readText(docs.path() / "appData.json.bad"), "second");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(docs.path())) ++files;
  EXPECT_EQ(files, 2);
}

// What an interrupted save leaves (the fixed temporary file, or the per-process ones of
// earlier versions) is removed at start-up; other files stay.
TEST(appDataModule, StartUpRemovesLeftoverTemporaryFiles) {
  tempDir docs;
  for (const char* name : {".appData.json.tmp", "appData.json.tmp4242", "appData.json.tmp7",
                           "appData.json.tmpx", "notes.tmp1"}) {
    std::ofstream(docs.path() / name) << "{";
  }
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(docs.path())) {
    left.insert(e.path().filename().string());
  }
  EXPECT_EQ(left, (std::set<std::string>{"appData.json", "appData.json.tmpx", "notes.tmp1"}));
}

TEST(appDataModule, StoredStateIsTakenAsItIsAndSavesKeepEarlierKeys) {
  tempDir docs;
  app::dataModule data(docs.path(), docs.path());
  ASSERT_TRUE(data.saveJSONData(nlohmann::json{{"termsAgreed", true}}, "appData.json"));
  {
    app::appDataModule appData(data);
    EXPECT_TRUE(appData.get("termsAgreed"));
    EXPECT_FALSE(appData.table().contains("chapterUnlockedData"));  // no defaults added
    appData.set("helpShown", true);
    ASSERT_TRUE(appData.save());
    appData.set("firstSimDone", true);
    ASSERT_TRUE(appData.save());
  }
  app::appDataModule again(data);
  EXPECT_EQ(again.table(),
            (nlohmann::json{{"termsAgreed", true}, {"helpShown", true}, {"firstSimDone", true}}));
}

TEST(appDataModule, FailedSaveKeepsTheStateInMemory) {
  tempDir docs;
  app::dataModule data(docs.path() / "missing", docs.path());
  app::appDataModule appData(data);
  appData.set("quoteShown", true);
  EXPECT_FALSE(appData.save());
  EXPECT_TRUE(appData.get("quoteShown"));
}

// A failed save is logged with its cause, once for each cause rather than at every save.
TEST(appDataModule, FailedSavesLogOncePerCause) {
  tempDir docs;
  app::dataModule data(docs.path() / "docs", docs.path());
  std::filesystem::create_directories(docs.path() / "docs");
  app::appDataModule appData(data);
  eng::LogCapture log;
  std::filesystem::remove_all(docs.path() / "docs");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(appData.save());
  std::filesystem::create_directories(docs.path() / "docs" / "appData.json" / "inner");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(appData.save());
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "appData: could not save appData.json (cannot create .appData.json.tmp: No "
                "such file or directory)",
                "appData: could not save appData.json (cannot replace appData.json: Is a "
                "directory)"}));
  std::filesystem::remove_all(docs.path() / "docs" / "appData.json");
  EXPECT_TRUE(appData.save());
  EXPECT_FALSE(std::filesystem::exists(docs.path() / "docs" / ".appData.json.tmp"));
}

}  // namespace
