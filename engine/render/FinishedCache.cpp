#include "engine/render/FinishedCache.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/base/FreedMemory.h"
#include "engine/render/DrawContext.h"
#include "engine/render/FilledTexture.h"
#include "engine/render/ScaleSteps.h"
#include "engine/render/SoftwareTriangles.h"
#include "engine/render/TurnedPicture.h"

namespace eng {

namespace {

// Largest side, in pixels, of an object kept as a finished texture.
constexpr int kMaxCachedSide = 4096;
// Width of the columns a mostly empty finished texture is copied in.
constexpr int kStripWidth = 48;
// Strips are used when they leave out more than this share of the texture's pixels.
constexpr double kStripSaving = 0.3;
// All finished copies together hold at most this many bytes.
constexpr std::size_t kMaxBytes = 48UL * 1024 * 1024;
// A copy drawn fewer times than this before its object changed was not worth making.
constexpr int kShortLivedCopies = 4;
// The most frames an object that keeps changing waits, unchanged, before it is kept again.
constexpr int kMostPatience = 32;
// Frames an object's size must rest before it is drawn exact again; an object that changed
// size within as many frames before is drawn from a copy at a fixed scale.
constexpr std::uint64_t kRestFrames = kSizeRestFrames;
// Copies at fixed scales count in kMaxBytes too, and together hold at most this many bytes; over
// it, those the frame has not drawn go first. Those no frame has drawn for this long go anyway.
constexpr std::size_t kMaxSteppedBytes = 24UL * 1024 * 1024;
constexpr std::uint64_t kSteppedUnusedFrames = 120;
// They are kept this many frames after the last frame that drew one, for a zoom that pauses
// (a wheel turned again, a pinch held still) and goes on.
constexpr std::uint64_t kSteppedLingerFrames = 30;
// Pixels of copies at fixed scales made in one frame, beyond the first (some 2.5 ms of turned
// pictures' copies): the others are drawn from a neighbouring step's copy (or exact, having
// none) meanwhile and made in the frames that follow, so a zoom's first steps do not make them
// all at once.
constexpr long kSteppedPixelsPerFrame = 256L * 1024;
// What a pixel of a copy drawn from triangles costs against that share, where a turned
// picture's pixel costs 1 (some 50 ns against some 10 on the software renderer).
constexpr long kTrianglesCopyCost = 4;

// Whether the object is drawn from triangles that a zoom would change at every notch: shapes,
// lines and turned or flipped pictures. Unturned pictures are copies already, scaled as such,
// and texts are rasterised at the size they show at.
bool drawnFromTriangles(const DisplayObject& obj, const Affine& m) {
  const bool turned = !(m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0);
  switch (obj.kind()) {
    case ObjectKind::Rect:
      return m.b != 0 || m.c != 0;  // an unturned rectangle is filled as one
    case ObjectKind::RoundedRect:
    case ObjectKind::Circle:
    case ObjectKind::Line:
      return true;
    case ObjectKind::Image:
    case ObjectKind::SheetImage:
      return turned;
    default:
      return false;
  }
}

// Whether `now` is `cached` moved by (dx, dy), to within rounding.
bool sameVertices(const std::vector<SDL_Vertex>& cached, const std::vector<SDL_Vertex>& now,
                  float dx, float dy) {
  constexpr float kTolerance = 0.01f;  // pixels
  if (cached.size() != now.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    const SDL_Vertex& a = cached[i];
    const SDL_Vertex& b = now[i];
    if (std::fabs(a.position.x - (b.position.x - dx)) > kTolerance ||
        std::fabs(a.position.y - (b.position.y - dy)) > kTolerance || a.color.r != b.color.r ||
        a.color.g != b.color.g || a.color.b != b.color.b || a.color.a != b.color.a ||
        a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y) {
      return false;
    }
  }
  return true;
}

// Whether `cached`, triangles kept relative to a copy whose top-left corner lies at (fracX,
// fracY) in it, are `now` (top-left corner at (xMin, yMin)) scaled by r about that corner, in
// the same colours; with the same texels too when `sameTexture`, else from the same places of
// another texture whatever their coordinates (a sharper sheet of the same picture). Within half
// a pixel: a soft edge's fringe keeps its width in pixels at every scale.
bool sameShapeScaled(const std::vector<SDL_Vertex>& cached, float fracX, float fracY,
                     const std::vector<SDL_Vertex>& now, float xMin, float yMin, float r,
                     bool sameTexture) {
  constexpr float kTolerance = 0.5f;  // pixels
  if (cached.size() != now.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    const SDL_Vertex& a = cached[i];
    const SDL_Vertex& b = now[i];
    if (std::fabs(a.position.x - fracX - (b.position.x - xMin) * r) > kTolerance ||
        std::fabs(a.position.y - fracY - (b.position.y - yMin) * r) > kTolerance ||
        a.color.r != b.color.r || a.color.g != b.color.g || a.color.b != b.color.b ||
        a.color.a != b.color.a ||
        (sameTexture && (a.tex_coord.x != b.tex_coord.x || a.tex_coord.y != b.tex_coord.y))) {
      return false;
    }
  }
  return true;
}

// Whether untextured triangles `cached` and `now` draw the same shape at scales r apart where
// its outline is cut into as many triangles as its size asks for (a rounded corner grows more):
// the same extent to within a pixel, in the same colours.
bool sameOutlineScaled(const std::vector<SDL_Vertex>& cached, const std::vector<SDL_Vertex>& now,
                       float r) {
  constexpr float kTolerance = 1.0f;  // pixels
  if (cached.empty() || now.empty()) return false;
  const VertexExtent a = extentOf(cached);
  const VertexExtent b = extentOf(now);
  if (std::fabs((a.xMax - a.xMin) - (b.xMax - b.xMin) * r) > kTolerance ||
      std::fabs((a.yMax - a.yMin) - (b.yMax - b.yMin) * r) > kTolerance) {
    return false;
  }
  const auto colours = [](const std::vector<SDL_Vertex>& vertices) {
    std::vector<Uint32> found;
    for (const SDL_Vertex& v : vertices) {
      const Uint32 c = (Uint32{v.color.r} << 24) | (Uint32{v.color.g} << 16) |
                       (Uint32{v.color.b} << 8) | v.color.a;
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  return colours(cached) == colours(now);
}

// The copy an unturned, unflipped textured quad of one colour drawn at another size than its
// texels is (a text shown from an older rasterisation in a zoom): its texels and the pixels it
// covers. False for anything else, and for a quad its texels cover to within rounding.
bool asScaledCopy(SDL_Texture* texture, const std::vector<SDL_Vertex>& v, const std::vector<int>& i,
                  SDL_Rect& src, SDL_FRect& dst) {
  if (texture == nullptr || v.size() != 4 || i.size() != 6) return false;
  const auto sameColour = [](SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  for (const SDL_Vertex& p : v) {
    if (!sameColour(p.color, v[0].color)) return false;
  }
  // Corners as texturedQuad writes them: top left, top right, bottom right, bottom left.
  const bool axisAligned = v[0].position.y == v[1].position.y &&
                           v[1].position.x == v[2].position.x &&
                           v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
  const bool texelsAligned =
      v[0].tex_coord.y == v[1].tex_coord.y && v[1].tex_coord.x == v[2].tex_coord.x &&
      v[2].tex_coord.y == v[3].tex_coord.y && v[3].tex_coord.x == v[0].tex_coord.x;
  if (!axisAligned || !texelsAligned || v[2].position.x <= v[0].position.x ||
      v[2].position.y <= v[0].position.y || v[2].tex_coord.x <= v[0].tex_coord.x ||
      v[2].tex_coord.y <= v[0].tex_coord.y) {
    return false;
  }
  int tw = 0;
  int th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  const auto texels = [](float from, float to, int size) {
    return static_cast<int>(std::lround((to - from) * static_cast<float>(size)));
  };
  src = {static_cast<int>(std::lround(v[0].tex_coord.x * static_cast<float>(tw))),
         static_cast<int>(std::lround(v[0].tex_coord.y * static_cast<float>(th))),
         texels(v[0].tex_coord.x, v[2].tex_coord.x, tw),
         texels(v[0].tex_coord.y, v[2].tex_coord.y, th)};
  dst = {v[0].position.x, v[0].position.y, v[2].position.x - v[0].position.x,
         v[2].position.y - v[0].position.y};
  constexpr float kRounding = 1.5f;  // pixels
  return src.w > 0 && src.h > 0 &&
         (std::fabs(dst.w - static_cast<float>(src.w)) > kRounding ||
          std::fabs(dst.h - static_cast<float>(src.h)) > kRounding);
}

}  // namespace

std::size_t FinishedCache::StepKeyHash::operator()(const StepKey& k) const {
  return std::hash<const void*>{}(k.object) * 31u ^ std::hash<int>{}(k.step);
}

FinishedCache::~FinishedCache() {
  for (auto& [obj, f] : entries_) drop(f);
  for (auto& [key, f] : stepped_) dropStepped(f);
}

void FinishedCache::dropStepped(Finished& f) {
  if (f.texture != nullptr) SDL_DestroyTexture(f.texture);
  for (SDL_Texture* piece : f.pieces) SDL_DestroyTexture(piece);
  f.texture = nullptr;
  f.pieces.clear();
  steppedBytes_ -= f.held;
  f.held = 0;
}

// Keeps only the strips of a copy just made, each in a texture of its own.
bool FinishedCache::keepStripsOnly(Finished& f) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(f.texture, nullptr, &pixels, &pitch) != 0) return false;
  const auto* texels = static_cast<const Uint8*>(pixels);
  std::size_t held = 0;
  for (const SDL_Rect& r : f.strips) {
    SDL_Texture* piece = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
    if (piece == nullptr) {
      SDL_UnlockTexture(f.texture);
      for (SDL_Texture* made : f.pieces) SDL_DestroyTexture(made);
      f.pieces.clear();
      return false;
    }
    SDL_UpdateTexture(piece, nullptr,
                      texels + static_cast<std::ptrdiff_t>(r.y) * pitch + std::ptrdiff_t{r.x} * 4,
                      pitch);
    SDL_SetTextureBlendMode(piece, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(piece, SDL_ScaleModeNearest);
    f.pieces.push_back(piece);
    held += static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4;
  }
  SDL_UnlockTexture(f.texture);
  SDL_DestroyTexture(f.texture);
  f.texture = nullptr;
  f.held = held;
  return true;
}

template <typename Pred>
void FinishedCache::dropSteppedWhere(Pred pred) {
  for (auto it = stepped_.begin(); it != stepped_.end();) {
    if (!pred(it->first, it->second)) {
      ++it;
      continue;
    }
    dropStepped(it->second);
    it = stepped_.erase(it);
  }
}

void FinishedCache::endFrame() {
  // A while after the last zoom, what served it goes; meanwhile those unused for long.
  if (drawingStepped_) lastStepped_ = frame_;
  const bool zoomOver = frame_ >= lastStepped_ + kSteppedLingerFrames;
  dropSteppedWhere([this, zoomOver](const StepKey&, const Finished& f) {
    return zoomOver || f.owner.expired() || (f.texture == nullptr && f.pieces.empty()) ||
           f.usedAt + kSteppedUnusedFrames <= frame_;
  });
  drewStepped_ = drawingStepped_;
  drawingStepped_ = false;
  steppedPixelsMade_ = 0;
  largestSteppedMade_ = 0;
  ++frame_;
}

void FinishedCache::dropSteppedCopies() {
  dropSteppedWhere([](const StepKey&, const Finished&) { return true; });
}

void FinishedCache::makeRoomInSteppedCopies(std::size_t bytes) {
  std::vector<std::pair<std::uint64_t, StepKey>> unused;
  for (const auto& [key, f] : stepped_) {
    if (f.usedAt != frame_) unused.emplace_back(f.usedAt, key);
  }
  std::sort(unused.begin(), unused.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t freed = 0;
  for (const auto& [usedAt, key] : unused) {
    if (freed >= bytes) break;
    auto it = stepped_.find(key);
    freed += it->second.held;
    dropStepped(it->second);
    stepped_.erase(it);
  }
  if (freed > 0) returnFreedMemory();
}

void FinishedCache::drop(Finished& f) {
  if (f.texture == nullptr) return;
  SDL_DestroyTexture(f.texture);
  f.texture = nullptr;
  bytes_ -= static_cast<std::size_t>(f.w) * static_cast<std::size_t>(f.h) * 4;
  f.strips.clear();
  f.copiesDrawn = 0;
}

void FinishedCache::forget(const DisplayObject* obj) {
  auto it = entries_.find(obj);
  if (it == entries_.end()) return;
  // The object stays known with its patience (a text rasterised anew at every pause of a zoom
  // would otherwise be kept anew at every pause); only its triangles and copy go.
  Finished& f = it->second;
  if (f.texture != nullptr) {
    f.patience = f.copiesDrawn < kShortLivedCopies ? std::min(f.patience * 2, kMostPatience) : 1;
  }
  drop(f);
  f.source = nullptr;
  f.vertices.clear();
  f.indices.clear();
  f.stillFrames = 0;
}

void FinishedCache::sweep(const DisplayObject& root) {
  dropSteppedWhere([](const StepKey&, const Finished& f) { return f.owner.expired(); });
  for (auto it = entries_.begin(); it != entries_.end();) {
    const std::shared_ptr<const DisplayObject> owner = it->second.owner.lock();
    if (owner != nullptr && shownWithin(*owner, root)) {
      ++it;
      continue;
    }
    drop(it->second);
    it = entries_.erase(it);
  }
}

bool FinishedCache::keepsChangingSize(Finished& f, bool sameOwner, const DisplayObject& obj,
                                      const Affine& m) {
  const float scale = linearScale(m);
  if (!sameOwner) {
    f.movedAt = 0;
    f.movedBefore = 0;
  } else if (f.drawnAt + 1 == frame_ && scale != f.scaleBefore) {
    f.movedBefore = f.movedAt;
    f.movedAt = frame_;
  }
  f.scaleBefore = scale;
  f.drawnAt = frame_;
  // A first change after rest is drawn from the copy it has (see drawResizedStandIn) or exact;
  // one that follows another within a few frames is stepped, and stays so until the size has
  // rested as many frames.
  return f.movedBefore != 0 && f.movedAt - f.movedBefore <= kRestFrames &&
         frame_ - f.movedAt < kRestFrames && drawnFromTriangles(obj, m);
}

bool FinishedCache::drawStepped(DrawContext& ctx, const DisplayObject& obj, const Affine& m,
                                float alpha) {
  const float scale = linearScale(m);
  if (!(scale > 0) || !std::isfinite(scale)) return false;
  const int step = scaleStepAtOrAbove(scale);
  const float k = static_cast<float>(scaleOfStep(step)) / scale;
  const Affine atStep{m.a * k, m.b * k, m.c * k, m.d * k, m.tx * k, m.ty * k};
  TriangleBatch& batch = ctx.batch;
  ctx.geometryOnly = true;
  ctx.copyAlpha = alpha;
  ctx.drawDirect(obj, atStep, 1.0f);
  ctx.geometryOnly = false;
  const auto& vertices = batch.vertices();
  const auto& indices = batch.indices();
  if (indices.empty()) {
    batch.discard();
    return true;
  }
  const auto [xMin, yMin, xMax, yMax] = extentOf(vertices);
  const float x0 = std::floor(xMin);
  const float y0 = std::floor(yMin);
  const int w = static_cast<int>(std::ceil(xMax) - x0) + 1;
  const int h = static_cast<int>(std::ceil(yMax) - y0) + 1;
  // Seen from the output, the copy at the step lies k times smaller: wholly outside it, or
  // larger than it, it is not made.
  const float outW = static_cast<float>(outputWidth_);
  const float outH = static_cast<float>(outputHeight_);
  const bool shown = xMax / k > 0 && yMax / k > 0 && xMin / k < outW && yMin / k < outH;
  Finished& s = stepped_[{&obj, step}];
  const float dx = xMin - s.fracX;
  const float dy = yMin - s.fracY;
  const bool same = (s.texture != nullptr || !s.pieces.empty()) && s.owner.lock().get() == &obj &&
                    s.source == batch.texture() && s.indices == indices &&
                    sameVertices(s.vertices, vertices, dx, dy);
  if (!same) {
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (!shown || w > kMaxCachedSide || h > kMaxCachedSide ||
        static_cast<double>(w) * h > static_cast<double>(outW) * outH) {
      dropStepped(s);
      batch.discard();
      return false;
    }
    // A turned picture's copy is resampled pixel by pixel; other triangles go through SDL's
    // general path, its clearing and the read-back, several times slower a pixel.
    const bool turned = isTurnedPicture(batch.texture(), vertices, indices);
    const long pixels = static_cast<long>(w) * h * (turned ? 1 : kTrianglesCopyCost);
    if (steppedPixelsMade_ > 0 && steppedPixelsMade_ + pixels > kSteppedPixelsPerFrame) {
      // This frame has made its share of copies: one it has already stands in, else the
      // triangles are drawn.
      const bool drawn = drawStandIn(ctx, obj, step, k, xMin, yMin, alpha);
      if (!drawn) dropStepped(s);
      batch.discard();
      return drawn;
    }
    dropStepped(s);
    const auto fits = [&] {
      return steppedBytes_ + size <= kMaxSteppedBytes && bytes_ + steppedBytes_ + size <= kMaxBytes;
    };
    if (!fits()) {
      dropSteppedWhere([this, &obj](const StepKey& key, const Finished& f) {
        return key.object != &obj && f.usedAt != frame_;
      });
    }
    if (!fits()) {
      const bool drawn = drawStandIn(ctx, obj, step, k, xMin, yMin, alpha);
      batch.discard();
      return drawn;
    }
    s.owner = obj.weak_from_this();
    s.source = batch.texture();
    s.indices = indices;
    s.vertices = vertices;
    for (SDL_Vertex& v : s.vertices) {
      v.position.x -= x0;
      v.position.y -= y0;
    }
    s.fracX = xMin - x0;
    s.fracY = yMin - y0;
    const bool made = turned ? rasteriseTurnedPicture(s, w, h) : rasterise(s, w, h);
    if (!made) {
      batch.discard();
      return false;
    }
    // Scaled as it is drawn: by its nearest texel, in one pass.
    SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
    s.held = size;
    if (!s.strips.empty() && !keepStripsOnly(s)) s.strips.clear();
    steppedBytes_ += s.held;
    steppedPixelsMade_ += pixels;
    largestSteppedMade_ = std::max(largestSteppedMade_, size);
    ++steppedMade_;
  }
  batch.discard();
  placeStepped(ctx, s, xMin, yMin, k, alpha);
  return true;
}

void FinishedCache::placeStepped(DrawContext& ctx, Finished& s, float xMin, float yMin, float k,
                                 float alpha) {
  s.usedAt = frame_;
  ++steppedDraws_;
  drawingStepped_ = true;
  // The copy's top-left pixel at its step, brought back to the object's own scale.
  const float ox = (xMin - s.fracX) / k;
  const float oy = (yMin - s.fracY) / k;
  const auto alphaMod = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  const SDL_Color mod{255, 255, 255, alphaMod};
  const auto place = [&](SDL_Texture* texture, const SDL_Rect& r) {
    ctx.list.standInCopy(texture, {0, 0, r.w, r.h},
                         {ox + static_cast<float>(r.x) / k, oy + static_cast<float>(r.y) / k,
                          static_cast<float>(r.w) / k, static_cast<float>(r.h) / k},
                         mod);
  };
  if (s.pieces.empty()) place(s.texture, {0, 0, s.w, s.h});
  for (std::size_t i = 0; i < s.pieces.size(); ++i) place(s.pieces[i], s.strips[i]);
}

bool FinishedCache::drawStandIn(DrawContext& ctx, const DisplayObject& obj, int step, float k,
                                float xMin, float yMin, float alpha) {
  TriangleBatch& batch = ctx.batch;
  // The nearest steps first; this step itself serves when only the texture changed (a picture
  // switched to a sharper sheet of the same drawing).
  for (const int near : {0, -1, 1, -2, 2}) {
    auto it = stepped_.find({&obj, step + near});
    if (it == stepped_.end()) continue;
    Finished& s = it->second;
    if ((s.texture == nullptr && s.pieces.empty()) || s.owner.lock().get() != &obj) continue;
    // At step + near the triangles lie r times as far from the origin as at this frame's step.
    const auto r = static_cast<float>(scaleOfStep(step + near) / scaleOfStep(step));
    const bool shape = s.source == nullptr && batch.texture() == nullptr;
    const bool same = shape ? sameOutlineScaled(s.vertices, batch.vertices(), r)
                            : s.indices == batch.indices() &&
                                  sameShapeScaled(s.vertices, s.fracX, s.fracY, batch.vertices(),
                                                  xMin, yMin, r, s.source == batch.texture());
    if (!same) continue;
    placeStepped(ctx, s, xMin * r, yMin * r, k * r, alpha);
    return true;
  }
  return false;
}

bool FinishedCache::drawResizedStandIn(DrawContext& ctx, const Finished& f, const VertexExtent& now,
                                       SDL_Texture* texture, Uint8 alphaMod) {
  const VertexExtent before = extentOf(f.vertices);
  const float wideBefore = before.xMax - before.xMin;
  const float wideNow = now.xMax - now.xMin;
  const float r = wideBefore >= before.yMax - before.yMin
                      ? wideBefore / wideNow
                      : (before.yMax - before.yMin) / (now.yMax - now.yMin);
  // Within a zoom's few notches of its size, where a copy scaled by its nearest texel still
  // looks as the object does.
  constexpr float kMostChange = 1.5f;
  if (!(r > 1 / kMostChange && r < kMostChange)) return false;
  const auto& vertices = ctx.batch.vertices();
  const bool shape = f.source == nullptr && texture == nullptr;
  const bool sameShape = shape ? sameOutlineScaled(f.vertices, vertices, r)
                               : f.indices == ctx.batch.indices() &&
                                     sameShapeScaled(f.vertices, f.fracX, f.fracY, vertices,
                                                     now.xMin, now.yMin, r, f.source == texture);
  if (!sameShape) return false;
  const float ox = now.xMin - f.fracX / r;
  const float oy = now.yMin - f.fracY / r;
  const SDL_Color mod{255, 255, 255, alphaMod};
  const auto place = [&](const SDL_Rect& part) {
    ctx.list.standInCopy(f.texture, part,
                         {ox + static_cast<float>(part.x) / r, oy + static_cast<float>(part.y) / r,
                          static_cast<float>(part.w) / r, static_cast<float>(part.h) / r},
                         mod);
  };
  if (f.strips.empty()) place({0, 0, f.w, f.h});
  for (const SDL_Rect& strip : f.strips) place(strip);
  // A frame follows, which draws it exact if it rests.
  drawingStepped_ = true;
  return true;
}

void FinishedCache::draw(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  TriangleBatch& batch = ctx.batch;
  batch.flush();
  batch.discard();
  {
    Finished& f = entries_[&obj];
    const bool sameOwner = f.owner.lock().get() == &obj;
    if (keepsChangingSize(f, sameOwner, obj, m) && drawStepped(ctx, obj, m, alpha)) {
      // Its finished copy shows a size it has left: it would only be kept through the zoom.
      drop(f);
      return;
    }
  }
  ctx.geometryOnly = true;
  ctx.copyAlpha = alpha;
  ctx.drawDirect(obj, m, 1.0f);  // triangles at full alpha (plain copies are made at once)
  ctx.geometryOnly = false;
  const bool standIn = ctx.standIn;
  auto& vertices = batch.vertices();
  auto& indices = batch.indices();
  if (indices.empty()) return;
  const auto [xMin, yMin, xMax, yMax] = extentOf(vertices);
  const int x0 = static_cast<int>(std::floor(xMin));
  const int y0 = static_cast<int>(std::floor(yMin));
  const int w = static_cast<int>(std::ceil(xMax)) - x0 + 1;
  const int h = static_cast<int>(std::ceil(yMax)) - y0 + 1;
  Finished& f = entries_[&obj];
  const bool sameOwner = f.owner.lock().get() == &obj;
  // The offset that takes the remembered triangles onto this frame's.
  const float dx = xMin - f.fracX;
  const float dy = yMin - f.fracY;
  const bool same = sameOwner && f.source == batch.texture() && f.indices == indices &&
                    sameVertices(f.vertices, vertices, dx, dy);
  const Uint8 alphaMod = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
  if (same) ++f.stillFrames;
  // What lies wholly outside the output (a diagram zoomed far) is not worth a copy.
  const bool shown = x0 + w > 0 && y0 + h > 0 && x0 < outputWidth_ && y0 < outputHeight_;
  const bool ready =
      same && (f.texture != nullptr || (shown && f.stillFrames >= f.patience && build(f, w, h)));
  if (ready) {
    ++f.copiesDrawn;
    batch.discard();
    const float x = std::round(dx);
    const float y = std::round(dy);
    const SDL_Color mod{255, 255, 255, alphaMod};
    if (f.strips.empty()) {
      ctx.list.copy(f.texture, {0, 0, f.w, f.h},
                    {x, y, static_cast<float>(f.w), static_cast<float>(f.h)}, mod);
    }
    for (const SDL_Rect& s : f.strips) {
      ctx.list.copy(f.texture, s,
                    {x + static_cast<float>(s.x), y + static_cast<float>(s.y),
                     static_cast<float>(s.w), static_cast<float>(s.h)},
                    mod);
    }
    return;
  }
  // The first new size after a rest: the copy of the size it rested at stands in, scaled, for
  // this frame; the frame after draws it exact, or from a copy at a fixed scale if it goes on.
  if (!same && sameOwner && f.texture != nullptr && f.movedAt == frame_ &&
      drawnFromTriangles(obj, m) &&
      drawResizedStandIn(ctx, f, extentOf(vertices), batch.texture(), alphaMod)) {
    batch.discard();
    return;
  }
  if (!same) {
    // Remember this frame's triangles; once they have stayed the same for as many frames as the
    // object's patience, they become a texture. A copy thrown away within a few frames of being
    // made (an object zoomed notch after notch, resting a frame between) doubles the patience,
    // so what keeps moving is not read back again and again; one that lasted resets it.
    if (sameOwner) {
      if (f.texture != nullptr) {
        f.patience =
            f.copiesDrawn < kShortLivedCopies ? std::min(f.patience * 2, kMostPatience) : 1;
      }
    } else {
      f.patience = 1;
    }
    drop(f);
    f.stillFrames = 0;
    f.owner = obj.weak_from_this();
    f.source = batch.texture();
    f.indices = indices;
    f.vertices = vertices;
    for (SDL_Vertex& v : f.vertices) {
      v.position.x -= static_cast<float>(x0);
      v.position.y -= static_cast<float>(y0);
    }
    f.x = x0;
    f.y = y0;
    f.fracX = xMin - static_cast<float>(x0);
    f.fracY = yMin - static_cast<float>(y0);
    f.w = w;
    f.h = h;
  }
  if (alphaMod != 255) {
    for (SDL_Vertex& v : vertices) v.color.a = static_cast<Uint8>(v.color.a * alphaMod / 255);
  }
  // Until it is kept, a tinted quad shown at another size is drawn as the modulated copy it is,
  // so that one changing size comes from the scaled copies as a picture does, not scaled
  // through a temporary surface at every frame.
  SDL_Rect src;
  SDL_FRect dst;
  if (asScaledCopy(batch.texture(), vertices, indices, src, dst)) {
    if (standIn) {
      ctx.list.standInCopy(batch.texture(), src, dst, vertices[0].color);
    } else {
      ctx.list.copy(batch.texture(), src, dst, vertices[0].color);
    }
    batch.discard();
    return;
  }
  batch.flush();
}

// Draws the remembered triangles into a texture of their own. The result of blending onto
// transparent pixels is premultiplied, so it is divided back before it is used as a texture.
bool FinishedCache::build(Finished& f, int w, int h) {
  if (w <= 0 || h <= 0 || w > kMaxCachedSide || h > kMaxCachedSide) return false;
  // An object larger than the output (zoomed far, mostly off it) or one past what all copies
  // may hold together is drawn from its triangles instead.
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  const double outputPixels = static_cast<double>(outputWidth_) * outputHeight_;
  if (static_cast<double>(w) * h > outputPixels) return false;
  if (roomAtRest_ != kNoLimit) {
    if (size > roomAtRest_) makeRoomInSteppedCopies(size - roomAtRest_);
    roomAtRest_ -= std::min(size, roomAtRest_);
  }
  if (bytes_ + steppedBytes_ + size > kMaxBytes) {  // what served a zoom goes first
    dropSteppedWhere([this](const StepKey&, const Finished& s) { return s.usedAt != frame_; });
  }
  if (bytes_ + steppedBytes_ + size > kMaxBytes) return false;
  if (!rasterise(f, w, h)) return false;
  bytes_ += size;
  ++made_;
  f.copiesDrawn = 0;
  return true;
}

bool FinishedCache::rasterise(Finished& f, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  // The pixels are read back straight into the copy's texture, a streaming one, whose pixels a
  // lock on the software renderer hands out as they are: no buffer of the object's size beside
  // the two textures, and one copy of the pixels less.
  SDL_Texture* copy =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (copy == nullptr) return false;
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (target == nullptr) {
    SDL_DestroyTexture(copy);
    return false;
  }
  void* pixels = nullptr;
  int pitch = 0;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bool ok = SDL_SetRenderTarget(renderer_, target) == 0;
  if (ok) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (f.source != nullptr) {
      SDL_SetTextureColorMod(f.source, 255, 255, 255);
      SDL_SetTextureAlphaMod(f.source, 255);
    }
    SoftwareTarget fitTarget{0, 0, w, h};
    if (f.source != nullptr) {
      SDL_QueryTexture(f.source, nullptr, nullptr, &fitTarget.textureWidth,
                       &fitTarget.textureHeight);
    }
    const std::vector<SDL_Vertex>* vertices = &f.vertices;
    const std::vector<int>* indices = &f.indices;
    std::vector<SDL_Vertex> fittedVertices;
    std::vector<int> fittedIndices;
    if (!fitsSoftwareRasteriser(f.vertices, f.indices, fitTarget)) {
      fittedVertices = f.vertices;
      fittedIndices = f.indices;
      fitToSoftwareRasteriser(fittedVertices, fittedIndices, fitTarget);
      ++fitted_;
      vertices = &fittedVertices;
      indices = &fittedIndices;
    }
    SDL_RenderGeometry(renderer_, f.source, vertices->data(), static_cast<int>(vertices->size()),
                       indices->data(), static_cast<int>(indices->size()));
    ok = SDL_LockTexture(copy, nullptr, &pixels, &pitch) == 0;
    if (ok) {
      ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
      if (!ok) SDL_UnlockTexture(copy);
    }
  }
  SDL_SetRenderTarget(renderer_, previous);
  SDL_DestroyTexture(target);
  if (!ok) {
    SDL_DestroyTexture(copy);
    return false;
  }
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                          static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x) {
      Uint32& px = row[x];
      const Uint32 a = px >> 24;
      if (a == 0 || a == 255) continue;
      const Uint32 r = std::min<Uint32>(255, ((px >> 16) & 0xFF) * 255 / a);
      const Uint32 g = std::min<Uint32>(255, ((px >> 8) & 0xFF) * 255 / a);
      const Uint32 b = std::min<Uint32>(255, (px & 0xFF) * 255 / a);
      px = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  f.w = w;
  f.h = h;
  findStrips(f, static_cast<const Uint8*>(pixels), pitch);
  SDL_UnlockTexture(copy);
  f.texture = copy;
  SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
  return true;
}

bool FinishedCache::rasteriseTurnedPicture(Finished& f, int w, int h) {
  if (w <= 0 || h <= 0) return false;
  SDL_Texture* copy = filledStreamingTexture(
      renderer_, SDL_PIXELFORMAT_ARGB8888, w, h, [&](void* pixels, int pitch) {
        if (!drawTurnedPicture(f.source, f.vertices, pixels, pitch, w, h)) return false;
        f.w = w;
        f.h = h;
        findStrips(f, static_cast<const Uint8*>(pixels), pitch);
        return true;
      });
  if (copy == nullptr) return false;
  f.texture = copy;
  SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
  return true;
}

// From the pixels just read back: each column of the texture cut to the rows that have a
// pixel that is not fully transparent. Kept only when they spare enough of the copying.
void FinishedCache::findStrips(Finished& f, const Uint8* pixels, int pitch) const {
  f.strips.clear();
  if (f.w <= kStripWidth) return;
  std::vector<SDL_Rect> strips;
  long kept = 0;
  for (int x0 = 0; x0 < f.w; x0 += kStripWidth) {
    const int x1 = std::min(f.w, x0 + kStripWidth);
    int top = f.h;
    int bottom = -1;
    for (int y = 0; y < f.h; ++y) {
      const auto* row =
          reinterpret_cast<const Uint32*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
      for (int x = x0; x < x1; ++x) {
        if ((row[x] >> 24) != 0) {
          top = std::min(top, y);
          bottom = y;
          break;
        }
      }
    }
    if (bottom < top) continue;  // an empty column
    strips.push_back({x0, top, x1 - x0, bottom - top + 1});
    kept += static_cast<long>(x1 - x0) * (bottom - top + 1);
  }
  const double whole = static_cast<double>(f.w) * f.h;
  if (static_cast<double>(kept) < (1 - kStripSaving) * whole) f.strips = std::move(strips);
}

}  // namespace eng
