#pragma once
// Packs the art of one atlas into its sprite sheets at the size classes 800, 1600 and 3200 and
// writes the frame tables beside them.
//
// The layout (assets/atlases.json) fixes each frame's place at class 800 and records the box of
// stored pixels inside the frame's untrimmed picture; every other class is that layout doubled
// or quadrupled. A frame's SVG is drawn once, at class 3200, at the SVG's own size (the
// untrimmed size at 3200). In a trimmed atlas the drawing is cut to its art's bounds, widened to
// whole pixels at class 800, and that box must be the layout's; in the icons the picture is
// stored whole. Art is never cut silently. The smaller classes are exact 2x2 and 4x4 reductions
// of the stored pixels, so stored sizes and positions double exactly between classes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assets/Raster.h"

namespace assets {

inline constexpr int kSizeClasses[] = {800, 1600, 3200};

struct FrameLayout {
  std::string name;
  int x = 0;  // place in the sheet at class 800
  int y = 0;
  // Stored pixels at class 800: offset inside the untrimmed picture and size. Absent for a
  // frame stored whole.
  std::optional<Rect> box;
};

struct AtlasLayout {
  std::string name;    // "icons"
  std::string table;   // frame table base name, "iconsData"
  std::string image;   // image base name, "icons"
  std::string folder;  // SVG folder under the art root
  int sheetWidth = 0;  // at class 800
  int sheetHeight = 0;
  // Trimmed atlases list the source fields on every frame; the others only where the stored
  // pixels differ from the untrimmed picture.
  bool trimmed = false;
  std::vector<FrameLayout> frames;
};

struct Layout {
  int border = 1;  // at class 800, doubled with the class like everything else
  int gap = 2;
  std::vector<AtlasLayout> atlases;
};

std::optional<Layout> parseLayout(const nlohmann::json& doc, std::string& error);
std::optional<Layout> readLayout(const std::filesystem::path& file, std::string& error);
const AtlasLayout* findAtlas(const Layout& layout, const std::string& name);

// Problems of the placement at class 800: frames off the sheet or inside its border, and
// frames closer to each other than the gap. Empty when the placement is sound.
std::vector<std::string> checkPlacement(const Layout& layout, const AtlasLayout& atlas);

// Whole-pixel division with halves rounded up: the untrimmed sizes at 1600 and 800 are those
// at 3200 halved and quartered this way.
int divideHalfUp(int value, int divisor);

// The smallest box at class 800 whose pixels at class 3200 hold the given art bounds.
Rect trimBox800(const Rect& art);

// One frame drawn and trimmed at class 3200, with its untrimmed size at 3200.
struct RenderedFrame {
  std::string name;
  int untrimmedWidth = 0;  // at 3200
  int untrimmedHeight = 0;
  Rect box;  // stored pixels at 3200, inside the untrimmed picture
  Image stored;
};

// Draws a frame's SVG at 3200 and cuts out its stored pixels. A trimmed frame is cut to its art
// (and must match the layout's box when one is given); a frame stored whole is cut to its box or
// its whole picture, and its art must lie inside.
std::optional<RenderedFrame> renderFrame(const FrameLayout& frame, const std::filesystem::path& svg,
                                         bool trimmed, std::string& error);

struct BuiltSheet {
  int sizeClass = 0;
  Image image;
  std::string table;  // the frame table's JSON text: `sheet` and `frameIndex`
};

// The sheet and frame table at one size class from the frames rendered at 3200.
BuiltSheet packSheet(const AtlasLayout& atlas, const std::vector<RenderedFrame>& frames,
                     int sizeClass);

// Renders, checks and writes the three classes of an atlas: images/<image><class>.png and
// images/<table><class>.json under outDir.
bool buildAtlas(const Layout& layout, const AtlasLayout& atlas,
                const std::filesystem::path& artRoot, const std::filesystem::path& outDir,
                std::string& error);

// Writes text beside the target and renames it into place.
bool writeTextFile(const std::filesystem::path& file, const std::string& text, std::string& error);

}  // namespace assets
