#pragma once
// Pixel size of an image file, read once per file and remembered (SDL-free header so the
// display tree can size images as they are made).
#include <optional>
#include <string>

namespace eng {

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size of the image at resourcePath(file); empty when it cannot be read (logged once).
std::optional<ImageSize> imageFileSize(const std::string& file);

}  // namespace eng
