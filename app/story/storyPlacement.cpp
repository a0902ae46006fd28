/*
 * Holds two tables of tuned numbers and writes them over the story rows passed in.
 * applyStoryPlacements matches entries to rows by scene name, first for text blocks and then for
 * camera steps, and skips an entry that finds no target. Rows without an entry keep the numbers
 * they came with, so a wrong name in a table shows up as an unchanged scene and not as an error.
 */
#include "app/story/storyPlacement.h"

namespace app {

// An entry without .block means block 1, and one without .width leaves the row's own wrapping
// width in place. The table is built on the first call and the same one is returned after that.
const std::vector<storyTextPlacement>& storyTextPlacements() {
  // Tuned at 540x960, 1080x1920 and 1536x2048 against the diagram as each scene frames it.
  static const std::vector<storyTextPlacement> placements{
      {.scene = "scene2", .height = 0.135f},
      {.scene = "scene3", .height = 0.15f},
      {.scene = "scene3", .block = 2, .height = 0.89f},
      {.scene = "scene3b", .height = 0.15f},
      {.scene = "scene3b", .block = 2, .height = 0.9f},
      {.scene = "scene5", .height = 0.135f},
      {.scene = "scene6", .height = 0.145f},
      {.scene = "scene9", .height = 0.16f},
      {.scene = "scene10", .height = 0.135f, .width = 0.9f},
      {.scene = "scene11", .height = 0.135f},
      {.scene = "scene13", .height = 0.135f},
      {.scene = "scene15", .height = 0.18f},
      {.scene = "scene16", .height = 0.135f},
      {.scene = "scene17", .height = 0.215f},
      {.scene = "scene18", .height = 0.135f},
      {.scene = "scene19", .height = 0.13f, .width = 0.9f},
      {.scene = "scene19", .block = 2, .height = 0.208f},
      {.scene = "scene21", .height = 0.15f},
      {.scene = "scene22", .height = 0.19f},
  };
  return placements;
}

const std::vector<storyFocusPlacement>& storyFocusPlacements() {
  static const std::vector<storyFocusPlacement> placements{
      {.scene = "scene2", .zoom = 2, .dx = 0, .dy = 0.05f},
      {.scene = "scene3", .zoom = 1.35f, .dx = 0.15f, .dy = 0.025f},
      {.scene = "scene3b", .zoom = 1.35f, .dx = 0.15f, .dy = 0.025f},
      {.scene = "scene5", .zoom = 1.7f, .dx = -0.025f, .dy = -0.2f},
      {.scene = "scene6", .zoom = 1.02f, .dx = -0.125f, .dy = 0.175f},
      {.scene = "scene14", .zoom = 1.02f, .dx = 0.075f, .dy = 0.25f},
      {.scene = "scene15", .zoom = 1.02f, .dx = 0.075f, .dy = 0.25f},
  };
  return placements;
}

void applyStoryPlacements(std::vector<storyRow>& rows) {
  // Gives the first row of that name. The pointer goes into the caller's vector and stays good
  // here because no row is added or removed meanwhile.
  auto rowNamed = [&](const std::string& name) -> storyRow* {
    for (storyRow& row : rows) {
      if (row.name == name) return &row;
    }
    return nullptr;
  };
  for (const storyTextPlacement& p : storyTextPlacements()) {
    storyRow* row = rowNamed(p.scene);
    // Blocks count from 1. Zero is refused before the subtraction below, which would wrap round as
    // an unsigned number, and block 2 of a row with one text is skipped as 2 > 1.
    if (row == nullptr || p.block == 0 || p.block > row->texts.size()) continue;
    storyText& text = row->texts[p.block - 1];
    text.height = p.height;
    if (p.width) text.width = *p.width;
  }
  for (const storyFocusPlacement& p : storyFocusPlacements()) {
    storyRow* row = rowNamed(p.scene);
    if (row == nullptr) continue;
    // Every focusOnObject step in did takes the same three numbers, while its target and duration
    // stay as written. Steps in will and hideWill are not touched.
    for (storyStep& step : row->did) {
      if (step.op != storyOp::focusOnObject) continue;
      step.zoom = p.zoom;
      step.dx = p.dx;
      step.dy = p.dy;
    }
  }
}

}  // namespace app
