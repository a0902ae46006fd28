/*
 * Begins decoding an image file while a picture of it is still growing towards the size at which
 * the decode is needed. During a frame note() records the parts drawn and how each object's
 * magnification changes; endFrame() then starts decodes for what is missing, retires files no
 * longer wanted and advances the frame counter. The take methods hand a result over and forget its
 * decode. Growth is judged by comparing frame numbers, so the notes of a frame must come before
 * its endFrame().
 */
#include "engine/render/DecodeAhead.h"

#include <algorithm>

#include "engine/render/TextureDecode.h"

namespace eng {

namespace {

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

DecodeAhead::DecodeAhead(SDL_Renderer* renderer) : renderer_(renderer) {}

DecodeAhead::~DecodeAhead() = default;

// A decode that is not in parts holds the whole sheet, so it covers any part.
bool DecodeAhead::Decode::covers(const SDL_Rect& part) const {
  if (!decoding->inParts()) return true;
  return std::any_of(parts.begin(), parts.end(),
                     [&part](const SDL_Rect& held) { return contains(held, part); });
}

void DecodeAhead::note(const DisplayObject* object, float magnification, float switchAt,
                       const std::filesystem::path& file, const SDL_Rect& part,
                       SDL_Point sheetSize) {
  // Every frame of the file drawn in this frame goes into a decode begun at its end, so that
  // pictures of other frames growing behind this one find theirs decoded by the same pass.
  std::vector<SDL_Rect>& drawn = drawn_[file];
  if (std::none_of(drawn.begin(), drawn.end(),
                   [&part](const SDL_Rect& held) { return contains(held, part); })) {
    drawn.push_back(part);
  }
  // Negating `>=` also turns away a magnification that is not a number. The part stays in drawn_
  // even when the picture is still too small to count.
  if (!(magnification >= switchAt * kReach)) return;
  Seen& seen = seen_[object];
  // The first note of a frame shifts the old value back; later ones keep the largest. Noted at 1.0
  // in frame 7 and 1.2 in frame 8, an object has before 1.0 and has grown.
  if (seen.frame != frame_) {
    if (seen.frame + 1 != frame_) seen.now = 0;  // not noted in the frame before: no growth known
    seen.before = seen.now;
    seen.now = magnification;
    seen.frame = frame_;
  } else {
    seen.now = std::max(seen.now, magnification);
  }
  const bool grown = seen.before > 0 && magnification > seen.before;
  auto it = files_.find(file);
  if (it == files_.end()) {
    // Only growth opens an entry, but once it exists a note from a picture at rest also keeps it
    // wanted.
    if (!grown) return;
    it = files_.emplace(file, File{}).first;
    it->second.sheetSize = sheetSize;
  }
  File& wanted = it->second;
  wanted.wantedAt = frame_;
  if (grown) wanted.grewAt = frame_;
  const bool covered = std::any_of(wanted.decodes.begin(), wanted.decodes.end(),
                                   [&part](const Decode& decode) { return decode.covers(part); }) ||
                       std::any_of(wanted.missing.begin(), wanted.missing.end(),
                                   [&part](const SDL_Rect& held) { return contains(held, part); });
  if (!covered && grown) wanted.missing.push_back(part);
}

// Hands over all that the matching decode holds, not just the part asked for. The decode is then
// gone, so a second call for the same part finds something only if another decode covers it.
DecodeAhead::Taken DecodeAhead::take(const std::filesystem::path& file, const SDL_Rect& part) {
  auto it = files_.find(file);
  if (it == files_.end()) return {};
  std::vector<Decode>& decodes = it->second.decodes;
  auto decode = std::find_if(decodes.begin(), decodes.end(),
                             [&part](const Decode& d) { return d.covers(part); });
  if (decode == decodes.end()) return {};
  Taken taken;
  if (decode->decoding->inParts()) {
    taken.parts = decode->decoding->takeParts();
  } else {
    taken.whole = decode->decoding->take();
  }
  decodes.erase(decode);
  // An entry with parts still missing stays, so that endFrame() can begin their decode.
  if (decodes.empty() && it->second.missing.empty()) files_.erase(it);
  return taken;
}

SDL_Texture* DecodeAhead::takeWhole(const std::filesystem::path& file) {
  auto it = files_.find(file);
  if (it == files_.end()) return nullptr;
  const auto whole = std::find_if(it->second.decodes.begin(), it->second.decodes.end(),
                                  [](const Decode& d) { return !d.decoding->inParts(); });
  if (whole == it->second.decodes.end()) return nullptr;
  SDL_Texture* texture = whole->decoding->take();
  it->second.decodes.erase(whole);
  if (it->second.decodes.empty() && it->second.missing.empty()) files_.erase(it);
  return texture;
}

void DecodeAhead::endFrame() {
  for (auto it = files_.begin(); it != files_.end();) {
    File& wanted = it->second;
    // A file stays only if it was noted in this very frame and something of it grew within the
    // last kRestFrames frames; otherwise its decodes are stopped below.
    if (wanted.wantedAt == frame_ && frame_ - wanted.grewAt < kRestFrames) {
      if (!wanted.missing.empty()) {
        for (const SDL_Rect& part : drawn_[it->first]) {
          const bool covered =
              std::any_of(wanted.decodes.begin(), wanted.decodes.end(),
                          [&part](const Decode& decode) { return decode.covers(part); }) ||
              std::any_of(wanted.missing.begin(), wanted.missing.end(),
                          [&part](const SDL_Rect& held) { return contains(held, part); });
          if (!covered) wanted.missing.push_back(part);
        }
        // The list of parts goes both to the decode and beside it, where covers() reads it, so
        // missing may be cleared only afterwards.
        wanted.decodes.push_back({std::make_unique<TextureDecode>(renderer_, it->first,
                                                                  wanted.missing, wanted.sheetSize),
                                  wanted.missing});
        // Made and started once the frame is drawn: its drawing shares a core with neither.
        wanted.decodes.back().decoding->start();
        wanted.missing.clear();
        ++begun_;
      }
      ++it;
      continue;
    }
    for (Decode& decode : wanted.decodes) {
      decode.decoding->cancel();
      // Moved out before the entry is erased, so that the stopped decode outlives it.
      leaving_.push_back(std::move(decode.decoding));
    }
    it = files_.erase(it);
  }
  // A decode stopped goes once its thread is done, so that no frame waits for it.
  std::erase_if(leaving_, [](const auto& decoding) { return decoding->ready(); });
  // Must run before the counter advances: afterwards every entry would look stale and no growth
  // would ever be found.
  std::erase_if(seen_, [this](const auto& entry) { return entry.second.frame != frame_; });
  drawn_.clear();
  ++frame_;
}

// Drops running and stopped decodes alike without checking ready(). What was seen of each object
// stays, so a picture still growing can ask for its decode again at its next note.
void DecodeAhead::letGo() {
  files_.clear();
  leaving_.clear();
}

}  // namespace eng
