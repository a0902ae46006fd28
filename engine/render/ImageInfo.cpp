/*
 * Gives an image's pixel size by decoding the whole file once, and remembers each answer by
 * resolved path, failures included, so that a later call neither reads nor logs again.
 */
#include "engine/render/ImageInfo.h"

#include <SDL_image.h>

#include <map>

#include "engine/base/Log.h"
#include "engine/render/Resources.h"

namespace eng {

std::optional<ImageSize> imageFileSize(const std::string& file) {
  static std::map<std::string, std::optional<ImageSize>> known;
  const std::string path = resourcePath(file).string();
  auto it = known.find(path);
  if (it != known.end()) return it->second;
  std::optional<ImageSize> size;
  if (SDL_Surface* s = IMG_Load(path.c_str())) {
    size = ImageSize{s->w, s->h};
    SDL_FreeSurface(s);
  } else {
    logLine("Image not found: " + file);
  }
  known.emplace(path, size);
  return size;
}

}  // namespace eng
