#pragma once
// One image file decoded on a thread of its own into the texture it will be drawn from, so that
// the texels exist once. On SDL's software renderer an 8-bit RGBA PNG (an atlas sheet) is read
// row by row straight into a streaming texture made and locked for it here, on the drawing
// thread: a software texture is plain memory that SDL touches only when it is drawn, and until
// it is taken nothing draws it. On other renderers such a PNG is read into one buffer of the
// texture's format, uploaded when it is taken and freed at once. Any other file is decoded whole
// and converted into its texture's format there.
//
// Asked for parts of the file's texels (the frames of a sheet that pictures are about to be drawn
// from), an 8-bit RGBA PNG on the software renderer is read into a texture for each part, and the
// rest of its rows is dropped as it is read: a sheet of which a few frames are drawn sharper then
// holds those frames, not the whole sheet. Parts that cover half the picture or more, or that
// stray outside it, are not worth it: the whole picture is decoded.
//
// Everything but the thread's own work happens on the drawing thread: making it, taking its
// texture, letting it go.
#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

namespace eng {

class PngRows;

// A part of a picture's texels (in its pixels) and the texture that holds it.
struct TexturePiece {
  SDL_Rect part{0, 0, 0, 0};
  SDL_Texture* texture = nullptr;
};

class TextureDecode {
 public:
  // Makes ready to decode the file (an absolute path) for the renderer, which must outlive
  // this: reads its header and makes the texture the rows go into.
  // Given parts, only those of its texels (see above), in the pixels of a picture of `size`: a
  // file of another size is decoded whole.
  TextureDecode(SDL_Renderer* renderer, std::filesystem::path file,
                const std::vector<SDL_Rect>& parts = {}, SDL_Point size = {0, 0});
  // Stops a decoding still under way at its next row, waits for its thread and lets go of
  // whatever it made and was not taken.
  ~TextureDecode();
  TextureDecode(const TextureDecode&) = delete;
  TextureDecode& operator=(const TextureDecode&) = delete;

  // Starts the thread: making the textures and starting the decode that fills them are apart,
  // so that the caller picks the moment (the end of a frame, once it is drawn).
  void start();

  // The file's texture, waiting for the rest of its decoding (decoding it here if it was never
  // started); the caller owns it. Null when the file cannot be read, when it was cancelled, or
  // when it was taken before.
  SDL_Texture* take();
  // Decoded in parts: their textures, waiting as take() does (the caller owns them); empty when
  // it decodes the whole picture (take() has it) or cannot read the file.
  std::vector<TexturePiece> takeParts();
  bool inParts() const { return !parts_.empty(); }
  // Whether letting it go waits for nothing: its thread was never started, or has finished (then
  // take() waits for nothing either).
  bool ready() const { return thread_ == nullptr || finished_.load(std::memory_order_acquire); }
  // No frame wants it any more: the decoding stops at its next row, and take() gives null.
  void cancel() { stop_.store(true, std::memory_order_relaxed); }

 private:
  void run();
  // Waits for the thread, once.
  void join();
  // Unlocks and lets go of the parts' textures.
  void dropParts();

  SDL_Renderer* renderer_;
  std::filesystem::path file_;
  std::unique_ptr<PngRows> rows_;   // an 8-bit RGBA PNG's reader, its header read
  SDL_Texture* texture_ = nullptr;  // locked for the rows, on the software renderer
  void* pixels_ = nullptr;
  int pitch_ = 0;
  struct LockedPart {
    TexturePiece piece;
    void* pixels = nullptr;
    int pitch = 0;
  };
  std::vector<LockedPart> parts_;   // the parts' textures, locked for their rows
  SDL_Surface* picture_ = nullptr;  // decoded by the thread, in its texture's format
  bool readWhole_ = false;          // the thread read every row into texture_ or the parts
  bool started_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  // An SDL thread: SDL frees what it keeps per thread (the last error's text) when it ends.
  SDL_Thread* thread_ = nullptr;
};

}  // namespace eng
