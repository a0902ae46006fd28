// Reading frame tables: well-formed tables, and the malformed ones that must count as absent
// rather than hand a screen frames it cannot draw.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/atlas/frameTable.h"

namespace {

using nlohmann::json;

// A small valid table with one whole frame and one trimmed frame. The malformed cases each change
// a single place in a fresh copy, so it must stay valid or they would be refused for the wrong
// reason.
json goodTable() {
  return json::parse(R"({
    "sheet": {
      "frames": [
        {"x": 1, "y": 1, "width": 80, "height": 80},
        {"x": 83, "y": 1, "width": 40, "height": 30,
         "sourceX": 5, "sourceY": 6, "sourceWidth": 50, "sourceHeight": 45}
      ],
      "sheetContentWidth": 130, "sheetContentHeight": 90
    },
    "frameIndex": {"backIcon": 1, "Price": 2}
  })");
}

TEST(FrameTable, ReadsFramesAndNumbers) {
  const auto table = app::frameTable::fromJson(goodTable());
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(table->getSheet().sheetContentWidth, 130);
  EXPECT_EQ(table->getSheet().sheetContentHeight, 90);
  ASSERT_EQ(table->getSheet().frames.size(), 2U);
  EXPECT_EQ(table->getFrameIndex("Price"), 2);
  const app::sheetFrame* whole = table->frame(1);
  ASSERT_NE(whole, nullptr);
  // Trimmed is not a field of the JSON; it follows from the source fields, which frame 1 lacks.
  // Its untrimmed width is then its stored width, 80.
  EXPECT_FALSE(whole->trimmed);
  EXPECT_EQ(whole->untrimmedWidth(), 80);
  const app::sheetFrame* trimmed = table->frame(2);
  ASSERT_NE(trimmed, nullptr);
  EXPECT_TRUE(trimmed->trimmed);
  // Frame 2 is stored 40 by 30, but its untrimmed size comes from the source fields.
  EXPECT_EQ(trimmed->untrimmedWidth(), 50);
  EXPECT_EQ(trimmed->untrimmedHeight(), 45);
  EXPECT_EQ(trimmed->sourceX, 5);
  EXPECT_FALSE(table->getFrameIndex("price").has_value());
  EXPECT_FALSE(table->getFrameIndex("missing").has_value());
}

TEST(FrameTable, MalformedTablesCountAsAbsent) {
  // One change to the good table: value replaces what stands at where, and a null value means that
  // the key is removed.
  struct Case {
    const char* what;
    json::json_pointer where;
    json value;
  };
  const Case cases[] = {
      {"no frame list", json::json_pointer("/sheet/frames"), json::object()},
      {"no sheet size", json::json_pointer("/sheet/sheetContentWidth"), json("wide")},
      {"fractional place", json::json_pointer("/sheet/frames/0/x"), json(1.5)},
      {"negative size", json::json_pointer("/sheet/frames/0/width"), json(-80)},
      {"half the source fields", json::json_pointer("/sheet/frames/1/sourceWidth"), json()},
      {"number past the last frame", json::json_pointer("/frameIndex/Price"), json(3)},
      {"frame number 0", json::json_pointer("/frameIndex/Price"), json(0)},
      {"number as text", json::json_pointer("/frameIndex/Price"), json("2")},
      {"index not an object", json::json_pointer("/frameIndex"), json::array()},
  };
  for (const auto& c : cases) {
    json doc = goodTable();
    // A default json() is null, which serves as the mark for removal. Taking away sourceWidth
    // leaves three of the four source fields, and the whole table is refused for it.
    if (c.value.is_null()) {
      doc.at(c.where.parent_pointer()).erase(c.where.back());
    } else {
      doc[c.where] = c.value;
    }
    EXPECT_FALSE(app::frameTable::fromJson(doc).has_value()) << c.what;
  }
  EXPECT_FALSE(app::frameTable::fromJson(json::array()).has_value());
}

TEST(AtlasModule, FindsTablesByNameAndClassAndReportsMissingOnes) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "atlas_module_test";
  std::filesystem::create_directories(dir / "images");
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // module reads it.
  std::ofstream(dir / "images" / "iconsData800.json") << goodTable().dump();
  std::ofstream(dir / "images" / "iconsData1600.json") << "{ not json";

  app::atlasModule module;
  module.setResourceDir(dir);
  const app::frameTable* icons = module.getTable(app::kIconsAtlas, 800);
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->getFrameIndex("backIcon"), 1);
  EXPECT_EQ(module.getTable("iconsData", 800), icons);  // kept, not read again
  EXPECT_EQ(module.getTable(app::kIconsAtlas, 1600), nullptr);
  // The 1600 file exists but does not parse, the 3200 file was never written; callers see the same
  // null pointer for both.
  EXPECT_EQ(module.getTable(app::kIconsAtlas, 3200), nullptr);
  // The image name is put together from atlas and class alone: no such image exists in this
  // folder.
  EXPECT_EQ(app::atlasModule::imageFile(app::kModelVisualsAtlas, 1600),
            "images/modelVisualsA1600.png");
  std::filesystem::remove_all(dir);
}

}  // namespace
