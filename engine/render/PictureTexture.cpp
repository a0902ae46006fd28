#include "engine/render/PictureTexture.h"

#include "engine/render/FilledTexture.h"

namespace eng {

bool isSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

namespace {

// A software texture is a surface of SDL's own that a lock hands out as it is: the decoded
// pixels are converted straight into it, where a converted copy of the picture would be one
// more buffer of the picture's size to fill and free (tens of megabytes for the large paper,
// and their page faults, before the first frame). Pixels with a palette or a colour key take
// SDL's general conversion, which turns the key into alpha.
SDL_Texture* convertedIntoTexture(SDL_Renderer* renderer, SDL_Surface* picture, Uint32 format) {
  if (SDL_ISPIXELFORMAT_INDEXED(picture->format->format) || SDL_HasColorKey(picture) ||
      !isSoftwareRenderer(renderer)) {
    return nullptr;
  }
  return filledStreamingTexture(
      renderer, format, picture->w, picture->h, [picture, format](void* pixels, int pitch) {
        return SDL_ConvertPixels(picture->w, picture->h, picture->format->format, picture->pixels,
                                 picture->pitch, format, pixels, pitch) == 0;
      });
}

}  // namespace

Uint32 pictureTextureFormat(const SDL_Surface* picture) {
  return picture->format->Amask != 0 || SDL_ISPIXELFORMAT_INDEXED(picture->format->format)
             ? SDL_PIXELFORMAT_ARGB8888
             : SDL_PIXELFORMAT_RGB888;
}

SDL_Texture* createPictureTexture(SDL_Renderer* renderer, SDL_Surface* picture) {
  if (renderer == nullptr || picture == nullptr) return nullptr;
  const Uint32 format = pictureTextureFormat(picture);
  // On the software renderer also a picture already in its format: its rows are copied into a
  // streaming texture, whose texels can be read in place (see ScaledBlend.h).
  if (SDL_Texture* texture = convertedIntoTexture(renderer, picture, format)) return texture;
  if (picture->format->format == format) return SDL_CreateTextureFromSurface(renderer, picture);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture, format, 0);
  if (converted == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
  SDL_FreeSurface(converted);
  return texture;
}

}  // namespace eng
