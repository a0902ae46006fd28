/*
 * Pairs a frame table with the engine's image sheet. The table is looked up first, then its frames
 * go to the sheet in unchanged order, so a number found by name in the table selects the same
 * frame in the sheet.
 */
#include "app/atlas/atlasSheet.h"

namespace app {

eng::SheetDescription toSheetDescription(const sheetDescription& sheet) {
  eng::SheetDescription out;
  out.sheetContentWidth = sheet.sheetContentWidth;
  out.sheetContentHeight = sheet.sheetContentHeight;
  out.frames.reserve(sheet.frames.size());
  for (const sheetFrame& f : sheet.frames) {
    out.frames.push_back({f.x, f.y, f.width, f.height, f.trimmed, f.sourceX, f.sourceY,
                          f.sourceWidth, f.sourceHeight});
  }
  return out;
}

int atlasSheet::frameNumber(std::string_view name) const {
  if (table == nullptr) return 0;
  return table->getFrameIndex(name).value_or(0);
}

atlasSheet openAtlasSheet(const atlasName& atlasToOpen, int sizeClass) {
  const frameTable* table = atlas.getTable(atlasToOpen, sizeClass);
  // No sheet is created without a table; frameNumber on the empty result then answers 0.
  if (table == nullptr) return {};
  return {eng::ImageSheet::create(atlasModule::imageFile(atlasToOpen, sizeClass),
                                  toSheetDescription(table->getSheet())),
          table};
}

}  // namespace app
