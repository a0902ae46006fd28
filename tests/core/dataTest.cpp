#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "app/core/data.h"
#include "app/core/documentsFiles.h"
#include "app/core/jsonFileRead.h"
#include "engine/base/FileLock.h"
#include "engine/testing/TempDir.h"

namespace {

void writeText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string fileContent(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(dataModule, SaveThenLoadRoundTripsAndLeavesNoTemporaryFile) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path() / "res");
  nlohmann::json table = {{"a", 1.5}, {"list", {true, false}}, {"nested", {{"x", "y"}}}};
  ASSERT_TRUE(data.saveJSONData(table, "t.json"));
  EXPECT_EQ(data.loadJSONData("t.json"), table);

  // Replacing writes the new content in full and nothing is left beside it but the lock file.
  ASSERT_TRUE(data.saveJSONData(nlohmann::json{{"b", 2}}, "t.json"));
  EXPECT_EQ(data.loadJSONData("t.json"), (nlohmann::json{{"b", 2}}));
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(docs.path())) {
    files.insert(e.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"t.json", ".pennyrise.lock"}));
}

TEST(dataModule, UnreadableFilesReadAsNothing) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  writeText(docs.path() / "empty.json", "");
  writeText(docs.path() / "broken.json", "{\"a\": 1");
  for (const char* name : {"missing.json", "empty.json", "broken.json"}) {
    EXPECT_FALSE(data.loadJSONData(name).has_value()) << name;
    EXPECT_FALSE(data.loadJSONDataResource(name).has_value()) << name;
  }
}

TEST(dataModule, FailedWriteReturnsFalseAndKeepsTheOldFile) {
  eng::TempDir docs;
  app::dataModule data(docs.path() / "no-such-folder", docs.path());
  EXPECT_FALSE(data.saveJSONData(nlohmann::json{{"a", 1}}, "t.json"));

  // A target that cannot be replaced (a folder of that name) leaves it as it was.
  app::dataModule ok(docs.path(), docs.path());
  std::filesystem::create_directories(docs.path() / "dir.json" / "inner");
  EXPECT_FALSE(ok.saveJSONData(nlohmann::json{{"a", 1}}, "dir.json"));
  EXPECT_TRUE(std::filesystem::is_directory(docs.path() / "dir.json" / "inner"));
}

TEST(dataModule, NonFiniteNumbersAreWrittenAsValidJSONStrings) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  const double inf = std::numeric_limits<double>::infinity();
  nlohmann::json table = {{"p", inf}, {"n", -inf}, {"q", std::nan("")}, {"f", 2.5}};
  ASSERT_TRUE(data.saveJSONData(table, "run.json"));
  // The text parses as strict JSON, with names for the values JSON has no number for.
  auto parsed = nlohmann::json::parse(fileContent(docs.path() / "run.json"));
  EXPECT_EQ(parsed["p"], "Infinity");
  EXPECT_EQ(parsed["n"], "-Infinity");
  EXPECT_EQ(parsed["q"], "NaN");
  EXPECT_EQ(parsed["f"], 2.5);
}

TEST(dataModule, ResourcesComeFromTheResourceFolder) {
  eng::TempDir docs;
  eng::TempDir res;
  writeText(res.path() / "layout.json", "[1, 2]");
  app::dataModule data(docs.path(), res.path());
  EXPECT_EQ(data.loadJSONDataResource("layout.json"), nlohmann::json::array({1, 2}));
  EXPECT_FALSE(data.loadJSONData("layout.json").has_value());
}

// A named pipe would block a plain open until a writer came: reads and saves meet one without
// waiting, read nothing from it, and neither remove nor replace it.
TEST(dataModule, NamedPipesAreNeitherWaitedOnNorReplaced) {
  ::alarm(60);  // a blocking open would hang here for ever
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  ASSERT_EQ(::mkfifo((docs.path() / "pipe.json").c_str(), 0600), 0);
  std::filesystem::create_symlink(docs.path() / "pipe.json", docs.path() / "link.json");
  for (const char* name : {"pipe.json", "link.json"}) {
    EXPECT_FALSE(data.loadJSONData(name).has_value()) << name;
    EXPECT_FALSE(data.loadJSONDataResource(name).has_value()) << name;
    app::jsonFileRead r = data.loadJSONData(name, {.maxBytes = 1024, .maxDepth = 8});
    EXPECT_EQ(r.result, app::jsonFileRead::outcome::notRegular) << name;
    EXPECT_EQ(r.problem, "a named pipe, not a regular file") << name;
  }

  std::string failure;
  EXPECT_FALSE(data.saveJSONData(nlohmann::json{{"a", 1}}, "pipe.json", &failure));
  EXPECT_EQ(failure, "cannot replace pipe.json: a named pipe, not a regular file");
  ASSERT_EQ(::mkfifo((docs.path() / ".t.json.tmp").c_str(), 0600), 0);
  EXPECT_FALSE(data.saveJSONData(nlohmann::json{{"a", 1}}, "t.json", &failure));
  EXPECT_EQ(failure, "cannot create .t.json.tmp: No such device or address");
  for (const char* name : {"pipe.json", ".t.json.tmp"}) {
    EXPECT_EQ(std::filesystem::status(docs.path() / name).type(), std::filesystem::file_type::fifo)
        << name;
  }
  EXPECT_FALSE(std::filesystem::exists(docs.path() / "t.json"));
  ::alarm(0);
}

