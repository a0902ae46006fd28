#include "engine/render/ScaledCopies.h"

#include "engine/render/DrawList.h"

namespace eng {

namespace {

constexpr int kMaxSide = 4096;
constexpr long kMaxPixels = 4L * 1024 * 1024;          // 16 MiB a copy
constexpr std::size_t kMaxBytes = 64UL * 1024 * 1024;  // all copies together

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

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<std::uint64_t>{}(k.serial);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ std::hash<int>{}(v);
  return h;
}

ScaledCopies::Key ScaledCopies::keyOf(const DrawCommand& cmd) {
  return {cmd.serial, cmd.src.x, cmd.src.y, cmd.src.w, cmd.src.h, cmd.dstPx.w, cmd.dstPx.h};
}

SDL_Texture* ScaledCopies::get(SDL_Renderer* renderer, const DrawCommand& cmd, bool& made) {
  made = false;
  const Key key = keyOf(cmd);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.used = true;
    return it->second.texture;
  }
  const int w = cmd.dstPx.w;
  const int h = cmd.dstPx.h;
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  if (!fits(w, h)) return nullptr;
  if (bytes_ + size > kMaxBytes) {
    // Over the budget (a zoom makes copies of new sizes every frame): the copies that this
    // frame has not asked for yet go first, then the copy is not made.
    std::erase_if(entries_, [this](const auto& entry) {
      if (entry.second.used) return false;
      bytes_ -=
          static_cast<std::size_t>(entry.first.w) * static_cast<std::size_t>(entry.first.h) * 4;
      SDL_DestroyTexture(entry.second.texture);
      return true;
    });
    if (bytes_ + size > kMaxBytes) return nullptr;
  }
  // In the source's format: a copy of an image without alpha keeps the fast way of blending.
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(cmd.texture, &format, nullptr, nullptr, nullptr);
  if (format != SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_ARGB8888;
  SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (copy == nullptr) return nullptr;
  made = true;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer);
  bool ok = SDL_SetRenderTarget(renderer, copy) == 0;
  if (ok) {
    // Texels as they are, alpha included: blending onto the empty copy would premultiply them.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(cmd.texture, &mode);
    SDL_SetTextureBlendMode(cmd.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(cmd.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(cmd.texture, 255);
    ok = SDL_RenderCopy(renderer, cmd.texture, &cmd.src, nullptr) == 0;
    SDL_SetTextureBlendMode(cmd.texture, mode);
  }
  SDL_SetRenderTarget(renderer, previous);
  if (!ok) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  entries_.emplace(key, Entry{copy, true});
  bytes_ += size;
  return copy;
}

void ScaledCopies::keepOnly(const DrawList& list) {
  for (const DrawCommand& cmd : list.commands()) {
    if (!cmd.scaled) continue;
    auto it = entries_.find(keyOf(cmd));
    if (it != entries_.end()) it->second.used = true;
  }
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
      continue;
    }
    bytes_ -= static_cast<std::size_t>(it->first.w) * static_cast<std::size_t>(it->first.h) * 4;
    SDL_DestroyTexture(it->second.texture);
    it = entries_.erase(it);
  }
}

}  // namespace eng
