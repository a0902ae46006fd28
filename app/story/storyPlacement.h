#pragma once
// Where the story's text blocks stand and where its camera looks, scene by scene, so that no
// text block lies over the picture, title or value label the scene talks about, at any
// screen size. Kept apart from the sequence's texts and steps: a scene named here takes
// these numbers in place of the heights, widths and focus arguments its row was written with.
#include <optional>
#include <string>
#include <vector>

#include "app/story/storyRow.h"

namespace app {

// A text block (1 or 2) of a scene: its centre height (share of H) and wrapping width (share
// of W).
struct storyTextPlacement {
  std::string scene;
  std::size_t block = 1;
  float height = 0.5f;
  std::optional<float> width{};
};

// The camera of a scene that focuses on a diagram element: zoom and offsets as
// focusOnObject takes them (the element stays the same).
struct storyFocusPlacement {
  std::string scene;
  float zoom = 1;
  float dx = 0;
  float dy = 0;
};

const std::vector<storyTextPlacement>& storyTextPlacements();
const std::vector<storyFocusPlacement>& storyFocusPlacements();

// Puts the placements into the rows they name.
void applyStoryPlacements(std::vector<storyRow>& rows);

}  // namespace app
