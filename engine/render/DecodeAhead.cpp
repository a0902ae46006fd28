#include "engine/render/DecodeAhead.h"

#include <algorithm>
#include <vector>

#include "engine/render/ImagePrefetch.h"

namespace eng {

DecodeAhead::DecodeAhead() = default;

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
  auto it = decodes_.find(file);
  if (it == decodes_.end()) {
    if (!(seen.before > 0 && magnification > seen.before)) return;
    auto decoding = std::make_unique<ImagePrefetch>(std::vector<std::filesystem::path>{file});
    // Converted there into the texture's format too, so that the frame that takes it only
    // copies its rows.
    decoding->rendererChosen(false);
    it = decodes_.emplace(file, Decode{std::move(decoding), 0}).first;
    ++begun_;
  }
  it->second.wantedAt = frame_;
}

SDL_Surface* DecodeAhead::take(const std::filesystem::path& file) {
  auto it = decodes_.find(file);
  if (it == decodes_.end()) return nullptr;
  SDL_Surface* picture = it->second.decoding->take(file);
  decodes_.erase(it);
  return picture;
}

void DecodeAhead::endFrame() {
  for (auto it = decodes_.begin(); it != decodes_.end();) {
    if (it->second.wantedAt == frame_ || !it->second.decoding->ready()) {
      ++it;
      continue;
    }
    it = decodes_.erase(it);
  }
  std::erase_if(seen_, [this](const auto& entry) { return entry.second.frame != frame_; });
  ++frame_;
}

}  // namespace eng
