// The layer table of CONVENTIONS.md holds for every #include of engine/ and app/, and the
// check finds each kind of break in a small table of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/layers/IncludeCheck.h"
#include "tools/layers/LayerTable.h"

namespace {

std::string joinedBreaks(const std::vector<layers::IncludeBreak>& breaks) {
  std::string out;
  for (const layers::IncludeBreak& b : breaks) out += layers::describe(b) + "\n";
  return out;
}

TEST(LayerCheck, EveryIncludeOfTheTreeKeepsTheLayerTable) {
  const std::filesystem::path root = PENNYRISE_SOURCE_DIR;
  std::ifstream in(root / "CONVENTIONS.md");
  // Stops here, because an unreadable page would otherwise be parsed as an empty one and give
  // misleading results.
  ASSERT_TRUE(in) << "CONVENTIONS.md cannot be read";
  std::ostringstream text;
  text << in.rdbuf();
  const layers::TreeCheck check = layers::checkTree(root, layers::LayerTable::parse(text.str()));
  // No breaks alone would prove little, since a walk that met no files has none either. The files
  // looked for next close that gap.
  EXPECT_TRUE(check.breaks.empty()) << joinedBreaks(check.breaks);
  // The walk reached the code, nested folders included.
  for (const char* file : {"app/model/runModule.h", "engine/base/Log.cpp",
                           "engine/platform/web/FileDownloadWeb.cpp"}) {
    EXPECT_NE(std::find(check.files.begin(), check.files.end(), file), check.files.end())
        << file << " was not checked";
  }
}

// A table in the conventions page's form: headers of engine/app stay off the renderer, its
// sources may use it.
constexpr const char* kTable = R"(# Conventions

## Layout

| Folder | Holds | May use |
|---|---|---|
| `engine/base/` | log | standard library |
| `engine/display/` | tree | `engine/base` |
| `engine/render/` | renderer | `engine/display`, SDL2 |
| `engine/app/` | facade | `engine/display`, nlohmann-json; its sources also `engine/render` |
| `app/model/`, `app/core/` | model | `engine/base` |
| `app/shell/` | shell | `engine/app`, `app/model` |
| `tests/<area>/` | tests | |

Text after the table.

| `app/late/` | a later table is not the layer table | `engine/render` |

## Errors
)";

// One source file given as text, with the break it should cause. Path and text are handed to
// checkFile directly, so none of these files has to exist on disk.
struct FileCase {
  const char* path;
  const char* text;
  const char* expected;  // a part of the one break's message; empty for no break
  // Counted from 1. A break that concerns the whole file, such as a folder without a row, has 0;
  // with no break expected it is not looked at.
  int line;
};

TEST(LayerCheck, FindsEachKindOfBreak) {
  const layers::LayerTable table = layers::LayerTable::parse(kTable);
  // A fault in the sample table would make the cases below fail for the wrong reason, so it ends
  // the test first.
  ASSERT_TRUE(table.problems().empty()) << table.problems().front();
  // Permission passes along the rows: app/shell may use engine/app, that uses engine/display, and
  // that uses engine/base, so app/shell may include Log.h. What a row grants to sources only is
  // not passed on: engine/app's sources may use engine/render, yet app/shell may use neither that
  // nor the SDL2 behind it. The same grant lets engine/app/a.cpp include SDL.h while a.h may not.
  // app/late counts as having no row, because its line stands in a later table.
  const FileCase cases[] = {
      {"app/shell/a.cpp", "#include \"engine/base/Log.h\"\n", "", 0},  // through engine/app
      {"app/shell/a.cpp", "#include \"app/shell/b.h\"\n", "", 0},
      {"app/shell/a.cpp", "#include \"engine/render/R.h\"\n",
       "app/shell may use only app/model, engine/app and, in turn", 1},
      {"app/shell/a.h", "// x\n\n#include <SDL.h>\n", "app/shell may not use SDL2", 3},
      {"app/shell/a.cpp", "#include <nlohmann/json.hpp>\n", "", 0},  // engine/app uses it
      {"app/model/a.cpp", "#  include <nlohmann/json_fwd.hpp>\n", "may not use nlohmann-json", 1},
      {"app/model/a.cpp", "#include <vector>\n#include <unistd.h>\n", "", 0},
      {"engine/render/a.cpp", "#include <SDL_ttf.h>\n", "", 0},
      {"engine/app/a.cpp", "#include <SDL.h>\n#include \"engine/render/R.h\"\n", "", 0},
      {"engine/app/a.h", "#include \"engine/render/R.h\"\n",
       "only the sources of engine/app may use engine/render, not its headers", 1},
      {"engine/app/a.h", "#include <SDL.h>\n", "only the sources of engine/app may use SDL2", 1},
      {"engine/base/a.cpp", "#include \"app/model/m.h\"\n", "not app/model", 1},
      {"engine/base/a.cpp", "#include \"Log.h\"\n", "not written from the project root", 1},
      {"engine/base/a.cpp", "// #include <SDL.h>\n  /* #include \"app/x.h\" */\n", "", 0},
      {"app/late/a.cpp", "#include <vector>\n", "app/late has no row in the layer table", 0},
      {"engine/platform/web/a.cpp", "", "engine/platform has no row", 0},
      {"tests/core/a.cpp", "#include <SDL.h>\n", "", 0},  // outside the layers
  };
  for (const FileCase& c : cases) {
    const std::vector<layers::IncludeBreak> breaks = layers::checkFile(c.path, c.text, table);
    const std::string label = std::string(c.path) + " with " + c.text;
    // An empty expected text means the file must pass. The case ends here, as there is no
    // breaks[0] to look at.
    if (*c.expected == '\0') {
      EXPECT_TRUE(breaks.empty()) << label << ": " << joinedBreaks(breaks);
      continue;
    }
    // Exactly one break, so an include that is reported twice fails as well, and the reads of
    // breaks[0] below are valid.
    ASSERT_EQ(breaks.size(), 1u) << label << ": " << joinedBreaks(breaks);
    EXPECT_NE(breaks[0].message.find(c.expected), std::string::npos)
        << label << ": expected \"" << c.expected << "\", got " << breaks[0].message;
    EXPECT_EQ(breaks[0].line, c.line) << label;
    EXPECT_EQ(breaks[0].file, c.path) << label;
  }
}

// A faulty table is still returned by parse, with its faults listed in problems(). The three cases
// are a page whose only table stands under another heading, a row that names a folder without a
// row, and a folder with two rows.
TEST(LayerCheck, ReportsFaultsOfTheTableItself) {
  const struct {
    const char* markdown;
    const char* expected;
  } cases[] = {
      {"# C\n\n## Naming\n\n| a | b | c |\n|---|---|---|\n", "no table under"},
      {"## Layout\n\n| F | H | U |\n|---|---|---|\n| `app/x/` | x | `engine/gone` |\n",
       "the row of app/x names engine/gone, which has no row of its own"},
      {"## Layout\n\n| F | H | U |\n|---|---|---|\n| `app/x/` | x | |\n| `app/x/` | y | |\n",
       "two rows for app/x"},
  };
  for (const auto& c : cases) {
    const layers::LayerTable table = layers::LayerTable::parse(c.markdown);
    // One fault in each table must give one message, so the heading and separator lines may not be
    // reported as bad rows.
    ASSERT_EQ(table.problems().size(), 1u) << c.markdown;
    EXPECT_NE(table.problems()[0].find(c.expected), std::string::npos)
        << c.markdown << ": got " << table.problems()[0];
  }
}

}  // namespace
