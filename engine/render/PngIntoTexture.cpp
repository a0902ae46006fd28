/*
 * The header is read before a texture exists, since its width and height size the texture; the
 * rows then go straight into the pixels the callback is handed.
 */
#include "engine/render/PngIntoTexture.h"

#include "engine/render/FilledTexture.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/PngRows.h"

namespace eng {

SDL_Texture* decodePngIntoTexture(SDL_Renderer* renderer, const std::filesystem::path& file) {
  if (renderer == nullptr || !isSoftwareRenderer(renderer)) return nullptr;
  const std::unique_ptr<PngRows> rows = PngRows::open(file);
  if (!rows) return nullptr;
  return filledStreamingTexture(
      renderer, SDL_PIXELFORMAT_ARGB8888, rows->width(), rows->height(),
      [&rows](void* pixels, int pitch) { return rows->readInto(pixels, pitch); });
}

}  // namespace eng
