#pragma once
// Texture copies scaled once, for the software renderer. There a scaled copy with blending is
// slow (SDL scales into a temporary surface on every draw), and a scaled copy cut by a clip
// rectangle may sample its texels a pixel off from the same copy drawn whole, which would leave
// seams where only part of the output is redrawn. So a copy drawn at another size than its
// texels is scaled into a texture of its own once, which is then copied pixel for pixel. Copies
// that no command of the last frame used are dropped.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace eng {

struct DrawCommand;
class DrawList;

class ScaledCopies {
 public:
  ScaledCopies() = default;
  ~ScaledCopies();
  ScaledCopies(const ScaledCopies&) = delete;
  ScaledCopies& operator=(const ScaledCopies&) = delete;

  // Whether a copy of w x h pixels may be kept (larger ones are drawn scaled each time).
  static bool fits(int w, int h);

  // The command's texels at its size on screen, made now if needed (`made` then true); null
  // when it cannot be made.
  SDL_Texture* get(SDL_Renderer* renderer, const DrawCommand& cmd, bool& made);
  // Keeps the copies that the list's commands use and drops the others.
  void keepOnly(const DrawList& list);

  std::size_t bytes() const { return bytes_; }
  std::size_t size() const { return entries_.size(); }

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
  static Key keyOf(const DrawCommand& cmd);

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::size_t bytes_ = 0;
};

}  // namespace eng
