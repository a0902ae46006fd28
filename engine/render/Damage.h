#pragma once
// Which parts of the output a frame must redraw, from what the frame before drew and what this
// one draws: the pixels of every command that is new or gone (a command that changed is both).
// Commands that stay are found by their hashes; if they are drawn in another order, or the
// parts together cover most of the output, the whole output is redrawn.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/DrawList.h"

namespace eng {

// What a frame drew, kept for comparing with the next.
struct DrawnCommand {
  std::uint64_t hash = 0;
  SDL_Rect bounds{0, 0, 0, 0};
};

struct Damage {
  bool whole = false;
  std::vector<SDL_Rect> parts;  // when not whole: disjoint enough rectangles, at most a few
  long area() const;            // pixels to redraw (of the parts; 0 when whole)
};

std::vector<DrawnCommand> drawnCommands(const DrawList& list);

Damage findDamage(const std::vector<DrawnCommand>& before, const DrawList& now);

// Joins rectangles that overlap or lie so close that one redraw of both costs little more,
// until at most `most` are left.
void mergeRects(std::vector<SDL_Rect>& rects, std::size_t most);

}  // namespace eng
