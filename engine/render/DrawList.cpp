#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/OpaqueTexture.h"
#include "engine/render/ScaledBlend.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/SoftwareOutput.h"
#include "engine/render/SoftwareTriangles.h"
#include "engine/render/TextureSerial.h"

namespace eng {

namespace {

// FNV-1a over bytes: fast, and 64 bits leave no collision to fear between two frames.
class Hasher {
 public:
  void add(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ULL;
    }
  }
  template <typename T>
  void add(const T& value) {
    add(&value, sizeof value);
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

bool wholeNumber(float v) { return std::floor(v) == v && std::fabs(v) < 1e8f; }

bool sameColour(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  return SDL_IntersectRect(&a, &b, &out) == SDL_TRUE;
}

// A scaled copy reaching past the output would make SDL scale the whole of it into a temporary
// surface first, as large as the copy however little of it shows (a picture zoomed far). So it
// is cut to the output here, and its texels to the part that shows. False when none does.
// Whether `outer` holds all of `inner`.
bool holds(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool cutToOutput(SDL_Rect& from, SDL_Rect& to, int width, int height) {
  const SDL_Rect output{0, 0, width, height};
  SDL_Rect shown;
  if (!intersect(to, output, shown)) return false;
  if (std::memcmp(&shown, &to, sizeof shown) == 0) return true;
  const double kx = static_cast<double>(from.w) / to.w;
  const double ky = static_cast<double>(from.h) / to.h;
  auto texel = [](int first, int count, double at) {
    return std::clamp(first + static_cast<int>(std::lround(at)), first, first + count);
  };
  const int x0 = texel(from.x, from.w, (shown.x - to.x) * kx);
  const int y0 = texel(from.y, from.h, (shown.y - to.y) * ky);
  const int x1 = texel(from.x, from.w, (shown.x + shown.w - to.x) * kx);
  const int y1 = texel(from.y, from.h, (shown.y + shown.h - to.y) * ky);
  from = {std::min(x0, from.x + from.w - 1), std::min(y0, from.y + from.h - 1),
          std::max(1, x1 - x0), std::max(1, y1 - y0)};
  to = shown;
  return true;
}

// A copy drawn stepped, scaled as it is drawn, written straight into the output (see
// ScaledBlend.h). False when its texture's pixels cannot be read in place: SDL draws it then.
bool blendInPlace(SDL_Renderer* renderer, SDL_Surface* out, SDL_Texture* texture,
                  const SDL_Rect& from, const SDL_Rect& to, const std::optional<SDL_Rect>& clip,
                  SDL_Color mod) {
  if (!readableInPlace(texture)) return false;
  SDL_RenderFlush(renderer);  // what the list drew before lies beneath it
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  const SDL_Rect area = clip ? *clip : SDL_Rect{0, 0, out->w, out->h};
  const bool drawn = blendScaledNearest(pixels, pitch, from, out, to, area, mod);
  SDL_UnlockTexture(texture);
  return drawn;
}

}  // namespace

SDL_Rect wholePixels(const SDL_FRect& r) {
  const int x0 = static_cast<int>(std::lround(r.x));
  const int y0 = static_cast<int>(std::lround(r.y));
  return {x0, y0, static_cast<int>(std::lround(r.x + r.w)) - x0,
          static_cast<int>(std::lround(r.y + r.h)) - y0};
}

VertexExtent extentOf(const std::vector<SDL_Vertex>& vertices) {
  VertexExtent e{vertices[0].position.x, vertices[0].position.y, vertices[0].position.x,
                 vertices[0].position.y};
  for (const SDL_Vertex& v : vertices) {
    e.xMin = std::min(e.xMin, v.position.x);
    e.yMin = std::min(e.yMin, v.position.y);
    e.xMax = std::max(e.xMax, v.position.x);
    e.yMax = std::max(e.yMax, v.position.y);
  }
  return e;
}

void DrawList::begin(int outputWidth, int outputHeight, bool software, ScaledCopies* scaled) {
  width_ = outputWidth;
  height_ = outputHeight;
  software_ = software;
  scaled_ = scaled;
  clip_.reset();
  commands_.clear();
  vertices_.clear();
  indices_.clear();
}

bool DrawList::touched(float xMin, float yMin, float xMax, float yMax, SDL_Rect& pixels) const {
  if (!(xMin <= xMax && yMin <= yMax)) return false;  // also catches not-a-number
  constexpr float kLimit = 1e8f;                      // keeps the casts below defined
  xMin = std::clamp(xMin, -kLimit, kLimit);
  yMin = std::clamp(yMin, -kLimit, kLimit);
  xMax = std::clamp(xMax, -kLimit, kLimit);
  yMax = std::clamp(yMax, -kLimit, kLimit);
  const int x0 = static_cast<int>(std::floor(xMin)) - 1;
  const int y0 = static_cast<int>(std::floor(yMin)) - 1;
  const int x1 = static_cast<int>(std::ceil(xMax)) + 1;
  const int y1 = static_cast<int>(std::ceil(yMax)) + 1;
  SDL_Rect area{0, 0, width_, height_};
  if (clip_ && !intersect(area, *clip_, area)) return false;
  const SDL_Rect extent{x0, y0, x1 - x0, y1 - y0};
  return intersect(extent, area, pixels);
}

bool DrawList::mayTouch(const VertexExtent& extent) const {
  SDL_Rect pixels;
  return touched(extent.xMin, extent.yMin, extent.xMax, extent.yMax, pixels);
}

// Sets the command's bounds from its pixel extent and its clip state. False when it can touch
// no pixel.
bool DrawList::finish(DrawCommand& cmd, float xMin, float yMin, float xMax, float yMax) {
  if (clip_) {
    cmd.clipped = true;
    cmd.clip = *clip_;
  }
  return touched(xMin, yMin, xMax, yMax, cmd.bounds);
}

void DrawList::triangles(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                         const std::vector<int>& indices) {
  if (indices.empty() || vertices.empty()) return;
  if (software_) {
    SoftwareTarget target{0, 0, width_, height_};
    if (texture != nullptr) {
      SDL_QueryTexture(texture, nullptr, nullptr, &target.textureWidth, &target.textureHeight);
    }
    const bool fitsByBounds = fitByBounds(vertices, indices, target);
    if (!fitsByBounds) ++checkedOneByOne_;
    if (!fitsByBounds && !everyBlittedTriangleFits(vertices, indices, target)) {
      fitVertices_ = vertices;
      fitIndices_ = indices;
      fitToSoftwareRasteriser(fitVertices_, fitIndices_, target);
      ++fitted_;
      if (!fitIndices_.empty()) add(texture, fitVertices_, fitIndices_);
      return;
    }
  }
  add(texture, vertices, indices);
}

void DrawList::add(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                   const std::vector<int>& indices) {
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Triangles;
  cmd.texture = texture;
  cmd.serial = textureSerial(texture);
  const VertexExtent e = extentOf(vertices);
  if (!finish(cmd, e.xMin, e.yMin, e.xMax, e.yMax)) return;
  cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  cmd.vertexCount = static_cast<std::uint32_t>(vertices.size());
  cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
  cmd.indexCount = static_cast<std::uint32_t>(indices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  Hasher h;
  h.add(cmd.kind);
  h.add(cmd.serial);
  h.add(cmd.clipped);
  if (cmd.clipped) h.add(cmd.clip);
  cmd.opaque = texture == nullptr;
  for (const SDL_Vertex& v : vertices) {
    h.add(v.position);
    h.add(v.color);
    h.add(v.tex_coord);
    cmd.opaque = cmd.opaque && v.color.a == 255;
  }
  h.add(indices.data(), indices.size() * sizeof(int));
  cmd.hash = h.value();
  cmd.opaqueRects = cmd.opaque && software_ && !indices.empty() && indices.size() % 6 == 0;
  for (std::size_t i = 0; cmd.opaqueRects && i < indices.size(); i += 6) {
    cmd.opaqueRects = opaqueRectOf(vertices.data(), indices.data() + i).has_value();
  }
  commands_.push_back(cmd);
}

std::optional<SDL_Rect> opaqueRectOf(const SDL_Vertex* vertices, const int* indices) {
  // The four corners, each used once; the triangles must be two different ones.
  int corner[4];
  int corners = 0;
  for (int i = 0; i < 6; ++i) {
    if (std::find(corner, corner + corners, indices[i]) != corner + corners) continue;
    if (corners == 4) return std::nullopt;
    corner[corners++] = indices[i];
  }
  if (corners != 4) return std::nullopt;
  const SDL_Vertex& first = vertices[corner[0]];
  float x0 = first.position.x;
  float x1 = x0;
  float y0 = first.position.y;
  float y1 = y0;
  for (int i = 0; i < 4; ++i) {
    const SDL_Vertex& v = vertices[corner[i]];
    if (v.color.a != 255 || !sameColour(v.color, first.color) || !wholeNumber(v.position.x) ||
        !wholeNumber(v.position.y)) {
      return std::nullopt;
    }
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  if (!(x1 > x0 && y1 > y0)) return std::nullopt;
  // Every corner of the box once: each vertex on a vertical and a horizontal edge, and the
  // four of them different.
  bool seen[2][2] = {{false, false}, {false, false}};
  for (int i = 0; i < 4; ++i) {
    const SDL_FPoint p = vertices[corner[i]].position;
    if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return std::nullopt;
    bool& at = seen[p.x == x1 ? 1 : 0][p.y == y1 ? 1 : 0];
    if (at) return std::nullopt;
    at = true;
  }
  // The two triangles share exactly a diagonal: the pair of corners in both of them differs
  // in x and in y (two triangles along a side would overlap and leave a corner empty).
  int shared[3];
  int sharedCount = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 3; j < 6; ++j) {
      if (indices[i] == indices[j] &&
          std::find(shared, shared + sharedCount, indices[i]) == shared + sharedCount) {
        if (sharedCount == 2) return std::nullopt;
        shared[sharedCount++] = indices[i];
      }
    }
  }
  if (sharedCount != 2) return std::nullopt;
  // Each triangle of three different corners.
  for (int t = 0; t < 6; t += 3) {
    if (indices[t] == indices[t + 1] || indices[t] == indices[t + 2] ||
        indices[t + 1] == indices[t + 2]) {
      return std::nullopt;
    }
  }
  const SDL_FPoint a = vertices[shared[0]].position;
  const SDL_FPoint b = vertices[shared[1]].position;
  if (a.x == b.x || a.y == b.y) return std::nullopt;
  return SDL_Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                  static_cast<int>(y1 - y0)};
}

void DrawList::copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                    SDL_Color mod) {
  addCopy(texture, src, dst, mod, false);
}

void DrawList::standInCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                           SDL_Color mod) {
  addCopy(texture, src, dst, mod, software_);
}

