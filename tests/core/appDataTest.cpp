/*
 * Checks how the app's stored flags survive start-up, damaged files and failed saves. Nearly every
 * test lays files in a temporary folder, then builds a dataModule over it and an appDataModule
 * over that. Building the appDataModule is what reads, repairs and writes appData.json, so the
 * files must be in place first, and a LogCapture must already exist if start-up lines are to be
 * seen. Results are then read three ways: from the module's memory, from the folder and from the
 * captured log.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/core/appData.h"
#include "engine/base/Log.h"
#include "engine/testing/TempDir.h"

namespace {

// Reads in binary so that the bytes compare exactly, NULs included. A file that is missing or
// cannot be opened gives an empty string, the same as an empty file.
std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The peak memory of this process so far, in kB.
long peakMemoryKB() {
  // The figure is a high-water mark that does not fall when memory is freed, so callers compare
  // two readings. Without a VmHWM line the result is 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is 6 characters long; std::stol skips the blanks after it and stops at the unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

TEST(appDataModule, FirstStartWritesTheFreshState) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  // Each inner {true} turns into a list with one element, so both keys hold [true].
  const nlohmann::json fresh = {{"chapterUnlockedData", {true}}, {"levelUnlockedData", {true}}};
  EXPECT_EQ(appData.table(), fresh);
  // No save was called: building the module has already written the file.
  EXPECT_EQ(data.loadJSONData("appData.json"), fresh);
  // A key that is absent reads as false, while the list [true] under chapterUnlockedData reads as
  // true.
  EXPECT_FALSE(appData.get("termsAgreed"));
  EXPECT_TRUE(appData.get("chapterUnlockedData"));
}

TEST(appDataModule, UnreadableOrNonObjectFilesGiveTheFreshState) {
  // Besides empty and broken text, these are valid JSON of each kind other than an object: list,
  // number, string and null.
  for (const char* text : {"", "not json", "[true]", "42", "\"termsAgreed\"", "null"}) {
    eng::TempDir docs;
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
  // Builds well-formed JSON that is only too deep: the outer object and 40 inner ones make 41
  // levels, closed by 41 braces, against a limit of 32. A missing brace would turn it into a plain
  // syntax error and miss the limit.
  std::string deep = R"({"termsAgreed":true,"x":)";
  for (int i = 0; i < 40; ++i) deep += R"({"a":)";
  deep += "1" + std::string(41, '}');
  struct Case {
    const char* what;
    // A std::string, not a C string, because one text holds NUL bytes and would be cut at the
    // first of them.
    std::string text;
    const char* problem;
  };
  // Most of these texts carry a termsAgreed flag that a lenient reader might still pick up;
  // getting the fresh state shows that nothing was salvaged. The padding alone is 1048576 bytes,
  // so the text around it pushes that file over the limit. The NUL case passes its length, 9,
  // because the literal would otherwise end at once.
  const Case cases[] = {
      {"empty", "", "empty"},
      {"not JSON", R"({"termsAgreed": tr)", "not JSON"},
      {"not an object", "[true]", "not an object"},
      {"too large", R"({"termsAgreed":true,"pad":")" + std::string(1024 * 1024, 'x') + "\"}",
       "larger than 1048576 bytes"},
      {"too deep", deep, "nested deeper than 32 levels"},
      // The parser alone would stop at the NUL and take the object before it.
      {"text after a NUL", std::string(R"({"termsAgreed":true})") + std::string("\0\0garbage", 9),
       "not JSON"},
      {"two values", R"({"termsAgreed":true} {})", "not JSON"},
  };
  for (const Case& c : cases) {
    eng::TempDir docs;
    std::ofstream(docs.path() / "appData.json", std::ios::binary) << c.text;
    // Must come before the appDataModule, whose constructor writes the line checked below.
    eng::LogCapture log;
    app::dataModule data(docs.path(), docs.path());
    app::appDataModule appData(data);
    EXPECT_EQ(appData.table(), app::appDataModule::freshState()) << c.what;
    EXPECT_EQ(data.loadJSONData("appData.json"), app::appDataModule::freshState()) << c.what;
    EXPECT_EQ(readText(docs.path() / "appData.json.bad"), c.text) << c.what;
    // Comparing the whole list checks the wording and also that nothing else was logged.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"appData: appData.json is unusable (" +
                                                    std::string(c.problem) +
                                                    "), kept as appData.json.bad; starting "
                                                    "from a fresh state"})
        << c.what;
  }
}

// Something in the file's place that is not a regular file is moved aside whole, never
// opened in a way that could wait and never removed, and the fresh state is written.
TEST(appDataModule, WhatIsNotARegularFileIsMovedAsideNotReadNorLost) {
  struct Case {
    const char* what;
    // Puts the odd thing in place of appData.json inside the given folder.
    std::function<void(const std::filesystem::path& docs)> make;
    const char* problem;
  };
  // The folder has another folder inside, so losing its contents would take more than removing an
  // empty directory. The link case checks that the report names what the link leads to.
  const Case cases[] = {
      {"a folder",
       [](const auto& docs) { std::filesystem::create_directories(docs / "appData.json" / "in"); },
       "a folder, not a regular file"},
      {"a named pipe",
       [](const auto& docs) { ASSERT_EQ(::mkfifo((docs / "appData.json").c_str(), 0600), 0); },
       "a named pipe, not a regular file"},
      {"a link to a named pipe",
       [](const auto& docs) {
         ASSERT_EQ(::mkfifo((docs / "pipe").c_str(), 0600), 0);
         std::filesystem::create_symlink(docs / "pipe", docs / "appData.json");
       },
       "a named pipe, not a regular file"},
  };
  ::alarm(60);  // an open that waits for a writer would hang here for ever
  // The alarm set above ends the process by default when it fires, so a hang becomes a failed run;
  // alarm(0) after the loop cancels it for later tests.
  for (const Case& c : cases) {
    eng::TempDir docs;
    c.make(docs.path());
    // symlink_status does not follow links, so for the third case the kind is a link. The same
    // kind must turn up under the .bad name, which shows that the link itself was moved, not the
    // pipe behind it.
    const auto kind = std::filesystem::symlink_status(docs.path() / "appData.json").type();
    eng::LogCapture log;
    app::dataModule data(docs.path(), docs.path());
    app::appDataModule appData(data);
    EXPECT_EQ(appData.table(), app::appDataModule::freshState()) << c.what;
    EXPECT_EQ(data.loadJSONData("appData.json"), app::appDataModule::freshState()) << c.what;
    EXPECT_EQ(std::filesystem::symlink_status(docs.path() / "appData.json.bad").type(), kind)
        << c.what;
    EXPECT_EQ(log.lines(), std::vector<std::string>{"appData: appData.json is unusable (" +
                                                    std::string(c.problem) +
                                                    "), kept as appData.json.bad; starting "
                                                    "from a fresh state"})
        << c.what;
  }
  ::alarm(0);
}

TEST(appDataModule, FileWithoutReadPermissionKeepsItsOwnerAndMode) {
  // Permission bits do not stop the superuser from reading, so mode 0 would not make the file
  // unreadable.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  eng::TempDir docs;
  const auto file = docs.path() / "appData.json";
  std::ofstream(file) << R"({"termsAgreed":true})";
  ::chmod(file.c_str(), 0);
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  struct stat kept {};
  // stat needs access to the folder, not to the file, so it works on a file with mode 0. Finding
  // that mode again under the new name shows that the file was moved, not copied into a new one.
  ASSERT_EQ(::stat((docs.path() / "appData.json.bad").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & 0777, 0u);
  ::chmod((docs.path() / "appData.json.bad").c_str(), 0600);
  // The text can be compared only after the chmod above has given read permission back.
  EXPECT_EQ(readText(docs.path() / "appData.json.bad"), R"({"termsAgreed":true})");
}

// A state file of 50 MB is refused from its first megabyte on, without being read whole.
TEST(appDataModule, HugeFileIsRefusedWithoutReadingIt) {
  eng::TempDir docs;
  {
    // The inner block closes the stream, so all 50 MB have been handed over before the module
    // looks at the file.
    std::ofstream out(docs.path() / "appData.json", std::ios::binary);
    const std::string brackets(1024 * 1024, '[');
    for (int i = 0; i < 50; ++i) out << brackets;
  }
  // Taken after the file is written, so that the memory used for writing is already part of the
  // peak and does not count against the module.
  const long before = peakMemoryKB();
  eng::LogCapture log;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  EXPECT_EQ(appData.table(), app::appDataModule::freshState());
  EXPECT_TRUE(log.contains("(larger than 1048576 bytes)"));
  // Both readings are in kB, so the limit is 51200 kB, the size of the file; holding all of it in
  // one buffer would add about that much.
  EXPECT_LT(peakMemoryKB() - before, 50 * 1024);
  // The full size under the .bad name shows that refusing the file did not cut it short.
  EXPECT_EQ(std::filesystem::file_size(docs.path() / "appData.json.bad"), 50u * 1024 * 1024);
}

// Every unusable file is kept under the first free name; nothing already there (a folder
// called appData.json.bad with files in it, an earlier bad copy) is removed or replaced.
TEST(appDataModule, UnusableFilesGoToFreeNamesAndNothingThereIsRemoved) {
  eng::TempDir docs;
  // A folder occupies the plain .bad name from the start, so both bad files have to go to numbered
  // names.
  std::filesystem::create_directories(docs.path() / "appData.json.bad");
  std::ofstream(docs.path() / "appData.json.bad" / "notes.txt") << "mine";
  app::dataModule data(docs.path(), docs.path());
  for (const char* text : {"first", "second"}) {
    // Replaces the fresh state that the previous round wrote, so each round starts with an
    // unusable file again.
    std::ofstream(docs.path() / "appData.json") << text;
    eng::LogCapture log;
    app::appDataModule appData(data);
    EXPECT_EQ(appData.table(), app::appDataModule::freshState()) << text;
    // The dot at the end matters: it matches only a numbered name, not the plain one.
    EXPECT_TRUE(log.contains("kept as appData.json.bad.")) << log.lines().front();
  }
  EXPECT_EQ(readText(docs.path() / "appData.json.bad" / "notes.txt"), "mine");
  // Numbers are taken in order: the first file gets 1, and the second finds that taken and gets 2.
  EXPECT_EQ(readText(docs.path() / "appData.json.bad.1"), "first");
  EXPECT_EQ(readText(docs.path() / "appData.json.bad.2"), "second");
}

// With every name taken, the unusable file stays where it is and no save replaces it.
TEST(appDataModule, UnusableFileWithNoFreeNameIsNeverSavedOver) {
  eng::TempDir docs;
  std::ofstream(docs.path() / "appData.json.bad") << "taken";
  // Together with the plain name this fills every name the module tries, up to the 99 that its
  // message mentions.
  for (int n = 1; n <= app::appDataModule::kMaxBadCopies; ++n) {
    std::ofstream(docs.path() / ("appData.json.bad." + std::to_string(n))) << "taken";
  }
  std::ofstream(docs.path() / "appData.json") << "precious but broken";
  eng::LogCapture log;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  EXPECT_EQ(appData.table(), app::appDataModule::freshState());
  // The flag changes in memory even though the save is refused, so the running app goes on with it
  // while the file on disk keeps its old text.
  appData.set("termsAgreed", true);
  EXPECT_FALSE(appData.save());
  EXPECT_TRUE(appData.get("termsAgreed"));
  EXPECT_EQ(readText(docs.path() / "appData.json"), "precious but broken");
  // Two lines in all, one from start-up and one more after it. Only the first has its wording
  // checked.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0],
            "appData: appData.json is unusable (not JSON), it could not be kept (no free name "
            "up to appData.json.bad.99) and stays as it is; starting from a fresh state");
}

// A known key whose value has another type counts as absent, with one line naming it; the
// other keys are used. "false" or 0 must never pass for true.
TEST(appDataModule, KnownKeysOfTheWrongTypeCountAsAbsent) {
  struct Case {
    // The stored file, the key in it that has the wrong type, and the single log line expected for
    // it.
    const char* text;
    const char* key;
    const char* line;
  };
  // Every text also sets helpShown to true, which shows that one bad key does not take the good
  // ones with it. The last row shows that a list counts as wrong if even one of its elements is
  // not a boolean.
  const Case cases[] = {
      {R"({"termsAgreed":"false","helpShown":true})", "termsAgreed",
       "appData: termsAgreed in appData.json is a string, not a boolean; taken as absent"},
      {R"({"termsAgreed":0,"helpShown":true})", "termsAgreed",
       "appData: termsAgreed in appData.json is a number, not a boolean; taken as absent"},
      {R"({"quoteShown":"no","helpShown":true})", "quoteShown",
       "appData: quoteShown in appData.json is a string, not a boolean; taken as absent"},
      {R"({"firstSimDone":null,"helpShown":true})", "firstSimDone",
       "appData: firstSimDone in appData.json is null, not a boolean; taken as absent"},
      {R"({"termsAgreed":[true],"helpShown":true})", "termsAgreed",
       "appData: termsAgreed in appData.json is an array, not a boolean; taken as absent"},
      {R"({"chapterUnlockedData":true,"helpShown":true})", "chapterUnlockedData",
       "appData: chapterUnlockedData in appData.json is a boolean, not a list of booleans; "
       "taken as absent"},
      {R"({"levelUnlockedData":[true,1],"helpShown":true})", "levelUnlockedData",
       "appData: levelUnlockedData in appData.json is an array, not a list of booleans; taken "
       "as absent"},
  };
  for (const Case& c : cases) {
    eng::TempDir docs;
    std::ofstream(docs.path() / "appData.json") << c.text;
    eng::LogCapture log;
    app::dataModule data(docs.path(), docs.path());
    app::appDataModule appData(data);
    EXPECT_FALSE(appData.get(c.key)) << c.text;
    // get gives false both for an absent key and for a stored false, so the table itself is asked
    // whether the key is gone.
    EXPECT_FALSE(appData.table().contains(c.key)) << c.text;
    EXPECT_TRUE(appData.get("helpShown")) << c.text;
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.text;
    // One wrong value does not make the file unusable, so it is not set aside.
    EXPECT_FALSE(std::filesystem::exists(docs.path() / "appData.json.bad")) << c.text;
  }
  // Keys the app does not know are kept as they are, and the right types log nothing.
  eng::TempDir docs;
  // The key named later holds a string and still passes: types are checked for known keys only.
  std::ofstream(docs.path() / "appData.json")
      << R"({"termsAgreed":false,"chapterUnlockedData":[true,false],"later":"x"})";
  eng::LogCapture log;
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  EXPECT_EQ(appData.table(),
            (nlohmann::json{
                {"termsAgreed", false}, {"chapterUnlockedData", {true, false}}, {"later", "x"}}));
  EXPECT_TRUE(log.lines().empty());
}

// What interrupted saves leave (the state's, the run file's, the layout copies' and an
// export's temporary file, and the per-process ones of earlier versions) is removed at
// start-up. Files of other names, and folders or links of our names, stay.
TEST(appDataModule, StartUpRemovesLeftoverTemporaryFilesOfOursOnly) {
  eng::TempDir docs;
  // Two shapes count as ours: a dot, a known file name and .tmp; and appData.json.tmp followed by
  // digits. Export names carry eight digits, a dash and six digits, with an optional number after
  // them.
  const std::set<std::string> ours = {".appData.json.tmp",
                                      ".baselineRun.json.tmp",
                                      ".variableImageData.json.tmp",
                                      ".variableImageDataBkp.json.tmp",
                                      ".run-20261225-145301.csv.tmp",
                                      ".run-20261225-145301-2.csv.tmp",
                                      "appData.json.tmp4242",
                                      "appData.json.tmp7"};
  // Near misses, each off by one detail: a letter where digits belong, an unknown base name, too
  // few digits, a finished export without dot or .tmp, and text after .tmp.
  const std::set<std::string> others = {"appData.json.tmpx",       "notes.tmp1",
                                        ".notes.json.tmp",         ".run-2026.csv.tmp",
                                        "run-20261225-145301.csv", ".appData.json.tmp.keep"};
  for (const std::string& name : ours) std::ofstream(docs.path() / name) << "{";
  for (const std::string& name : others) std::ofstream(docs.path() / name) << "{";
  // A folder and a link under names that would match as files. The link points at notes.tmp1, so
  // following it would put that file at risk too.
  std::filesystem::create_directories(docs.path() / ".arrowImageData.json.tmp" / "inner");
  std::filesystem::create_symlink(docs.path() / "notes.tmp1",
                                  docs.path() / ".arrowImageDataBkp.json.tmp");
  app::dataModule data(docs.path(), docs.path());
  app::appDataModule appData(data);
  // Collected by listing the folder, so an unexpected extra file fails the test just as a missing
  // one does.
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(docs.path())) {
    left.insert(e.path().filename().string());
  }
  std::set<std::string> expected = others;
  // Besides the files that must stay, start-up itself leaves appData.json and .pennyrise.lock.
  expected.insert({"appData.json", ".pennyrise.lock", ".arrowImageData.json.tmp",
                   ".arrowImageDataBkp.json.tmp"});
  EXPECT_EQ(left, expected);
  EXPECT_TRUE(std::filesystem::exists(docs.path() / ".arrowImageData.json.tmp" / "inner"));
}

TEST(appDataModule, StoredStateIsTakenAsItIsAndSavesKeepEarlierKeys) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  // Stored through the dataModule before any appDataModule exists, so the constructor meets a good
  // state and not an empty folder.
  ASSERT_TRUE(data.saveJSONData(nlohmann::json{{"termsAgreed", true}}, "appData.json"));
  {
    app::appDataModule appData(data);
    EXPECT_TRUE(appData.get("termsAgreed"));
    EXPECT_FALSE(appData.table().contains("chapterUnlockedData"));  // no defaults added
    appData.set("helpShown", true);
    ASSERT_TRUE(appData.save());
    // The second save follows a change to one key only; the check at the end shows that it wrote
    // the whole table and not just that key.
    appData.set("firstSimDone", true);
    ASSERT_TRUE(appData.save());
  }
  // A new module has to take its state from the file, so this compares what was really stored.
  app::appDataModule again(data);
  EXPECT_EQ(again.table(),
            (nlohmann::json{{"termsAgreed", true}, {"helpShown", true}, {"firstSimDone", true}}));
}

TEST(appDataModule, FailedSaveKeepsTheStateInMemory) {
  eng::TempDir docs;
  // The documents folder does not exist, which makes saving fail while the module still has to
  // start and work from memory.
  app::dataModule data(docs.path() / "missing", docs.path());
  app::appDataModule appData(data);
  appData.set("quoteShown", true);
  EXPECT_FALSE(appData.save());
  EXPECT_TRUE(appData.get("quoteShown"));
}

// A failed save is logged with its cause, once for each cause rather than at every save.
TEST(appDataModule, FailedSavesLogOncePerCause) {
  eng::TempDir docs;
  app::dataModule data(docs.path() / "docs", docs.path());
  std::filesystem::create_directories(docs.path() / "docs");
  // Built while the folder exists and before the capture starts, so the only lines captured below
  // come from the saves.
  app::appDataModule appData(data);
  eng::LogCapture log;
  // First cause: without the folder the temporary file cannot be created.
  std::filesystem::remove_all(docs.path() / "docs");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(appData.save());
  // Second cause: the temporary file can be written again, but a folder with contents stands where
  // it should be moved to, so the replacing step fails.
  std::filesystem::create_directories(docs.path() / "docs" / "appData.json" / "inner");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(appData.save());
  // Six failed saves give two lines, one for each cause, in the order the causes arose.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{
                "appData: could not save appData.json (cannot create .appData.json.tmp: No "
                "such file or directory)",
                "appData: could not save appData.json (cannot replace appData.json: Is a "
                "directory)"}));
  // With the obstacle gone the same module saves again, and the temporary file is gone afterwards.
  std::filesystem::remove_all(docs.path() / "docs" / "appData.json");
  EXPECT_TRUE(appData.save());
  EXPECT_FALSE(std::filesystem::exists(docs.path() / "docs" / ".appData.json.tmp"));
}

}  // namespace
