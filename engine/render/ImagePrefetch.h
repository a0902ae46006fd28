#pragma once
// Image files decoded on a thread of their own while the app starts (the window opens, the first
// screen is built), so the first frame finds them ready. Decoding needs no video subsystem. The
// drawing thread takes each picture at most once; a file not asked for, or not decoded in time,
// is waited for or decoded as usual.
#include <SDL.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace eng {

class ImagePrefetch {
 public:
  // Starts decoding the files (absolute paths), in order.
  explicit ImagePrefetch(const std::vector<std::filesystem::path>& files);
  ~ImagePrefetch();  // waits for the thread, frees what was not taken
  ImagePrefetch(const ImagePrefetch&) = delete;
  ImagePrefetch& operator=(const ImagePrefetch&) = delete;

  // Once the renderer is made: SDL's software renderer converts pictures straight into its
  // textures, so they stay as decoded; for any other the thread goes on to convert the ones not
  // taken yet into their texture formats (see PictureTexture.h) while the app starts, instead of
  // the drawing thread, and take() then waits for a picture's turn. Until this is called (or
  // without a thread of its own) they stay as decoded.
  void rendererChosen(bool software);

  // The decoded picture of a prefetched file (see decodeImageFile), waiting for it if need be; the
  // caller frees it. Null for a file that was not asked for, was already taken, or cannot be read.
  SDL_Surface* take(const std::filesystem::path& file);
  // Whether every file is dealt with, so that take() waits for none and the end waits for no
  // decoding.
  bool ready();

 private:
  enum class Conversion { undecided, none, toTextureFormats };
  void run();
  void decodeAll();
  void convertUntaken(std::unique_lock<std::mutex>& lock);

  std::vector<std::filesystem::path> files_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::map<std::filesystem::path, SDL_Surface*> decoded_;  // by file, once decoded
  std::size_t finished_ = 0;                               // files dealt with, in order
  Conversion conversion_ = Conversion::undecided;
  std::size_t converted_ = 0;  // files the conversion has dealt with, in order
  // An SDL thread: SDL frees what it keeps per thread (the last error's text) when it ends.
  SDL_Thread* thread_ = nullptr;
};

// Decodes an image file into a surface in the format its loader gives (null when it cannot be
// read); createPictureTexture (PictureTexture.h) makes its texture in the renderer's format.
SDL_Surface* decodeImageFile(const std::filesystem::path& file);

}  // namespace eng
