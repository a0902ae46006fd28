#pragma once
// The engine's image sheet for an atlas at a size class: the atlas image with the sheet
// description of its frame table. Kept apart from frameTable.h so that the tables stay usable
// without the display engine.
#include <memory>

#include "app/atlas/frameTable.h"
#include "engine/display/ImageSheet.h"

namespace app {

eng::SheetDescription toSheetDescription(const sheetDescription& sheet);

struct atlasSheet {
  std::shared_ptr<eng::ImageSheet> sheet;  // image file relative to the resource folder
  const frameTable* table = nullptr;
  // The frame number for a name, 0 (draws nothing) when the atlas has no such frame.
  int frameNumber(std::string_view name) const;
};

// Both empty when the frame table is missing or malformed.
atlasSheet openAtlasSheet(const atlasName& atlas, int sizeClass);

}  // namespace app
