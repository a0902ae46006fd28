#pragma once
// The bottom of the frame that stays the same, drawn once into a picture of the output's size.
// A screen's background (a white page, the paper over it) and whatever rests above it are the
// first commands of every frame's list; once they have been the same for two frames they are
// drawn into this picture, and redrawing the output or a part of it starts from a plain copy of
// it instead of drawing them again. The picture is dropped as soon as one of them changes (or
// the output's size or clear colour), and made again from what then stays.
//
// When one of those commands is an opaque picture laid pixel for pixel over the whole output (a
// screen's paper, kept at the output's size and laid over its page), that picture already is
// what such a picture would hold up to it: its texture is the still background then, with no
// copy of the output's size made beside it, and the still commands above it are drawn over it
// again wherever a part is redrawn.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Damage.h"
#include "engine/render/DrawList.h"

namespace eng {

class ScaledCopies;

class StillBackground {
 public:
  StillBackground() = default;
  ~StillBackground() { drop(); }
  StillBackground(const StillBackground&) = delete;
  StillBackground& operator=(const StillBackground&) = delete;

  // With a frame's list written and before it is drawn: keeps the picture if its commands are
  // still the list's first ones, else drops it; makes one from the commands that are the same
  // as in the frame before when they cover at least half the output.
  void update(SDL_Renderer* renderer, const DrawList& list, const std::vector<DrawnCommand>& before,
              SDL_Color clear, ScaledCopies& scaled);
  // What a replay of this frame starts from.
  ReplayBase base() const { return {texture_, hashes_.size()}; }
  void drop();
  // Bytes of the picture made for it (none while it is a command's own texture).
  std::size_t bytes() const;

 private:
  SDL_Texture* texture_ = nullptr;
  bool borrowed_ = false;              // texture_ is a command's own, not made here
  std::vector<std::uint64_t> hashes_;  // of the commands in the picture, bottom first
  int width_ = 0;
  int height_ = 0;
  SDL_Color clear_{0, 0, 0, 0};
};

}  // namespace eng
