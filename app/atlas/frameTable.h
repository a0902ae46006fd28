#pragma once
// Frame tables of the sprite-sheet atlases: where each named frame lies in an atlas image.
//
// A table is read from images/<table name><size class>.json in the resource folder (for
// example images/iconsData800.json beside images/icons800.png). Frames are numbered from 1 in
// list order; `frameIndex` maps a frame name to its number. A trimmed frame stores only part
// of its picture: the picture is sourceWidth x sourceHeight and the stored pixels sit at
// (sourceX, sourceY) inside it. Drawing always uses the untrimmed size.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/ImageSheet.h"

namespace app {

// A table's frames are the engine's image-sheet frames: one frame type for the tables and for
// drawing.
using sheetFrame = eng::SheetFrame;
using sheetDescription = eng::SheetDescription;

class frameTable {
 public:
  // A table from its JSON document; empty when the document is not a well-formed frame table
  // (a frame without whole, non-negative x, y, width and height, partial source fields, a
  // number in `frameIndex` that names no frame).
  static std::optional<frameTable> fromJson(const nlohmann::json& doc);
  // Empty when the file is missing, unreadable or malformed.
  static std::optional<frameTable> load(const std::filesystem::path& file);

  const sheetDescription& getSheet() const { return sheet_; }
  // The frame's number (from 1), or nothing when the table has no frame of that name. Names
  // match exactly, case included.
  std::optional<int> getFrameIndex(std::string_view name) const;
  // The frame of that number, or nullptr when out of range.
  const sheetFrame* frame(int number) const;
  const std::map<std::string, int, std::less<>>& frameIndex() const { return index_; }

 private:
  sheetDescription sheet_;
  std::map<std::string, int, std::less<>> index_;
};

// The three atlases: table base name and image base name, both completed by the size class.
struct atlasName {
  const char* table;  // "iconsData" -> images/iconsData800.json
  const char* image;  // "images/icons" -> images/icons800.png
};
inline constexpr atlasName kIconsAtlas{"iconsData", "images/icons"};
inline constexpr atlasName kModelVisualsAtlas{"modelVisualsDataA", "images/modelVisualsA"};
inline constexpr atlasName kModelArrowsAtlas{"modelArrowsData", "images/modelArrows"};

// Finds and keeps the frame tables of the resource folder. The app context holds the app's one
// instance; frames are looked up through it (appContext::frameImage).
class atlasModule {
 public:
  // Where the tables are read from. Forgets the tables read from an earlier folder, so table
  // pointers handed out before no longer hold; set it once at start-up (tests set their own).
  void setResourceDir(std::filesystem::path dir);
  const std::filesystem::path& resourceDir() const { return resourceDir_; }

  // The table "<name><size class>" (iconsData + 800 gives iconsData800), read on first use
  // and kept; nullptr when it is missing or malformed (asked again, it is looked for again).
  const frameTable* getTable(std::string_view tableName, int sizeClass);
  const frameTable* getTable(const atlasName& atlas, int sizeClass) {
    return getTable(atlas.table, sizeClass);
  }
  // "images/icons" + 800 + ".png", relative to the resource folder.
  static std::string imageFile(const atlasName& atlas, int sizeClass);

 private:
  std::filesystem::path resourceDir_;
  std::map<std::string, std::unique_ptr<frameTable>, std::less<>> tables_;
};

}  // namespace app
