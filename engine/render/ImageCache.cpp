#include "engine/render/ImageCache.h"

#include "engine/base/Log.h"
#include "engine/render/ImagePrefetch.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/Resources.h"

namespace eng {

ImageCache::~ImageCache() {
  for (auto& [file, tex] : textures_) {
    if (tex != nullptr) SDL_DestroyTexture(tex);
  }
}

SDL_Texture* ImageCache::texture(const std::string& file) {
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second;
  SDL_Surface* picture = resources_.takePrefetched(file);
  if (picture == nullptr) picture = decodeImageFile(resources_.path(file));
  SDL_Texture* tex = createPictureTexture(renderer_, picture);
  if (picture != nullptr) SDL_FreeSurface(picture);
  if (tex != nullptr) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  } else {
    logLine("Image not found: " + file);
  }
  textures_.emplace(file, tex);
  return tex;
}

}  // namespace eng
