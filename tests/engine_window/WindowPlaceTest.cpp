// The window's place between runs: where the file lies, a round trip, and files that are
// ignored with one line instead of opening a window nobody can use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/WindowPlace.h"
#include "engine/testing/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Turns a fixed map into an environment lookup, so the results don't depend on the variables of
// the machine running the tests. The map moves into the closure, and a name it lacks gives
// nullopt.
EnvLookup envOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const std::string& name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// An absolute XDG_CONFIG_HOME wins over HOME. A relative one gives the same path as an unset one:
// .config under HOME.
TEST(WindowPlace, LivesInTheUsersConfigFolder) {
  EXPECT_EQ(windowPlaceFile(envOf({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}), "pennyrise"),
            fs::path("/c/pennyrise/window.json"));
  EXPECT_EQ(windowPlaceFile(envOf({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}), "pennyrise"),
            fs::path("/h/.config/pennyrise/window.json"))
      << "a relative XDG_CONFIG_HOME is ignored";
  EXPECT_EQ(windowPlaceFile(envOf({{"HOME", "/h"}}), "pennyrise"),
            fs::path("/h/.config/pennyrise/window.json"));
}

TEST(WindowPlace, WrittenAtomicallyIntoANewFolderAndReadBack) {
  eng::TempDir scratch;
  const fs::path file = scratch.path() / "config" / "pennyrise" / "window.json";
  EXPECT_FALSE(readWindowPlace(file).has_value()) << "no file: no place, and no complaint";
  // The negative x must survive the round trip, since a window may begin left of the origin.
  // Neither parent folder exists yet, so the write has to create both.
  const WindowPlace place{-40, 25, 540, 960, true, 1080, 1920};
  ASSERT_TRUE(writeWindowPlace(file, place));
  EXPECT_EQ(readWindowPlace(file), place);
  for (const auto& e : fs::directory_iterator(file.parent_path())) {
    EXPECT_EQ(e.path().filename(), "window.json") << "no temporary file left behind";
  }
}

TEST(WindowPlace, UnusableFilesAreIgnoredWithOneLine) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not JSON", "{x: 1"},
      {"not an object", "[1, 2, 3, 4]"},
      {"a missing height", R"({"x": 1, "y": 2, "width": 500})"},
      {"a size too small", R"({"x": 1, "y": 2, "width": 5, "height": 500})"},
      {"a size too large", R"({"x": 1, "y": 2, "width": 500, "height": 99999999})"},
      {"far off every screen", R"({"x": 9999999, "y": 2, "width": 500, "height": 500})"},
      {"a fraction", R"({"x": 1.5, "y": 2, "width": 500, "height": 500})"},
      {"too large a file", std::string(kMaxWindowFileBytes + 1, ' ')},
      {"text after a NUL byte",
       std::string(R"({"x": 1, "y": 2, "width": 500, "height": 500})") + '\0' + "junk"},
  };
  // In the NUL case the text before the NUL is a complete, usable object, so a reader that stopped
  // there would wrongly accept it.
  for (const auto& c : cases) {
    eng::TempDir scratch;
    const fs::path file = scratch.path() / "window.json";
    // The stream is a temporary, so the file is flushed and closed before it is read.
    std::ofstream(file) << c.text;
    LogCapture log;
    EXPECT_FALSE(readWindowPlace(file).has_value()) << c.what;
    // Matches up to the opening bracket only, leaving the wording of the reason free.
    EXPECT_TRUE(log.contains("window: " + file.string() + " is unusable (")) << c.what;
  }
}

}  // namespace
}  // namespace eng