void DrawList::addCopy(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst,
                       SDL_Color mod, bool standIn) {
  if (texture == nullptr || mod.a == 0 || src.w <= 0 || src.h <= 0) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Copy;
  cmd.texture = texture;
  cmd.serial = textureSerial(texture);
  cmd.src = src;
  cmd.dst = dst;
  cmd.mod = mod;
  if (software_) {
    cmd.dstPx = wholePixels(dst);
    if (cmd.dstPx.w <= 0 || cmd.dstPx.h <= 0) return;
    cmd.scaled = cmd.dstPx.w != src.w || cmd.dstPx.h != src.h;
    if (!finish(cmd, static_cast<float>(cmd.dstPx.x), static_cast<float>(cmd.dstPx.y),
                static_cast<float>(cmd.dstPx.x + cmd.dstPx.w),
                static_cast<float>(cmd.dstPx.y + cmd.dstPx.h))) {
      return;
    }
    if (standIn) {
      cmd.stepped = true;  // copyW 0: scaled from the texture itself
    } else if (cmd.scaled) {
      if (scaled_ != nullptr) {
        scaled_->plan(cmd);
      } else if (ScaledCopies::fits(cmd.dstPx.w, cmd.dstPx.h)) {
        cmd.copyW = cmd.dstPx.w;
        cmd.copyH = cmd.dstPx.h;
      }
    }
    cmd.clipExact = !cmd.scaled || (!cmd.stepped && cmd.copyW > 0);
  } else if (!finish(cmd, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h)) {
    return;
  }
  Hasher h;
  h.add(cmd.kind);
  h.add(cmd.serial);
  h.add(cmd.clipped);
  if (cmd.clipped) h.add(cmd.clip);
  h.add(src);
  if (software_) {
    h.add(cmd.dstPx);
    h.add(cmd.stepped);  // the same place drawn from another copy: other pixels
  } else {
    h.add(dst);
  }
  h.add(mod);
  cmd.hash = h.value();
  commands_.push_back(cmd);
}

