#include "engine/render/ScaledCopies.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/ScaleSteps.h"
#include "engine/render/ScaledBlend.h"

namespace eng {

namespace {

constexpr int kMaxSide = 4096;
constexpr long kMaxPixels = 4L * 1024 * 1024;                // 16 MiB a copy
constexpr std::size_t kMaxCopiesBytes = 64UL * 1024 * 1024;  // all copies together
// A picture magnified while it moves is drawn from a copy of its own texels once a step copy
// would be larger than this: a zoom into a large picture then makes no copy at every step.
constexpr long kMostMagnifiedStepPixels = 512L * 1024;

std::size_t bytesOf(int w, int h) {
  return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}

// A picture changing size once is copied at its new size at once up to this many pixels (some
// 1.5 ms of scaling); a larger one whose texels can be read in place is drawn from them until it
// rests.
constexpr long kMostPixelsCopiedAtFirstNewSize = 64L * 1024;

// Whether the command's copy would be large and it can be drawn straight from its texels.
bool largeInPlace(const DrawCommand& cmd, int w, int h) {
  return static_cast<long>(w) * h > kMostPixelsCopiedAtFirstNewSize && readableInPlace(cmd.texture);
}

}  // namespace

ScaledCopies::~ScaledCopies() {
  for (auto& [key, entry] : entries_) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
  }
}

bool ScaledCopies::fits(int w, int h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
         static_cast<long>(w) * static_cast<long>(h) <= kMaxPixels;
}

int ScaledCopies::stepSize(int texels, int wanted) {
  if (texels <= 0 || wanted <= 0) return wanted;
  const double ratio = static_cast<double>(wanted) / texels;
  const double size = std::ceil(texels * scaleOfStep(scaleStepAtOrAbove(ratio)) - 1e-6);
  if (!(size < kMaxSide + 1.0)) return kMaxSide + 1;  // too large to keep either way
  return std::max(wanted, static_cast<int>(size));
}

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::uint64_t>{}(k.serial);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ std::hash<int>{}(v);
  return h;
}

ScaledCopies::Key ScaledCopies::keyOf(const DrawCommand& cmd) {
  return {cmd.serial, cmd.src.x, cmd.src.y, cmd.src.w, cmd.src.h, cmd.copyW, cmd.copyH};
}

void ScaledCopies::plan(DrawCommand& cmd) {
  cmd.stepped = false;
  cmd.copyW = 0;
  cmd.copyH = 0;
  const int w = cmd.dstPx.w;
  const int h = cmd.dstPx.h;
  if (!fits(w, h)) return;  // drawn from its texture, scaled, whatever it does
  const Key key{cmd.serial, cmd.src.x, cmd.src.y, cmd.src.w, cmd.src.h, w, h};
  Moves& moves = moves_[{cmd.serial, cmd.src.x, cmd.src.y, cmd.src.w, cmd.src.h, 0, 0}];
  if (moves.drawn != frame_) {
    moves.drawnBefore = moves.drawn;
    moves.drawn = frame_;
  }
  SizeState& size = sizes_[key];
  if (size.frame != frame_) {  // the first command at this size in this frame
    if (size.frame != 0 && size.frame + 1 == frame_) {
      if (++size.rest >= kRestFrames) size.stepped = false;
    } else if (moves.drawnBefore != 0 && moves.drawnBefore + 1 == frame_) {
      // A new size of a picture that was drawn in the frame before: stepped when it moved to
      // another new size a few frames ago too, or was drawn stepped in that frame (it came into
      // sight during a zoom), and a large one drawn straight from its texels at its first new
      // size already, until it rests: the first notch of a wheel after a rest then makes no
      // copies of the pictures shown large at full zoom, a few milliseconds each.
      const std::uint64_t earlier = moves.last == frame_ ? moves.before : moves.last;
      size.stepped = (earlier != 0 && frame_ - earlier <= kRestFrames) ||
                     moves.steppedAt + 1 == frame_ || largeInPlace(cmd, w, h);
      size.rest = 0;
      if (moves.last != frame_) {
        moves.before = moves.last;
        moves.last = frame_;
      }
    } else {
      // Shown anew: exact, but for a picture whose texels can be read in place that comes into
      // sight while others are drawn stepped (a zoom going out), drawn straight from them until
      // it rests: an exact copy for a size it leaves at the next notch would cost that frame
      // the copy and hold it beside the zoom's.
      size.stepped = drewStepped_ && readableInPlace(cmd.texture);
      size.rest = 0;
    }
    size.frame = frame_;
  }
  if (!size.stepped) {
    cmd.copyW = w;
    cmd.copyH = h;
    return;
  }
  cmd.stepped = true;
  drawingStepped_ = true;
  moves.steppedAt = frame_;
  // A picture whose texels can be read in place is drawn straight from them by their nearest
  // texel while it moves (see ScaledBlend.h): no copy to make at each new step.
  if (readableInPlace(cmd.texture)) return;
  int stepW = stepSize(cmd.src.w, w);
  int stepH = stepSize(cmd.src.h, h);
  if ((stepW > cmd.src.w || stepH > cmd.src.h) &&
      static_cast<long>(stepW) * stepH > kMostMagnifiedStepPixels) {
    stepW = cmd.src.w;
    stepH = cmd.src.h;
  }
  if (fits(stepW, stepH)) {
    cmd.copyW = stepW;
    cmd.copyH = stepH;
  }
}

