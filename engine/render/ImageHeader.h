#pragma once
// The pixel size of an image file read from its header, without decoding the pixels: PNG (the
// IHDR chunk) and JPEG (the first start-of-frame segment). Other formats, and files whose
// header does not read, give nothing here; the caller may then decode them.
#include <filesystem>
#include <optional>

#include "engine/display/Measurer.h"

namespace eng {

std::optional<ImageSize> readImageHeaderSize(const std::filesystem::path& file);

}  // namespace eng