bool DrawList::setsAllOf(const DrawCommand& cmd, const SDL_Rect& area) const {
  if (!software_ || !holds(cmd.bounds, area) || (cmd.clipped && !holds(cmd.clip, area))) {
    return false;
  }
  if (cmd.kind == DrawCommand::Kind::Triangles) {
    if (!cmd.opaqueRects) return false;
    const SDL_Vertex* vertices = vertices_.data() + cmd.firstVertex;
    const int* indices = indices_.data() + cmd.firstIndex;
    for (std::uint32_t k = 0; k < cmd.indexCount; k += 6) {
      const std::optional<SDL_Rect> rect = opaqueRectOf(vertices, indices + k);
      if (rect && holds(*rect, area)) return true;
    }
    return false;
  }
  // A copy of texels one to one that replace what lies under them.
  if (cmd.scaled || cmd.stepped || cmd.mod.a != 255 || cmd.texture == nullptr ||
      !holds(cmd.dstPx, area) || cmd.src.w != cmd.dstPx.w || cmd.src.h != cmd.dstPx.h) {
    return false;
  }
  const std::optional<SDL_Point> size = opaqueTextureSize(cmd.texture);
  return size && holds({0, 0, size->x, size->y}, cmd.src);
}

void DrawList::replay(SDL_Renderer* renderer, const SDL_Rect* region, SDL_Color clear,
                      ScaledCopies& scaled, const ReplayBase& base, std::size_t end) const {
  // The clip SDL holds, to set it only when it changes.
  std::optional<SDL_Rect> current;
  auto useClip = [&](const std::optional<SDL_Rect>& want) {
    const bool same = current.has_value() == want.has_value() &&
                      (!want || std::memcmp(&*current, &*want, sizeof(SDL_Rect)) == 0);
    if (same) return;
    SDL_RenderSetClipRect(renderer, want ? &*want : nullptr);
    current = want;
  };
  SDL_RenderSetClipRect(renderer, nullptr);
  if (region != nullptr) useClip(*region);
  // Stepped copies are written into it in place where it can be reached.
  SDL_Surface* out = software_ ? softwareOutput(renderer, width_, height_) : nullptr;
  const std::size_t stop = std::min(end, commands_.size());
  std::size_t first = base.texture != nullptr ? base.count : 0;
  // Nothing under the topmost command that sets every pixel of the region (an opaque panel, a
  // page's opaque picture) shows: the replay starts from it.
  const SDL_Rect area = region != nullptr ? *region : SDL_Rect{0, 0, width_, height_};
  bool hidden = false;
  for (std::size_t i = stop; i-- > first;) {
    if (!setsAllOf(commands_[i], area)) continue;
    first = i;
    hidden = true;
    break;
  }
  if (!hidden && base.texture != nullptr) {
    // Pixel for pixel, so the region's part is just what it was. The texture may be a picture
    // that commands draw too (see StillBackground.h): its own blend mode is put back.
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(base.texture, &blend);
    SDL_SetTextureBlendMode(base.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(base.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(base.texture, 255);
    SDL_RenderCopy(renderer, base.texture, region, region);
    SDL_SetTextureBlendMode(base.texture, blend);
  } else if (!hidden) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
    if (region != nullptr) {
      SDL_RenderFillRect(renderer, region);
    } else {
      SDL_RenderClear(renderer);
    }
  }
  // Triangles without a texture blend by the draw blend mode.
  SDL_BlendMode drawBlend = SDL_BLENDMODE_BLEND;
  SDL_SetRenderDrawBlendMode(renderer, drawBlend);

  for (std::size_t i = first; i < stop; ++i) {
    const DrawCommand& cmd = commands_[i];
    std::optional<SDL_Rect> want;
    if (region != nullptr) {
      SDL_Rect cut;
      if (!intersect(cmd.bounds, *region, cut)) continue;
      want = *region;
      if (cmd.clipped && !intersect(cmd.clip, *region, *want)) continue;
    } else if (cmd.clipped) {
      want = cmd.clip;
    }
    if (cmd.kind == DrawCommand::Kind::Triangles && cmd.opaqueRects) {
      useClip(want);
      if (drawBlend != SDL_BLENDMODE_NONE) {
        drawBlend = SDL_BLENDMODE_NONE;
        SDL_SetRenderDrawBlendMode(renderer, drawBlend);
      }
      const SDL_Vertex* vertices = vertices_.data() + cmd.firstVertex;
      const int* indices = indices_.data() + cmd.firstIndex;
      for (std::uint32_t k = 0; k < cmd.indexCount; k += 6) {
        if (const std::optional<SDL_Rect> rect = opaqueRectOf(vertices, indices + k)) {
          const SDL_Color c = vertices[indices[k]].color;
          SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
          SDL_RenderFillRect(renderer, &*rect);
        }
      }
      continue;
    }
    if (cmd.kind == DrawCommand::Kind::Triangles) {
      useClip(want);
      if (cmd.texture != nullptr) {
        // Vertex colours carry the tint here; the texture's own modulation must be neutral.
        SDL_SetTextureColorMod(cmd.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(cmd.texture, 255);
      } else {
        const SDL_BlendMode want =
            software_ && cmd.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (want != drawBlend) {
          drawBlend = want;
          SDL_SetRenderDrawBlendMode(renderer, drawBlend);
        }
      }
      SDL_RenderGeometry(renderer, cmd.texture, vertices_.data() + cmd.firstVertex,
                         static_cast<int>(cmd.vertexCount), indices_.data() + cmd.firstIndex,
                         static_cast<int>(cmd.indexCount));
      continue;
    }
    if (!software_) {
      useClip(want);
      SDL_SetTextureColorMod(cmd.texture, cmd.mod.r, cmd.mod.g, cmd.mod.b);
      SDL_SetTextureAlphaMod(cmd.texture, cmd.mod.a);
      SDL_RenderCopyF(renderer, cmd.texture, &cmd.src, &cmd.dst);
      continue;
    }
    SDL_Texture* texture = cmd.texture;
    const SDL_Rect* src = &cmd.src;
    if (cmd.scaled && cmd.copyW > 0) {
      bool made = false;
      if (SDL_Texture* once = scaled.get(renderer, cmd, made)) {
        texture = once;
        src = nullptr;
      }
      if (made) {  // making it switched the render target and back, which resets SDL's clip
        current.reset();
        SDL_RenderSetClipRect(renderer, nullptr);
      }
    }
    SDL_Rect from = src != nullptr ? *src : SDL_Rect{0, 0, cmd.copyW, cmd.copyH};
    SDL_Rect to = cmd.dstPx;
    const bool resized = from.w != to.w || from.h != to.h;
    if (resized && cmd.stepped && out != nullptr &&
        blendInPlace(renderer, out, texture, from, to, want, cmd.mod)) {
      ++blendedInPlace_;
      continue;
    }
    if (resized && !cutToOutput(from, to, width_, height_)) continue;
    useClip(want);
    SDL_SetTextureColorMod(texture, cmd.mod.r, cmd.mod.g, cmd.mod.b);
    SDL_SetTextureAlphaMod(texture, cmd.mod.a);
    SDL_RenderCopy(renderer, texture, &from, &to);
  }
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace eng
