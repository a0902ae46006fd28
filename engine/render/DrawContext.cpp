/*
 * Turns a display object or a textured rectangle into entries of the frame's draw list. drawObject
 * composes position and alpha from parent to child, then hands the object to the finished copies
 * or straight to drawDirect. texturedQuad writes a plain copy into the list or adds two triangles
 * to the batch, which feeds that same list; so the batch is flushed before a copy, to keep the
 * drawing order.
 */
#include "engine/render/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Alpha is left out: copyAlphaOf settles it separately.
bool isPlainCopy(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255; }

SDL_FPoint toSdlPoint(Point p) { return {p.x, p.y}; }

}  // namespace

// Only the alpha channel is multiplied, and before clamping: 0.5 * 0.5 = 0.25 gives 64.
SDL_Color toSDL(const Color& c, float alpha) {
  auto channel = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

void DrawContext::drawObject(const DisplayObject& obj, const Affine& parentToPixels,
                             float parentAlpha) {
  if (!obj.isVisible) return;
  const float alpha = parentAlpha * obj.alpha;
  if (alpha <= 0) return;
  const Affine m = obj.localToParent().then(parentToPixels);
  if (software && keepUnchanged && obj.kind() != ObjectKind::Group &&
      obj.kind() != ObjectKind::Other) {
    finished.draw(*this, obj, m, alpha);
    return;
  }
  drawDirect(obj, m, alpha);
}

// While geometryOnly, alpha 128 at copyAlpha 0.5 gives 64.
Uint8 DrawContext::copyAlphaOf(SDL_Color c) const {
  if (!geometryOnly) return c.a;
  return static_cast<Uint8>(std::lround(std::clamp(c.a * copyAlpha, 0.0f, 255.0f)));
}

void DrawContext::texturedQuad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1,
                               float y1, float u0, float v0, float u1, float v1, SDL_Color c,
                               bool snap) {
  if (c.a == 0) return;
  // While geometryOnly, a tinted quad goes on as triangles, whose vertices carry the tint.
  if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && !(geometryOnly && !isPlainCopy(c))) {
    // Axis-aligned and unflipped: a plain copy, which every renderer (the software one above
    // all) does far faster than two textured triangles.
    batch.flush();
    int tw = 0;
    int th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_FRect dst{m.a * x0 + m.tx, m.d * y0 + m.ty, m.a * (x1 - x0), m.d * (y1 - y0)};
    if (snap) {
      dst.x = std::round(dst.x);
      dst.y = std::round(dst.y);
    }
    // Fractions to texels: 0.25 to 0.75 of a 256 wide texture gives x 64, w 128. The list drops a
    // copy whose source rounds to no texels.
    const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)),
                       static_cast<int>(std::lround(v0 * th)),
                       static_cast<int>(std::lround((u1 - u0) * tw)),
                       static_cast<int>(std::lround((v1 - v0) * th))};
    c.a = copyAlphaOf(c);
    if (standIn) {
      list.standInCopy(tex, src, dst, c);
    } else {
      list.copy(tex, src, dst, c);
    }
    return;
  }
  batch.useTexture(tex);
  SDL_FPoint p[4] = {toSdlPoint(m.apply({x0, y0})), toSdlPoint(m.apply({x1, y0})),
                     toSdlPoint(m.apply({x1, y1})), toSdlPoint(m.apply({x0, y1}))};
  // Flipped quads get here too. All corners move by the first one's rounding, so the size stays:
  // 10.3 and 50.3 become 10 and 50.
  if (snap && m.b == 0 && m.c == 0) {
    // Axis-aligned: on whole pixels, so one texel covers one pixel.
    const float dx = std::round(p[0].x) - p[0].x;
    const float dy = std::round(p[0].y) - p[0].y;
    for (SDL_FPoint& q : p) {
      q.x += dx;
      q.y += dy;
    }
  }
  const int a = batch.addVertex(p[0], c, {u0, v0});
  const int b = batch.addVertex(p[1], c, {u1, v0});
  const int d = batch.addVertex(p[2], c, {u1, v1});
  const int e = batch.addVertex(p[3], c, {u0, v1});
  batch.addQuad(a, b, d, e);
}

}  // namespace eng
