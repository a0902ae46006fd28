#pragma once
// A PNG of 8-bit RGBA (every atlas sheet) read row by row straight into the software
// renderer's texture. Decoded whole first, a picture lives twice for a moment: once as the
// decoded surface and once converted into its texture, which for a dense sheet is some 7 MiB
// more at the moment it is first drawn. Read this way the texture is the only copy, and its
// texels are the same as those of the decoded and converted picture (ARGB8888, alpha as stored).
#include <SDL.h>

#include <filesystem>

namespace eng {

// The file's texture, or null when it is not such a PNG, the renderer is not the software one
// or the file cannot be read: then decode it whole.
SDL_Texture* decodePngIntoTexture(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace eng
