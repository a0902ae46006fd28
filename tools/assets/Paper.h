#pragma once
// The paper background, drawn in layers: its smooth layers (the tone and the clouds, whose
// features span hundreds of pixels) at a quarter of the size and enlarged, its fine grain at
// full size over them. The clouds' noise filter costs as much per pixel as the grain's, so this
// draws the paper in about a third of the time of a full-size render, and the enlarged layers
// differ from a full-size render by less than a colour step.
#include <filesystem>
#include <optional>
#include <string>

#include "tools/assets/Raster.h"

namespace assets {

// The elements of the paper SVG drawn at a reduced size, bottom to top, and the one drawn on
// top of them at full size.
inline constexpr const char* kPaperSmoothLayers[] = {"#paperTone", "#paperClouds"};
inline constexpr const char* kPaperGrainLayer = "#paperGrain";
inline constexpr int kPaperSmoothReduction = 4;

// Draws the paper SVG at width x height (each divisible by kPaperSmoothReduction). An SVG
// without the layers' ids is drawn whole at full size. Empty with a message when the file
// cannot be read or drawn.
std::optional<Image> renderPaper(const std::filesystem::path& svg, int width, int height,
                                 std::string& error);

}  // namespace assets
