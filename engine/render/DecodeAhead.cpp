#include "engine/render/DecodeAhead.h"

#include <algorithm>

#include "engine/render/TextureDecode.h"

namespace eng {

DecodeAhead::DecodeAhead(SDL_Renderer* renderer) : renderer_(renderer) {}

DecodeAhead::~DecodeAhead() = default;

void DecodeAhead::note(const DisplayObject* object, float magnification, float switchAt,
                       const std::filesystem::path& file) {
  if (!(magnification >= switchAt * kReach)) return;
  Seen& seen = seen_[object];
  if (seen.frame != frame_) {
    if (seen.frame + 1 != frame_) seen.now = 0;  // not noted in the frame before: no growth known
    seen.before = seen.now;
    seen.now = magnification;
    seen.frame = frame_;
  } else {
    seen.now = std::max(seen.now, magnification);
  }
  const bool grown = seen.before > 0 && magnification > seen.before;
  auto it = decodes_.find(file);
  if (it == decodes_.end()) {
    if (!grown) return;
    it = decodes_.emplace(file, Decode{std::make_unique<TextureDecode>(renderer_, file), 0, 0})
             .first;
    ++begun_;
  }
  it->second.wantedAt = frame_;
  if (grown) it->second.grewAt = frame_;
}

SDL_Texture* DecodeAhead::take(const std::filesystem::path& file) {
  auto it = decodes_.find(file);
  if (it == decodes_.end()) return nullptr;
  SDL_Texture* texture = it->second.decoding->take();
  decodes_.erase(it);
  return texture;
}

void DecodeAhead::endFrame() {
  for (auto it = decodes_.begin(); it != decodes_.end();) {
    if (it->second.wantedAt == frame_ && frame_ - it->second.grewAt < kRestFrames) {
      // Begun in this frame, it starts only at the frame's end: the frame that made its texture
      // does not also share a core with its decode.
      it->second.decoding->start();
      ++it;
      continue;
    }
    it->second.decoding->cancel();
    leaving_.push_back(std::move(it->second.decoding));
    it = decodes_.erase(it);
  }
  // A decode stopped goes once its thread is done, so that no frame waits for it.
  std::erase_if(leaving_, [](const auto& decoding) { return decoding->ready(); });
  std::erase_if(seen_, [this](const auto& entry) { return entry.second.frame != frame_; });
  ++frame_;
}

void DecodeAhead::letGo() {
  decodes_.clear();
  leaving_.clear();
}

}  // namespace eng
