// Atomic replacement: the target holds the old content or the new one, and no temporary file
// is ever left beside it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/AtomicFile.h"
#include "engine/base/HeldFlushes.h"
#include "engine/testing/HeadlessApp.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t filesIn(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicFileTest, ReplacesWholeOrLeavesTheOldFile) {
  HeadlessApp probe;  // only for a fresh folder
  const fs::path dir = probe.documentsDir();
  const fs::path file = dir / "state.json";

  ASSERT_TRUE(writeFileAtomically(file, "first"));
  ASSERT_TRUE(writeFileAtomically(file, "second, longer"));
  EXPECT_EQ(contentOf(file), "second, longer");

  struct Case {
    const char* what;
    std::function<bool(const fs::path&)> write;
  };
  const Case failing[] = {
      {"the writer fails half way",
       [](const fs::path& temp) {
         std::ofstream(temp) << "half";
         return false;
       }},
      {"the writer writes nothing", [](const fs::path&) { return false; }},
      {"no writer", nullptr},
  };
  for (const Case& c : failing) {
    EXPECT_FALSE(replaceFileAtomically(file, c.write)) << c.what;
    EXPECT_EQ(contentOf(file), "second, longer") << c.what;
    EXPECT_EQ(filesIn(dir), 1u) << c.what << ": a temporary file was left";
  }

  // A file only a live reader wants, not flushed to the disk, is replaced the same way.
  AtomicWrite live;
  live.durable = false;
  ASSERT_TRUE(writeFileAtomically(file, "third", live));
  EXPECT_EQ(contentOf(file), "third");
  EXPECT_EQ(filesIn(dir), 1u) << "not durable: a temporary file was left";

  // The rename cannot happen: a folder stands where the file should go.
  fs::create_directories(dir / "taken" / "inside");
  EXPECT_FALSE(writeFileAtomically(dir / "taken", "x"));
  EXPECT_EQ(filesIn(dir), 2u);
  // Nor into a folder that does not exist.
  EXPECT_FALSE(writeFileAtomically(dir / "missing" / "f.json", "x"));
}

// While flushes are held, new files are whole in place at once (each save still writes beside
// its name and renames), only their flushes wait; a file that replaces another is flushed at
// once, and so is every save once the held ones are flushed.
TEST(AtomicFileTest, HeldFlushesWaitOnlyForNewFilesAndLoseNothing) {
  HeadlessApp probe;
  const fs::path dir = probe.documentsDir();
  ASSERT_TRUE(writeFileAtomically(dir / "existing.json", "old"));
  holdNewFileFlushes();
  ASSERT_TRUE(writeFileAtomically(dir / "a.json", "first start"));
  ASSERT_TRUE(replaceFileAtomically(dir / "b.json", [](const fs::path& temp) {
    std::ofstream(temp) << "written by its writer";
    return true;
  }));
  ASSERT_TRUE(writeFileAtomically(dir / "a.json", "again, before the first frame"));
  ASSERT_TRUE(writeFileAtomically(dir / "existing.json", "replaced"));
  AtomicWrite live;
  live.durable = false;
  ASSERT_TRUE(writeFileAtomically(dir / "live.json", "never flushed", live));
  EXPECT_EQ(contentOf(dir / "a.json"), "again, before the first frame");
  EXPECT_EQ(contentOf(dir / "b.json"), "written by its writer");
  EXPECT_EQ(contentOf(dir / "existing.json"), "replaced");
  EXPECT_EQ(filesIn(dir), 4u) << "a temporary file was left";
  EXPECT_EQ(flushHeldFiles(), 2u) << "a.json and b.json as new files; the rest were not held";
  EXPECT_FALSE(newFileFlushesHeld());
  ASSERT_TRUE(writeFileAtomically(dir / "c.json", "after the first frame"));
  EXPECT_EQ(flushHeldFiles(), 0u) << "flushed at once";
  EXPECT_EQ(contentOf(dir / "a.json"), "again, before the first frame");
  EXPECT_EQ(contentOf(dir / "c.json"), "after the first frame");
}

}  // namespace
}  // namespace eng
