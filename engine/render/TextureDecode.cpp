/*
 * Decodes an image file into locked streaming textures or into a surface that becomes a texture
 * when taken. The constructor picks the route: parts, one whole texture, or a surface, and run()
 * follows whichever of parts_, texture_ and rows_ is set. The thread and the drawing thread share
 * these members without a lock, so take(), takeParts() and the destructor join the thread before
 * touching them.
 */
#include "engine/render/TextureDecode.h"

#include <SDL_image.h>

#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/render/ImagePrefetch.h"
#include "engine/render/PictureTexture.h"
#include "engine/render/PngRows.h"

namespace eng {

namespace {

// Whether the parts lie within a picture of w x h texels and cover less than half of it.
bool worthDecodingApart(const std::vector<SDL_Rect>& parts, int w, int h) {
  // Overlapping parts count twice. In a 100 x 100 picture, parts of 50 x 50 and 50 x 49 cover 4950
  // texels and pass (9900 < 10000); two of 50 x 50 make exactly half and do not.
  long area = 0;
  for (const SDL_Rect& part : parts) {
    if (part.w <= 0 || part.h <= 0 || part.x < 0 || part.y < 0 || part.x + part.w > w ||
        part.y + part.h > h) {
      return false;
    }
    area += static_cast<long>(part.w) * part.h;
  }
  return !parts.empty() && 2 * area < static_cast<long>(w) * h;
}

}  // namespace

TextureDecode::TextureDecode(SDL_Renderer* renderer, std::filesystem::path file,
                             const std::vector<SDL_Rect>& parts, SDL_Point size)
    : renderer_(renderer), file_(std::move(file)), rows_(PngRows::open(file_)) {
  // rows_ is null for a file that PngRows does not take; such a file goes through decodeImageFile
  // in run().
  const bool software = rows_ && renderer_ != nullptr && isSoftwareRenderer(renderer_);
  if (software && size.x == rows_->width() && size.y == rows_->height() &&
      worthDecodingApart(parts, rows_->width(), rows_->height())) {
    for (const SDL_Rect& part : parts) {
      LockedPart locked{{part, SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, part.w, part.h)}};
      if (locked.piece.texture == nullptr) break;
      if (SDL_LockTexture(locked.piece.texture, nullptr, &locked.pixels, &locked.pitch) != 0) {
        // Not yet in parts_, so dropParts() would miss it.
        SDL_DestroyTexture(locked.piece.texture);
        break;
      }
      parts_.push_back(locked);
    }
    if (parts_.size() != parts.size()) dropParts();  // not all could be made: the whole, then
  }
  if (software && parts_.empty()) {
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
  // Set before the decoding, so that the start() in take() does not decode a second time when no
  // thread could be made.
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
  // The order matters: the thread writes into the locked pixels, so it must have ended before they
  // are unlocked and destroyed.
  cancel();
  join();  // a decoding never started has nothing to wait for
  if (texture_ != nullptr) {
    SDL_UnlockTexture(texture_);
    SDL_DestroyTexture(texture_);
  }
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  dropParts();
}

void TextureDecode::dropParts() {
  for (LockedPart& locked : parts_) {
    SDL_UnlockTexture(locked.piece.texture);
    SDL_DestroyTexture(locked.piece.texture);
  }
  parts_.clear();
}

void TextureDecode::run() {
  if (!parts_.empty()) {
    readWhole_ = rows_->readEach(
        [this](int y, const unsigned char* texels) {
          // A row may cross several parts and is copied into each. For a part at x 10, y 20, 30
          // wide, row 22 goes to the texture's row 2: 120 bytes, from byte 40 of the row.
          for (const LockedPart& locked : parts_) {
            const SDL_Rect& part = locked.piece.part;
            if (y < part.y || y >= part.y + part.h) continue;
            std::memcpy(static_cast<unsigned char*>(locked.pixels) +
                            static_cast<std::ptrdiff_t>(y - part.y) * locked.pitch,
                        texels + static_cast<std::ptrdiff_t>(part.x) * 4,
                        static_cast<std::size_t>(part.w) * 4);
          }
        },
        &stop_);
  } else if (texture_ != nullptr) {
    readWhole_ = rows_->readInto(pixels_, pitch_, &stop_);
  } else if (rows_) {
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, rows_->width(), rows_->height(), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    // A picture read in part is dropped, so take() finds none and gives null.
    if (picture_ != nullptr && !rows_->readInto(picture_->pixels, picture_->pitch, &stop_)) {
      SDL_FreeSurface(picture_);
      picture_ = nullptr;
    }
  } else {
    picture_ = decodeImageFile(file_);
    if (picture_ != nullptr && picture_->format->format != pictureTextureFormat(picture_) &&
        !stop_.load(std::memory_order_relaxed)) {
      // If the conversion fails, the picture stays in the format it was decoded in.
      if (SDL_Surface* converted =
              SDL_ConvertSurfaceFormat(picture_, pictureTextureFormat(picture_), 0)) {
        SDL_FreeSurface(picture_);
        picture_ = converted;
      }
    }
  }
  rows_.reset();  // the file and libpng's buffers go as soon as the rows are in
  // The release pairs with the acquire in ready(), so it comes last, after all the thread's other
  // writes.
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
    // Cleared so that a second take() gives null and the destructor does not destroy the caller's
    // texture.
    texture_ = nullptr;
  } else if (picture_ != nullptr) {
    if (!stop_.load(std::memory_order_relaxed)) texture = createPictureTexture(renderer_, picture_);
    SDL_FreeSurface(picture_);
    picture_ = nullptr;
  }
  return texture;
}

std::vector<TexturePiece> TextureDecode::takeParts() {
  if (parts_.empty()) return {};
  start();
  join();
  std::vector<TexturePiece> pieces;
  if (readWhole_ && !stop_.load(std::memory_order_relaxed)) {
    for (LockedPart& locked : parts_) {
      SDL_UnlockTexture(locked.piece.texture);
      pieces.push_back(locked.piece);
    }
    // The caller owns the textures now; emptying the list leaves nothing for dropParts() below,
    // which otherwise destroys the parts of a failed or cancelled decoding.
    parts_.clear();
  }
  dropParts();
  return pieces;
}

}  // namespace eng
