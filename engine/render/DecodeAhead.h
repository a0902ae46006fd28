#pragma once
// The sharper sheets that pictures growing on screen (a zoom, notch after notch) are about to be
// drawn from, decoded on a thread of their own before the frame that first draws from them.
// Decoded there, a sheet of a few million texels stalls that frame for tens of milliseconds; begun
// a few notches earlier, it is ready by then, or that frame waits only for the rest. A decode no
// frame asks for any more (the pictures went back to a smaller size) is let go once it is done.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

namespace eng {

class DisplayObject;
class ImagePrefetch;

class DecodeAhead {
 public:
  // The share of the magnification at which a picture switches sheets that it must grow past
  // before the next sheet is decoded ahead: 4 to 5 wheel notches of 1.1 before the switch.
  static constexpr float kReach = 1 / 1.5f;

  DecodeAhead();
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The object is drawn at `magnification` in this frame and is drawn from `file` once that
  // reaches `switchAt`. Within reach of it and grown since an earlier frame, the file is decoded
  // ahead; within reach, a decode begun is kept.
  void note(const DisplayObject* object, float magnification, float switchAt,
            const std::filesystem::path& file);
  // The file's picture if it was decoded ahead, waiting for the rest of its decoding (the caller
  // frees it); null for a file not decoded ahead.
  SDL_Surface* take(const std::filesystem::path& file);
  // At the end of a frame: decodes that no object of the frame was within reach of go once they
  // are done, and so do the sizes of objects the frame did not note.
  void endFrame();

  // How many files were decoded ahead.
  long decodesBegun() const { return begun_; }

 private:
  struct Seen {
    float before = 0;  // the largest magnification it was noted at in an earlier frame
    float now = 0;     // and in this frame
    std::uint64_t frame = 0;
  };
  struct Decode {
    std::unique_ptr<ImagePrefetch> decoding;
    std::uint64_t wantedAt = 0;  // the last frame that was within reach of it
  };

  std::unordered_map<const DisplayObject*, Seen> seen_;
  std::map<std::filesystem::path, Decode> decodes_;
  std::uint64_t frame_ = 1;
  long begun_ = 0;
};

}  // namespace eng
