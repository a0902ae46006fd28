#pragma once
// Texture copies scaled once, for the software renderer. There a scaled copy with blending is
// slow (SDL scales into a temporary surface on every draw), and a scaled copy cut by a clip
// rectangle may sample its texels a pixel off from the same copy drawn whole, which would leave
// seams where only part of the output is redrawn. So a copy drawn at another size than its
// texels is scaled into a texture of its own once, which is then copied pixel for pixel.
//
// A picture whose size changes frame after frame (a playback, a zoom) would make a texture of
// a new size at every frame. While it moves it is drawn instead from a copy at the nearest
// larger of a few fixed sizes per octave, scaled again as it is drawn (cheap: no filtering, one
// pass). Such a draw is not clip-exact, so it is always redrawn whole. Once its size has rested
// for a few frames it goes back to a copy at its own size, and meanwhile the renderer asks for
// those frames (see wantsRestFrame). A large picture whose texels can be read in place is drawn
// from them from its first new size on, and so is any such picture coming into sight in such
// frames: no frame makes a copy of more than some 64 K pixels, or one beside the zoom's, for a
// size it may leave at the next. Copies that no command of the last frame used are dropped.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/render/ScaleSteps.h"

namespace eng {

struct DrawCommand;
class DrawList;

// src of source (all of it for nullptr) scaled into a new w x h target texture, texels copied as
// they are, in the source's format (RGB888 stays without alpha); drawn scaled again by its nearest
// texel. Null when SDL cannot make or fill it.
SDL_Texture* exactScaledCopy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* src,
                             int w, int h);

// The same in a texture whose pixels can be read in place (a streaming one) when it has alpha,
// for a copy that is drawn scaled again (see ScaledBlend.h).
SDL_Texture* readableScaledCopy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* src,
                                int w, int h);

class ScaledCopies {
 public:
  ScaledCopies() = default;
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // Whether a copy of w x h pixels may be kept (larger ones are drawn scaled each time).
  static bool fits(int w, int h);
  // The fixed size a side of `texels` drawn at `wanted` pixels is stepped to while it moves: the
  // texels times the nearest power of 2^(1/4) at or above wanted / texels.
  static int stepSize(int texels, int wanted);

  // While the frame's list is written: how a scaled command is drawn (at its own size or
  // stepped), which sets its stepped flag and the size of the copy it is drawn from.
  void plan(DrawCommand& cmd);
  // The copy the command is drawn from (its copyW x copyH), made now if needed (`made` then
  // true); null when it cannot be made.
  SDL_Texture* get(SDL_Renderer* renderer, const DrawCommand& cmd, bool& made);
  // At the end of a frame: keeps the copies that the list's commands from `first` on use and
  // drops the others (the commands before it are drawn through the still background).
  void keepOnly(const DrawList& list, std::size_t first = 0);
  // Whether the last frame drew a picture stepped: frames should follow, until it rests at a
  // copy of its own size.
  bool wantsRestFrame() const { return drewStepped_; }
  // From the frame's list on, until the frame ends: whether it draws a picture stepped.
  bool drawingStepped() const { return drawingStepped_; }
  // Bytes of the copies at their own size that the list's commands ask for and that are not
  // kept yet: what drawing the list will add.
  std::size_t bytesToMake(const DrawList& list) const;

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }
  // How many copies have been made, over all frames.
  long copiesMade() const { return made_; }

  // Frames a picture's size must stay the same before it is drawn from a copy of its own size
  // again; a picture that moved within as many frames draws a new size stepped.
  static constexpr unsigned kRestFrames = kSizeRestFrames;

 private:
  struct Key {
    std::uint64_t serial;
    int sx, sy, sw, sh, w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    bool used = false;
  };
  // A picture (texture and texels) drawn at one size: since when, and how.
  struct SizeState {
    std::uint64_t frame = 0;  // the last frame it was drawn in
    unsigned rest = 0;        // frames in a row before that one it was drawn in
    bool stepped = false;
  };
  // The frames a picture was drawn in and showed a new size in (0: none). A new size counts as
  // a move only when the picture was drawn in the frame before; its first showing does not.
  struct Moves {
    std::uint64_t drawn = 0;
    std::uint64_t drawnBefore = 0;
    std::uint64_t last = 0;
    std::uint64_t before = 0;
    std::uint64_t steppedAt = 0;  // the last frame it was drawn stepped in
  };
  static Key keyOf(const DrawCommand& cmd);

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<Key, SizeState, KeyHash> sizes_;
  std::unordered_map<Key, Moves, KeyHash> moves_;  // by picture: its key with w and h 0
  std::uint64_t frame_ = 1;
  bool drewStepped_ = false;
  bool drawingStepped_ = false;
  std::size_t bytes_ = 0;
  long made_ = 0;
};

}  // namespace eng
