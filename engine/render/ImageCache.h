#pragma once
// The textures of image files for one SDL renderer: each file is decoded once, when it is
// first drawn.
#include <SDL.h>

#include <string>
#include <unordered_map>

namespace eng {

class Resources;

class ImageCache {
 public:
  ImageCache(SDL_Renderer* renderer, Resources& resources)
      : renderer_(renderer), resources_(resources) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The file's texture, or nullptr when it cannot be read (logged once).
  SDL_Texture* texture(const std::string& file);

 private:
  SDL_Renderer* renderer_;
  Resources& resources_;
  std::unordered_map<std::string, SDL_Texture*> textures_;
};

}  // namespace eng
