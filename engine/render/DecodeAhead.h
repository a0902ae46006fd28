#pragma once
// The sharper sheets that pictures growing on screen (a zoom, notch after notch) are about to be
// drawn from, decoded on a thread of their own before the frame that first draws from them.
// Decoded there, a sheet of a few million texels stalls that frame for tens of milliseconds; begun
// a few notches earlier, it is ready by then, or that frame waits only for the rest. The texels
// are decoded into the texture itself (see TextureDecode.h), so the sheet is held once.
//
// Of a sheet whose pictures draw only a few of its frames (the diagram's arrows), only the frames
// drawn in the frame its decode begins are decoded, each into a texture of its own (see
// TextureDecode.h); a frame drawn later that none of them holds is decoded ahead in turn as its
// picture nears the switch.
//
// A decode no frame asks for any more (the pictures went back to a smaller size) stops and goes.
// So does one whose pictures stopped growing towards it for a while (a zoom that rests within
// reach of the switch, a story scene whose picture ends its growth there): such a sheet would be
// held, unused, for as long as they rest. If they grow again, it is decoded ahead again.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/TextureDecode.h"

namespace eng {

class DisplayObject;

class DecodeAhead {
 public:
  // The share of the magnification at which a picture switches sheets that it must grow past
  // before the next sheet is decoded ahead: 4 to 5 wheel notches of 1.1 before the switch.
  static constexpr float kReach = 1 / 1.5f;
  // Frames in which none of a decode's pictures grew, after which it goes: a second at 60 frames
  // a second, far more than the frames between two notches of a slowly turned wheel.
  static constexpr std::uint64_t kRestFrames = 60;

  // The textures are the renderer's; it must outlive this.
  explicit DecodeAhead(SDL_Renderer* renderer);
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The object is drawn at `magnification` in this frame and is drawn from `file` once that
  // reaches `switchAt`. Within reach of it and grown since an earlier frame, the file is decoded
  // ahead; within reach, a decode begun is kept while the object keeps growing now and then.
  // `part` is the object's frame in the file's pixels, `sheetSize` the size the file must have
  // for that to hold (0 x 0 when unknown: the file is decoded whole).
  void note(const DisplayObject* object, float magnification, float switchAt,
            const std::filesystem::path& file, const SDL_Rect& part, SDL_Point sheetSize);
  // What the decode that holds the part decoded ahead of the file, waiting for the rest of its
  // decoding (the caller owns the textures): the whole picture, or the parts it was asked for.
  // Nothing for a part not decoded ahead, or a file that could not be read.
  struct Taken {
    SDL_Texture* whole = nullptr;
    std::vector<TexturePiece> parts;
  };
  Taken take(const std::filesystem::path& file, const SDL_Rect& part);
  // The file's whole picture, if a decode ahead decodes it whole (as take()); null if none does.
  SDL_Texture* takeWhole(const std::filesystem::path& file);
  // At the end of a frame: decodes begun in it make their textures and start; decodes that no
  // object of the frame was within reach of, or that no object grew towards for kRestFrames, stop
  // and go, and so do the sizes of objects the frame did not note.
  void endFrame();
  // Whether any decode is held, and letting them all go now: once frames have stopped for a
  // while, endFrame would not.
  bool holdsDecodes() const { return !files_.empty() || !leaving_.empty(); }
  void letGo();

  // How many files were decoded ahead.
  long decodesBegun() const { return begun_; }

 private:
  struct Seen {
    float before = 0;  // the largest magnification it was noted at in an earlier frame
    float now = 0;     // and in this frame
    std::uint64_t frame = 0;
  };
  struct Decode {
    std::unique_ptr<TextureDecode> decoding;
    std::vector<SDL_Rect> parts;  // asked for; all of them, when it decodes the whole
    bool covers(const SDL_Rect& part) const;
  };
  struct File {
    std::vector<Decode> decodes;
    std::vector<SDL_Rect> missing;  // parts to decode ahead from the frame's end on
    SDL_Point sheetSize{0, 0};
    std::uint64_t wantedAt = 0;  // the last frame that was within reach of it
    std::uint64_t grewAt = 0;    // the last frame in which one of its objects grew
  };

  SDL_Renderer* renderer_;
  std::unordered_map<const DisplayObject*, Seen> seen_;
  std::map<std::filesystem::path, File> files_;
  // The parts noted in this frame, by file, within reach or not.
  std::map<std::filesystem::path, std::vector<SDL_Rect>> drawn_;
  // Decodes let go that are still stopping: they go once their threads are done.
  std::vector<std::unique_ptr<TextureDecode>> leaving_;
  std::uint64_t frame_ = 1;
  long begun_ = 0;
};

}  // namespace eng