// In the source's format: a copy of an image without alpha keeps the fast way of blending.
SDL_Texture* exactScaledCopy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* src,
                             int w, int h) {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
  if (format != SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (copy == nullptr) return nullptr;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  bool ok = SDL_SetRenderTarget(renderer, copy) == 0;
  if (ok) {
    // Texels as they are, alpha included: blending onto the empty copy would premultiply them.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    ok = SDL_RenderCopy(renderer, source, src, nullptr) == 0;
    SDL_SetTextureBlendMode(source, mode);
  }
  SDL_SetRenderTarget(renderer, previous);
  if (!ok) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  // A copy drawn at another size again (a stepped one) is scaled by its nearest texel, in one
  // pass.
  SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
  return copy;
}

SDL_Texture* readableScaledCopy(SDL_Renderer* renderer, SDL_Texture* source, const SDL_Rect* src,
                                int w, int h) {
  SDL_Texture* made = exactScaledCopy(renderer, source, src, w, h);
  Uint32 format = 0;
  if (made == nullptr || SDL_QueryTexture(made, &format, nullptr, nullptr, nullptr) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888) {
    return made;
  }
  SDL_Texture* readable =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (readable == nullptr) return made;
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  bool ok = SDL_LockTexture(readable, nullptr, &pixels, &pitch) == 0;
  if (ok) {
    ok = SDL_SetRenderTarget(renderer, made) == 0 &&
         SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(readable);
  }
  SDL_SetRenderTarget(renderer, previous);
  if (!ok) {
    SDL_DestroyTexture(readable);
    return made;
  }
  SDL_DestroyTexture(made);
  SDL_SetTextureBlendMode(readable, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(readable, SDL_ScaleModeNearest);
  return readable;
}

SDL_Texture* ScaledCopies::get(SDL_Renderer* renderer, const DrawCommand& cmd, bool& made) {
  made = false;
  const Key key = keyOf(cmd);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.used = true;
    return it->second.texture;
  }
  const int w = cmd.copyW;
  const int h = cmd.copyH;
  const std::size_t size = bytesOf(w, h);
  if (!fits(w, h)) return nullptr;
  if (bytes_ + size > kMaxCopiesBytes) {
    // Over the budget: the copies that this frame has not asked for yet go first, then the
    // copy is not made.
    std::erase_if(entries_, [this](const auto& entry) {
      if (entry.second.used) return false;
      bytes_ -= bytesOf(entry.first.w, entry.first.h);
      SDL_DestroyTexture(entry.second.texture);
      return true;
    });
    if (bytes_ + size > kMaxCopiesBytes) return nullptr;
  }
  SDL_Texture* copy = cmd.stepped ? readableScaledCopy(renderer, cmd.texture, &cmd.src, w, h)
                                  : exactScaledCopy(renderer, cmd.texture, &cmd.src, w, h);
  if (copy == nullptr) return nullptr;
  made = true;
  entries_.emplace(key, Entry{copy, true});
  bytes_ += size;
  ++made_;
  return copy;
}

std::size_t ScaledCopies::bytesToMake(const DrawList& list) const {
  std::size_t bytes = 0;
  std::vector<Key> counted;
  for (const DrawCommand& cmd : list.commands()) {
    if (!cmd.scaled || cmd.copyW <= 0 || cmd.stepped || !fits(cmd.copyW, cmd.copyH)) continue;
    const Key key = keyOf(cmd);
    if (entries_.contains(key) || std::find(counted.begin(), counted.end(), key) != counted.end())
      continue;
    counted.push_back(key);
    bytes += bytesOf(cmd.copyW, cmd.copyH);
  }
  return bytes;
}

void ScaledCopies::keepOnly(const DrawList& list, std::size_t first) {
  const auto& commands = list.commands();
  for (std::size_t i = first; i < commands.size(); ++i) {
    const DrawCommand& cmd = commands[i];
    if (cmd.copyW <= 0) continue;
    auto it = entries_.find(keyOf(cmd));
    if (it != entries_.end()) it->second.used = true;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
      continue;
    }
    bytes_ -= bytesOf(it->first.w, it->first.h);
    SDL_DestroyTexture(it->second.texture);
    it = entries_.erase(it);
  }
  // Sizes not drawn in this frame are new when they come back; moves long past are forgotten.
  std::erase_if(sizes_, [this](const auto& entry) { return entry.second.frame != frame_; });
  std::erase_if(moves_, [this](const auto& entry) { return entry.second.drawn != frame_; });
  drewStepped_ = drawingStepped_;
  drawingStepped_ = false;
  ++frame_;
}

}  // namespace eng