// A link in the temporary file's place is not followed: the file it points at is untouched.
TEST(dataModule, SavesDoNotWriteThroughALinkInTheTemporaryFilesPlace) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  writeText(docs.path() / "elsewhere.txt", "keep me");
  std::filesystem::create_symlink(docs.path() / "elsewhere.txt", docs.path() / ".t.json.tmp");
  EXPECT_FALSE(data.saveJSONData(nlohmann::json{{"a", 1}}, "t.json"));
  EXPECT_EQ(fileContent(docs.path() / "elsewhere.txt"), "keep me");
}

// Two processes saving the same file at once take turns under the lock: every save succeeds,
// and whoever reads the file meanwhile finds one whole table or the other, never a mix.
TEST(dataModule, TwoInstancesSavingAtOnceTakeTurns) {
  eng::TempDir docs;
  auto table = [](char c) {
    return nlohmann::json{{"who", std::string(1, c)}, {"pad", std::string(200000, c)}};
  };
  constexpr int kSaves = 40;
  pid_t children[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      app::dataModule data(docs.path(), docs.path());
      // The turns are what is checked, not how long one waits: on a loaded machine under the
      // sanitizers one 200 kB save can hold the lock past the usual wait.
      data.lockWait = std::chrono::minutes(1);
      int failed = 0;
      for (int n = 0; n < kSaves; ++n) {
        if (!data.saveJSONData(table(i == 0 ? 'a' : 'b'), "shared.json")) ++failed;
      }
      ::_exit(failed);
    }
  }
  app::dataModule reader(docs.path(), docs.path());
  int reads = 0;
  int mixed = 0;
  int statuses[2] = {0, 0};
  bool ended[2] = {false, false};
  auto running = [&] {
    for (int i = 0; i < 2; ++i) {
      if (!ended[i]) ended[i] = ::waitpid(children[i], &statuses[i], WNOHANG) == children[i];
    }
    return !ended[0] || !ended[1];
  };
  while (running()) {
    std::optional<nlohmann::json> seen = reader.loadJSONData("shared.json");
    ++reads;
    if (seen && *seen != table('a') && *seen != table('b')) ++mixed;
  }
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one process";
  }
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  std::optional<nlohmann::json> last = reader.loadJSONData("shared.json");
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(*last == table('a') || *last == table('b'));
  EXPECT_FALSE(std::filesystem::exists(docs.path() / ".shared.json.tmp"));
}

// A save waits while another holder has the lock, and gives up with a reason when it is kept
// too long; once the lock is free, saves go through again.
TEST(dataModule, ASaveGivesUpWhenAnotherInstanceKeepsTheLock) {
  eng::TempDir docs;
  app::dataModule data(docs.path(), docs.path());
  data.lockWait = std::chrono::milliseconds(30);
  std::string failure;
  {
    eng::FileLock other(docs.path() / std::string(app::kDocumentsLockFile),
                        std::chrono::milliseconds(0));
    ASSERT_TRUE(other.held());
    EXPECT_FALSE(data.saveJSONData(nlohmann::json{{"a", 1}}, "t.json", &failure));
  }
  EXPECT_EQ(failure, "the documents folder's lock is held by another process for over 30 ms");
  EXPECT_FALSE(std::filesystem::exists(docs.path() / "t.json"));
  EXPECT_TRUE(data.saveJSONData(nlohmann::json{{"a", 1}}, "t.json"));

  // A lock file that is not a file (or cannot be made) does not stop the saves.
  eng::TempDir other;
  std::filesystem::create_directories(other.path() / std::string(app::kDocumentsLockFile));
  app::dataModule unlocked(other.path(), other.path());
  EXPECT_TRUE(unlocked.saveJSONData(nlohmann::json{{"a", 1}}, "t.json"));
}

}  // namespace
