/*
 * Redirects drawing into a kept texture between bind() and show(), then copies that texture to the
 * target that was set before. The caller draws between the two calls, and show() relies on a
 * bind() that returned true, since a failed one leaves no texture. The texture lasts from frame to
 * frame until the size changes.
 */
#include "engine/render/FrameTexture.h"

namespace eng {

bool FrameTexture::supported(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
         (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

void FrameTexture::drop() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  width_ = height_ = 0;
}

bool FrameTexture::bind(SDL_Renderer* renderer, int w, int h, bool& fresh) {
  fresh = false;
  if (texture_ != nullptr && (w != width_ || h != height_)) drop();
  if (texture_ == nullptr) {
    texture_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (texture_ == nullptr) return false;
    // Copied pixel for pixel, so no filtering may blend neighbours.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    width_ = w;
    height_ = h;
    fresh = true;
  }
  previous_ = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, texture_) != 0) {
    drop();
    return false;
  }
  return true;
}

void FrameTexture::show(SDL_Renderer* renderer, const std::vector<SDL_Rect>* parts) {
  // The target is switched first so that the clip cleared next is the output's; a clip left there
  // would cut the copy.
  SDL_SetRenderTarget(renderer, previous_);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetTextureColorMod(texture_, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture_, 255);
  if (parts == nullptr) {
    SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
    return;
  }
  // Source and destination are the same rectangle, so each part lands unscaled where it was drawn.
  for (const SDL_Rect& part : *parts) SDL_RenderCopy(renderer, texture_, &part, &part);
}

}  // namespace eng
