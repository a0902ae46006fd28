#include "engine/render/Damage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace eng {

namespace {

// At most this many parts: each is one pass over the frame's commands.
constexpr std::size_t kMostParts = 8;
// Parts covering more of the output than this are redrawn as the whole output.
constexpr double kWholeShare = 0.5;
// Two rectangles are joined when their union wastes at most this many pixels.
constexpr long kJoinSlack = 64L * 64L;
// More rectangles than this (a frame where much moves) are first put on a grid of
// kGrid x kGrid cells over their union, so joining them costs little whatever their number.
constexpr std::size_t kGridAbove = 32;
constexpr int kGrid = 16;

long areaOf(const SDL_Rect& r) { return static_cast<long>(r.w) * static_cast<long>(r.h); }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

// Pixels the union of a and b covers beyond a and b themselves (their overlap counted once).
long waste(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect overlap;
  const long shared = SDL_IntersectRect(&a, &b, &overlap) == SDL_TRUE ? areaOf(overlap) : 0;
  return areaOf(unite(a, b)) - areaOf(a) - areaOf(b) + shared;
}

}  // namespace

long Damage::area() const {
  long sum = 0;
  for (const SDL_Rect& r : parts) sum += areaOf(r);
  return sum;
}

std::vector<DrawnCommand> drawnCommands(const DrawList& list) {
  std::vector<DrawnCommand> out;
  out.reserve(list.commands().size());
  for (const DrawCommand& cmd : list.commands()) out.push_back({cmd.hash, cmd.bounds});
  return out;
}

namespace {

// Replaces the rectangles by runs of the grid cells they touch (row by row), which cover them.
void onGrid(std::vector<SDL_Rect>& rects) {
  SDL_Rect all = rects[0];
  for (const SDL_Rect& r : rects) SDL_UnionRect(&all, &r, &all);
  const int cw = std::max(1, (all.w + kGrid - 1) / kGrid);
  const int ch = std::max(1, (all.h + kGrid - 1) / kGrid);
  bool cell[kGrid][kGrid] = {};
  for (const SDL_Rect& r : rects) {
    const int c0 = (r.x - all.x) / cw;
    const int c1 = std::min(kGrid - 1, (r.x + r.w - 1 - all.x) / cw);
    const int r0 = (r.y - all.y) / ch;
    const int r1 = std::min(kGrid - 1, (r.y + r.h - 1 - all.y) / ch);
    for (int row = r0; row <= r1; ++row) {
      for (int col = c0; col <= c1; ++col) cell[row][col] = true;
    }
  }
  rects.clear();
  for (int row = 0; row < kGrid; ++row) {
    for (int col = 0; col < kGrid;) {
      if (!cell[row][col]) {
        ++col;
        continue;
      }
      int end = col;
      while (end < kGrid && cell[row][end]) ++end;
      SDL_Rect run{all.x + col * cw, all.y + row * ch, (end - col) * cw, ch};
      SDL_Rect cut;
      if (SDL_IntersectRect(&run, &all, &cut) == SDL_TRUE) rects.push_back(cut);
      col = end;
    }
  }
}

}  // namespace

void mergeRects(std::vector<SDL_Rect>& rects, std::size_t most) {
  if (rects.size() > kGridAbove) onGrid(rects);
  // Join every pair that overlaps or wastes little, until none is left.
  bool joined = true;
  while (joined) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (waste(rects[i], rects[j]) <= kJoinSlack) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          break;
        }
      }
    }
  }
  // Then the cheapest pairs, until few enough are left.
  while (rects.size() > most) {
    std::size_t bi = 0;
    std::size_t bj = 1;
    long best = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const long w = waste(rects[i], rects[j]);
        if (w < best) {
          best = w;
          bi = i;
          bj = j;
        }
      }
    }
    rects[bi] = unite(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

Damage findDamage(const std::vector<DrawnCommand>& before, const DrawList& now) {
  Damage damage;
  const auto& commands = now.commands();
  std::unordered_map<std::uint64_t, int> left;  // commands of the frame before not yet matched
  left.reserve(before.size());
  for (const DrawnCommand& d : before) ++left[d.hash];

  std::vector<SDL_Rect> rects;
  std::vector<std::uint64_t> keptNow;
  std::unordered_map<std::uint64_t, int> kept;  // how many of each hash both frames draw
  for (const DrawCommand& cmd : commands) {
    auto it = left.find(cmd.hash);
    if (it != left.end() && it->second > 0) {
      --it->second;
      ++kept[cmd.hash];
      keptNow.push_back(cmd.hash);
    } else {
      rects.push_back(cmd.bounds);
    }
  }
  // The same hashes in the frame before, in its order: the first ones of each hash stay.
  std::size_t k = 0;
  for (const DrawnCommand& d : before) {
    auto it = kept.find(d.hash);
    if (it != kept.end() && it->second > 0) {
      --it->second;
      if (k >= keptNow.size() || keptNow[k] != d.hash) {
        damage.whole = true;  // unchanged commands drawn in another order
        return damage;
      }
      ++k;
    } else {
      rects.push_back(d.bounds);
    }
  }
  rects.erase(std::remove_if(rects.begin(), rects.end(),
                             [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }),
              rects.end());
  mergeRects(rects, kMostParts);
  // A copy that cannot be drawn in part (scaled and too big to keep) is redrawn whole wherever
  // a part touches it; that may reach further copies, so until nothing grows. That comes: a
  // part only ever grows, within the bounds of all the commands, and merging only lowers their
  // number.
  for (bool grew = true; grew;) {
    grew = false;
    for (const DrawCommand& cmd : commands) {
      if (cmd.clipExact) continue;
      for (SDL_Rect& r : rects) {
        SDL_Rect overlap;
        SDL_Rect u = unite(r, cmd.bounds);
        if (SDL_IntersectRect(&r, &cmd.bounds, &overlap) == SDL_TRUE &&
            std::memcmp(&u, &r, sizeof u) != 0) {
          r = u;
          grew = true;
        }
      }
    }
    if (grew) mergeRects(rects, kMostParts);
  }
  const double output = static_cast<double>(now.outputWidth()) * now.outputHeight();
  damage.parts = std::move(rects);
  if (static_cast<double>(damage.area()) > kWholeShare * output) {
    damage.whole = true;
    damage.parts.clear();
  }
  return damage;
}

}  // namespace eng
