/*
 * Decodes a list of files on a worker thread and hands each surface over once. finished_ and
 * converted_ count along the order of files_, so a file is ready once the count passes its
 * position. mutex_ guards the counts, the map and the conversion choice, and done_ announces their
 * changes. After decoding, the worker waits until rendererChosen() or the destructor settles
 * whether it converts, then ends.
 */
#include "engine/render/ImagePrefetch.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/render/PictureTexture.h"

namespace eng {

SDL_Surface* decodeImageFile(const std::filesystem::path& file) {
  return IMG_Load(file.string().c_str());
}

ImagePrefetch::ImagePrefetch(const std::vector<std::filesystem::path>& files) {
  for (const std::filesystem::path& file : files) {
    // A file listed twice would be decoded twice, and the second surface would replace the first
    // in the map without freeing it.
    if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
  }
  // The loaders' one-time set-up is not thread-safe: done here, before the thread starts.
  IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
  // Started once files_ is complete; the list does not change afterwards, so it is read without
  // the lock.
  thread_ = SDL_CreateThread(
      [](void* self) {
        static_cast<ImagePrefetch*>(self)->run();
        return 0;
      },
      "image prefetch", this);
  // Not run(), which would wait here for a choice that only comes after construction.
  if (thread_ == nullptr) decodeAll();  // no thread to be had: decode here, before anything waits
}

ImagePrefetch::~ImagePrefetch() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A worker still waiting for the choice would otherwise never end, and the wait below would
    // not return.
    if (conversion_ == Conversion::undecided) conversion_ = Conversion::none;
  }
  done_.notify_all();
  if (thread_ != nullptr) SDL_WaitThread(thread_, nullptr);
  for (auto& [file, surface] : decoded_) {
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
}

void ImagePrefetch::run() {
  decodeAll();
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return conversion_ != Conversion::undecided; });
  if (conversion_ == Conversion::toTextureFormats) convertUntaken(lock);
}

void ImagePrefetch::decodeAll() {
  for (const std::filesystem::path& file : files_) {
    // Decoded outside the lock, so that take() can meanwhile hand over earlier files. A null
    // result is counted too, which frees whoever waits for it.
    SDL_Surface* surface = decodeImageFile(file);
    const std::lock_guard<std::mutex> lock(mutex_);
    decoded_[file] = surface;
    ++finished_;
    done_.notify_all();
  }
}

// Expects the lock held and returns with it held.
void ImagePrefetch::convertUntaken(std::unique_lock<std::mutex>& lock) {
  for (const std::filesystem::path& file : files_) {
    auto it = decoded_.find(file);
    SDL_Surface* picture = it != decoded_.end() ? it->second : nullptr;
    if (picture != nullptr && picture->format->format != pictureTextureFormat(picture)) {
      // The picture stays in place while unlocked, since take() waits until converted_ has passed
      // it.
      lock.unlock();
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture, pictureTextureFormat(picture), 0);
      lock.lock();
      // If the conversion fails, the picture stays as decoded and still counts as dealt with.
      if (converted != nullptr) {
        SDL_FreeSurface(picture);
        decoded_[file] = converted;
      }
    }
    ++converted_;
    done_.notify_all();
  }
}

void ImagePrefetch::rendererChosen(bool software) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The first choice stands; later calls change nothing.
    if (conversion_ != Conversion::undecided) return;
    // Without a thread of its own nothing would convert them: the renderer does.
    conversion_ = software || thread_ == nullptr ? Conversion::none : Conversion::toTextureFormats;
  }
  done_.notify_all();
}

SDL_Surface* ImagePrefetch::take(const std::filesystem::path& file) {
  auto wanted = std::find(files_.begin(), files_.end(), file);
  if (wanted == files_.end()) return nullptr;
  const auto position = static_cast<std::size_t>(wanted - files_.begin());
  std::unique_lock<std::mutex> lock(mutex_);
  // Once asked to convert, a picture is taken converted.
  done_.wait(lock, [&] {
    // The third file has position 2, so it is ready when finished_ reaches 3.
    return finished_ > position &&
           (conversion_ != Conversion::toTextureFormats || converted_ > position);
  });
  auto it = decoded_.find(file);
  if (it == decoded_.end()) return nullptr;
  SDL_Surface* surface = it->second;
  it->second = nullptr;  // taken: a second call gets nothing
  return surface;
}

bool ImagePrefetch::ready() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return finished_ == files_.size() &&
         (conversion_ != Conversion::toTextureFormats || converted_ == files_.size());
}

}  // namespace eng
