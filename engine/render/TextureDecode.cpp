#include "engine/render/TextureDecode.h"

#include <SDL_image.h>

#include <utility>

#include "engine/render/ImagePrefetch.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/PngRows.h"

namespace eng {

TextureDecode::TextureDecode(SDL_Renderer* renderer, std::filesystem::path file)
    : renderer_(renderer), file_(std::move(file)), rows_(PngRows::open(file_)) {
  if (rows_ && renderer_ != nullptr && isSoftwareRenderer(renderer_)) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 rows_->width(), rows_->height());
    if (texture_ != nullptr && SDL_LockTexture(texture_, nullptr, &pixels_, &pitch_) != 0) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
  }
  // The loaders' one-time set-up is not thread-safe: done here, before the thread starts.
  if (!rows_) IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
}

void TextureDecode::start() {
  if (started_) return;
  started_ = true;
  thread_ = SDL_CreateThread(
      [](void* self) {
        static_cast<TextureDecode*>(self)->run();
        return 0;
      },
      "texture decode", this);
  if (thread_ == nullptr) run();  // no thread to be had: decoded here and now
}

TextureDecode::~TextureDecode() {
  cancel();
  join();  // a decoding never started has nothing to wait for
  if (texture_ != nullptr) {
    SDL_UnlockTexture(texture_);
    SDL_DestroyTexture(texture_);
  }
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
}

void TextureDecode::run() {
  if (texture_ != nullptr) {
    readWhole_ = rows_->readInto(pixels_, pitch_, &stop_);
  } else if (rows_) {
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, rows_->width(), rows_->height(), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (picture_ != nullptr && !rows_->readInto(picture_->pixels, picture_->pitch, &stop_)) {
      SDL_FreeSurface(picture_);
      picture_ = nullptr;
    }
  } else {
    picture_ = decodeImageFile(file_);
    if (picture_ != nullptr && picture_->format->format != pictureTextureFormat(picture_) &&
        !stop_.load(std::memory_order_relaxed)) {
      if (SDL_Surface* converted =
              SDL_ConvertSurfaceFormat(picture_, pictureTextureFormat(picture_), 0)) {
        SDL_FreeSurface(picture_);
        picture_ = converted;
      }
    }
  }
  rows_.reset();  // the file and libpng's buffers go as soon as the rows are in
  finished_.store(true, std::memory_order_release);
}

void TextureDecode::join() {
  if (thread_ == nullptr) return;
  SDL_WaitThread(thread_, nullptr);
  thread_ = nullptr;
}

SDL_Texture* TextureDecode::take() {
  start();
  join();
  SDL_Texture* texture = nullptr;
  if (texture_ != nullptr) {
    SDL_UnlockTexture(texture_);
    if (readWhole_ && !stop_.load(std::memory_order_relaxed)) {
      texture = texture_;
    } else {
      SDL_DestroyTexture(texture_);
    }
    texture_ = nullptr;
  } else if (picture_ != nullptr) {
    if (!stop_.load(std::memory_order_relaxed)) texture = createPictureTexture(renderer_, picture_);
    SDL_FreeSurface(picture_);
    picture_ = nullptr;
  }
  return texture;
}

}  // namespace eng
