#include "engine/render/StageRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/Fonts.h"

namespace eng {

namespace {

std::atomic<long> gTextRasterisations{0};

// Frames between sweeps of cached text textures whose objects are gone.
constexpr unsigned kSweepInterval = 120;
// Width of the anti-aliasing rim, in output pixels.
constexpr float kFeather = 1.0f;
// Largest side, in pixels, of an object kept as a finished texture.
constexpr int kMaxCachedSide = 4096;

SDL_Color toSDL(const Color& c, float alpha) {
  auto channel = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

SDL_FPoint toF(Point p) { return {p.x, p.y}; }

// Pixels per local unit of a transform (geometric mean of the axis scales).
float linearScale(const Affine& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }

}  // namespace

struct StageRenderer::Impl {
  struct TextEntry {
    std::weak_ptr<const DisplayObject> owner;
    unsigned revision = 0;
    int pixelSize = 0;
    SDL_Texture* texture = nullptr;
    int texWidth = 0;
    int texHeight = 0;
    float unitsPerPixel = 1;  // local units per texture pixel
  };

  SDL_Renderer* renderer = nullptr;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Texture* batchTexture = nullptr;
  std::vector<SDL_FPoint> outline;
  std::vector<SDL_FPoint> normals;
  std::unordered_map<int, std::vector<SDL_FPoint>> unitCircles;
  std::unordered_map<std::string, SDL_Texture*> images;
  std::unordered_map<const DisplayObject*, TextEntry> texts;
  unsigned frame = 0;

  // The software renderer draws triangles (and tinted copies) pixel by pixel through a slow
  // general path, while a plain copy of a texture is fast. So there, an object that looks
  // the same as in the previous frame is drawn once into a texture of its own and then only
  // copied. The key is its texture and its triangles relative to their top-left corner, so
  // an object that only moves (a slide, a pan) keeps its texture, which is then copied to the
  // whole pixel nearest to its place, as the software renderer places every copy. The
  // effective alpha is applied when copying, so a fade keeps it too. An object that changes
  // shape every frame (one that turns or zooms) is drawn from its triangles, never cached.
  struct Finished {
    std::weak_ptr<const DisplayObject> owner;
    SDL_Texture* source = nullptr;
    std::vector<SDL_Vertex> vertices;  // relative to (x, y), the texture's top-left pixel
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    int x = 0;
    int y = 0;
    float fracX = 0;  // where the triangles' top-left corner lay inside pixel (x, y)
    float fracY = 0;
    int w = 0;
    int h = 0;
  };
  bool software = false;
  bool keepUnchanged = true;
  bool geometryOnly = false;  // set while an object's triangles are being collected
  float copyAlpha = 1;        // meanwhile, the effective alpha for plain copies made at once
  std::unordered_map<const DisplayObject*, Finished> finished;
  std::vector<Uint32> readback;

  static bool isPlainCopy(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255; }

  ~Impl() {
    for (auto& [obj, f] : finished) {
      if (f.texture != nullptr) SDL_DestroyTexture(f.texture);
    }
    for (auto& [file, tex] : images) {
      if (tex != nullptr) SDL_DestroyTexture(tex);
    }
    for (auto& [obj, entry] : texts) {
      if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    }
  }

  // ---- batching ----------------------------------------------------------------------------

  void useTexture(SDL_Texture* tex) {
    if (tex != batchTexture) {
      flush();
      batchTexture = tex;
    }
  }

  void flush() {
    if (!indices.empty()) {
      if (batchTexture != nullptr) {
        // Vertex colours carry the tint here; the texture's own modulation must be neutral.
        SDL_SetTextureColorMod(batchTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture, 255);
      }
      SDL_RenderGeometry(renderer, batchTexture, vertices.data(), static_cast<int>(vertices.size()),
                         indices.data(), static_cast<int>(indices.size()));
    }
    vertices.clear();
    indices.clear();
  }

  int addVertex(SDL_FPoint p, SDL_Color c, SDL_FPoint uv = {0, 0}) {
    vertices.push_back({p, c, uv});
    return static_cast<int>(vertices.size()) - 1;
  }

  void addTriangle(int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }

  void addQuadIndices(int a, int b, int c, int d) {  // a-b-c-d around the quad
    addTriangle(a, b, c);
    addTriangle(a, c, d);
  }

  // ---- outlines ----------------------------------------------------------------------------

  const std::vector<SDL_FPoint>& unitCircle(int segments) {
    auto it = unitCircles.find(segments);
    if (it != unitCircles.end()) return it->second;
    std::vector<SDL_FPoint> pts(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
      const double t = 2.0 * std::numbers::pi * i / segments;
      pts[static_cast<size_t>(i)] = {static_cast<float>(std::cos(t)),
                                     static_cast<float>(std::sin(t))};
    }
    return unitCircles.emplace(segments, std::move(pts)).first->second;
  }

  // Segments for an arc of the given pixel radius so the chord error stays under 1/4 pixel.
  static int circleSegments(float radiusPx) {
    if (radiusPx <= 1) return 12;
    const double step = std::acos(std::max(-1.0, 1.0 - 0.25 / radiusPx));
    return std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / step)), 12, 160);
  }

  void rectOutline(const Affine& m, Point o, float w, float h) {
    outline.clear();
    outline.push_back(toF(m.apply(o)));
    outline.push_back(toF(m.apply({o.x + w, o.y})));
    outline.push_back(toF(m.apply({o.x + w, o.y + h})));
    outline.push_back(toF(m.apply({o.x, o.y + h})));
  }

  void ellipseOutline(const Affine& m, Point centre, float rx, float ry) {
    outline.clear();
    const auto& unit = unitCircle(circleSegments(std::max(rx, ry) * linearScale(m)));
    for (const SDL_FPoint& u : unit)
      outline.push_back(toF(m.apply({centre.x + rx * u.x, centre.y + ry * u.y})));
  }

  void roundedRectOutline(const Affine& m, Point o, float w, float h, float r) {
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
      rectOutline(m, o, w, h);
      return;
    }
    outline.clear();
    const int quarter = std::max(2, circleSegments(r * linearScale(m)) / 4);
    const auto& unit = unitCircle(quarter * 4);
    // Corner centres clockwise from the top-left; each arc covers a quarter turn.
    const Point centres[4] = {{o.x + w - r, o.y + r},
                              {o.x + w - r, o.y + h - r},
                              {o.x + r, o.y + h - r},
                              {o.x + r, o.y + r}};
    const int starts[4] = {3 * quarter, 0, quarter, 2 * quarter};  // -90, 0, 90, 180 degrees
    for (int corner = 0; corner < 4; ++corner) {
      for (int i = 0; i <= quarter; ++i) {
        const SDL_FPoint& u = unit[static_cast<size_t>((starts[corner] + i) % (4 * quarter))];
        outline.push_back(toF(m.apply({centres[corner].x + r * u.x, centres[corner].y + r * u.y})));
      }
    }
  }

  // Outward vertex normals of the closed outline, lengthened at corners (miter) so offset
  // edges stay parallel to the originals.
  void closedNormals() {
    const size_t n = outline.size();
    normals.assign(n, {0, 0});
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
      const SDL_FPoint& p = outline[i];
      const SDL_FPoint& q = outline[(i + 1) % n];
      area += p.x * q.y - q.x * p.y;
    }
    const float side = area >= 0 ? 1.0f : -1.0f;
    for (size_t i = 0; i < n; ++i) {
      const SDL_FPoint& p = outline[i];
      const SDL_FPoint& q = outline[(i + 1) % n];
      float dx = q.x - p.x;
      float dy = q.y - p.y;
      const float len = std::sqrt(dx * dx + dy * dy);
      if (len <= 1e-6f) continue;
      dx /= len;
      dy /= len;
      const SDL_FPoint en{side * dy, -side * dx};
      normals[i].x += en.x;
      normals[i].y += en.y;
      normals[(i + 1) % n].x += en.x;
      normals[(i + 1) % n].y += en.y;
    }
    for (SDL_FPoint& nv : normals) miter(nv);
  }

  // Turns the sum of two unit edge normals into a miter vector (length 1/cos of half the turn),
  // capped so sharp corners do not spike.
  static void miter(SDL_FPoint& nv) {
    const float half2 = (nv.x * nv.x + nv.y * nv.y) / 4;  // |average|^2
    if (half2 <= 1e-6f) {
      nv = {0, 0};
      return;
    }
    const float inv = 1.0f / std::max(half2, 0.0625f);
    nv.x = nv.x / 2 * inv;
    nv.y = nv.y / 2 * inv;
  }

  // ---- shapes ------------------------------------------------------------------------------

  // Fills the convex outline with a rim fading to transparent just outside it.
  void fillOutline(SDL_Color c) {
    const size_t n = outline.size();
    if (n < 3 || c.a == 0) return;
    closedNormals();
    useTexture(nullptr);
    SDL_Color clear = c;
    clear.a = 0;
    const float h = kFeather / 2;
    const int base = static_cast<int>(vertices.size());
    for (size_t i = 0; i < n; ++i) {
      const SDL_FPoint& p = outline[i];
      const SDL_FPoint& nv = normals[i];
      addVertex({p.x - nv.x * h, p.y - nv.y * h}, c);
      addVertex({p.x + nv.x * h, p.y + nv.y * h}, clear);
    }
    const int count = static_cast<int>(n);
    for (int i = 1; i + 1 < count; ++i) addTriangle(base, base + 2 * i, base + 2 * (i + 1));
    for (int i = 0; i < count; ++i) {
      const int j = (i + 1) % count;
      addQuadIndices(base + 2 * i, base + 2 * i + 1, base + 2 * j + 1, base + 2 * j);
    }
  }

  // A band of the given pixel width centred on the outline (closed or open), with faded rims.
  void band(float widthPx, SDL_Color c, bool closed) {
    const size_t n = outline.size();
    if (n < 2 || c.a == 0 || widthPx <= 0) return;
    useTexture(nullptr);
    SDL_Color clear = c;
    clear.a = 0;
    float core = widthPx / 2 - kFeather / 2;  // half width of the fully covered core
    if (core < 0) {
      // Thinner than the rim: draw a one-pixel band at the coverage the width gives.
      c.a = static_cast<Uint8>(c.a * std::clamp(widthPx / kFeather, 0.0f, 1.0f));
      core = 0;
    }
    const float outer = core + kFeather;
    const int base = static_cast<int>(vertices.size());
    for (size_t i = 0; i < n; ++i) {
      const SDL_FPoint& p = outline[i];
      const SDL_FPoint& nv = normals[i];
      addVertex({p.x - nv.x * outer, p.y - nv.y * outer}, clear);
      addVertex({p.x - nv.x * core, p.y - nv.y * core}, c);
      addVertex({p.x + nv.x * core, p.y + nv.y * core}, c);
      addVertex({p.x + nv.x * outer, p.y + nv.y * outer}, clear);
    }
    const int count = static_cast<int>(n);
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
      const int a = base + 4 * i;
      const int b = base + 4 * ((i + 1) % count);
      for (int k = 0; k < 3; ++k) addQuadIndices(a + k, b + k, b + k + 1, a + k + 1);
    }
  }

  // Pixel spans of the interval [from, to): whole pixels from `first`, `count` of them, each
  // covered by the share `coverage`. At most three: a partial pixel, the whole ones, a partial.
  struct Span {
    float first;
    float count;
    float coverage;
  };
  static int pixelSpans(float from, float to, Span out[3]) {
    const float lo = std::floor(from);
    if (to <= from) return 0;
    if (to <= lo + 1) {  // within one pixel
      out[0] = {lo, 1, to - from};
      return 1;
    }
    int n = 0;
    const float inner0 = std::ceil(from);
    const float inner1 = std::floor(to);
    if (inner0 > from) out[n++] = {lo, 1, inner0 - from};
    if (inner1 > inner0) out[n++] = {inner0, inner1 - inner0, 1};
    if (to > inner1) out[n++] = {inner1, 1, to - inner1};
    return n;
  }

  // An axis-aligned rectangle on the software renderer. SDL snaps triangle vertices to whole
  // pixels there, so a fill meeting a sub-pixel rim could leave a row of pixels uncovered.
  // Instead every quad lies on whole pixels: a solid core and one-pixel edges and corners whose
  // alpha is the share of the pixel the rectangle covers, which is exact anti-aliasing.
  void pixelAlignedRect(float x0, float y0, float x1, float y1, SDL_Color c) {
    if (c.a == 0) return;
    useTexture(nullptr);
    Span cols[3];
    Span rows[3];
    const int nc = pixelSpans(x0, x1, cols);
    const int nr = pixelSpans(y0, y1, rows);
    for (int i = 0; i < nr; ++i) {
      for (int j = 0; j < nc; ++j) {
        SDL_Color cc = c;
        cc.a = static_cast<Uint8>(std::lround(c.a * rows[i].coverage * cols[j].coverage));
        if (cc.a == 0) continue;
        const float l = cols[j].first;
        const float r = l + cols[j].count;
        const float t = rows[i].first;
        const float b = t + rows[i].count;
        const int v = addVertex({l, t}, cc);
        addVertex({r, t}, cc);
        addVertex({r, b}, cc);
        addVertex({l, b}, cc);
        addQuadIndices(v, v + 1, v + 2, v + 3);
      }
    }
  }

  void drawShape(const ShapeObject& shape, const Affine& m, float alpha) {
    const Point o = shape.rectOrigin();
    const float w = shape.width();
    const float h = shape.height();
    switch (shape.kind()) {
      case ObjectKind::Rect:
        rectOutline(m, o, w, h);
        break;
      case ObjectKind::RoundedRect:
        roundedRectOutline(m, o, w, h, static_cast<const RoundedRectShape&>(shape).cornerRadius);
        break;
      default:
        ellipseOutline(m, {o.x + w / 2, o.y + h / 2}, w / 2, h / 2);
        break;
    }
    if (software && shape.kind() == ObjectKind::Rect && m.b == 0 && m.c == 0) {
      const SDL_FPoint a = outline[0];
      const SDL_FPoint b = outline[2];
      pixelAlignedRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y), toSDL(shape.fillColor, alpha));
    } else {
      fillOutline(toSDL(shape.fillColor, alpha));
    }
    if (shape.strokeWidth > 0) {
      closedNormals();
      band(shape.strokeWidth * linearScale(m), toSDL(shape.strokeColor, alpha), true);
    }
  }

  void drawLine(const LineShape& line, const Affine& m, float alpha) {
    outline.clear();
    for (const Point& p : line.points()) {
      const SDL_FPoint q = toF(m.apply(p));
      if (!outline.empty()) {
        const float dx = q.x - outline.back().x;
        const float dy = q.y - outline.back().y;
        if (dx * dx + dy * dy < 1e-6f) continue;  // repeated points have no direction
      }
      outline.push_back(q);
    }
    const size_t n = outline.size();
    if (n < 2) return;
    normals.assign(n, {0, 0});
    for (size_t i = 0; i + 1 < n; ++i) {
      float dx = outline[i + 1].x - outline[i].x;
      float dy = outline[i + 1].y - outline[i].y;
      const float len = std::sqrt(dx * dx + dy * dy);
      dx /= len;
      dy /= len;
      normals[i].x += dy;
      normals[i].y -= dx;
      normals[i + 1].x += dy;
      normals[i + 1].y -= dx;
    }
    // The ends have one segment only: double their normal so miter() leaves it unit length.
    normals[0].x *= 2;
    normals[0].y *= 2;
    normals[n - 1].x *= 2;
    normals[n - 1].y *= 2;
    for (SDL_FPoint& nv : normals) miter(nv);
    band(line.strokeWidth * linearScale(m), toSDL(line.strokeColor, alpha), false);
  }

  // ---- textured quads ----------------------------------------------------------------------

  // Draws texels [u0,u1]x[v0,v1] (0..1) onto the local rectangle [x0,x1]x[y0,y1].
  void texturedQuad(SDL_Texture* tex, const Affine& m, float x0, float y0, float x1, float y1,
                    float u0, float v0, float u1, float v1, SDL_Color c, bool snap = false) {
    if (c.a == 0) return;
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && !(geometryOnly && !isPlainCopy(c))) {
      // Axis-aligned and unflipped: a plain copy, which every renderer (the software one
      // above all) does far faster than two textured triangles.
      flush();
      int tw = 0;
      int th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      SDL_FRect dst{m.a * x0 + m.tx, m.d * y0 + m.ty, m.a * (x1 - x0), m.d * (y1 - y0)};
      if (snap) {
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
      }
      const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)),
                         static_cast<int>(std::lround(v0 * th)),
                         static_cast<int>(std::lround((u1 - u0) * tw)),
                         static_cast<int>(std::lround((v1 - v0) * th))};
      if (geometryOnly)
        c.a = static_cast<Uint8>(std::lround(std::clamp(c.a * copyAlpha, 0.0f, 255.0f)));
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopyF(renderer, tex, &src, &dst);
      return;
    }
    useTexture(tex);
    SDL_FPoint p[4] = {toF(m.apply({x0, y0})), toF(m.apply({x1, y0})), toF(m.apply({x1, y1})),
                       toF(m.apply({x0, y1}))};
    if (snap && m.b == 0 && m.c == 0) {
      // Axis-aligned: on whole pixels, so one texel covers one pixel.
      const float dx = std::round(p[0].x) - p[0].x;
      const float dy = std::round(p[0].y) - p[0].y;
      for (SDL_FPoint& q : p) {
        q.x += dx;
        q.y += dy;
      }
    }
    const int a = addVertex(p[0], c, {u0, v0});
    const int b = addVertex(p[1], c, {u1, v0});
    const int d = addVertex(p[2], c, {u1, v1});
    const int e = addVertex(p[3], c, {u0, v1});
    addQuadIndices(a, b, d, e);
  }

  SDL_Texture* image(const std::string& file) {
    auto it = images.find(file);
    if (it != images.end()) return it->second;
    SDL_Texture* tex = IMG_LoadTexture(renderer, resourcePath(file).string().c_str());
    if (tex != nullptr) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else {
      logLine("Image not found: " + file);
    }
    images.emplace(file, tex);
    return tex;
  }

  void drawImage(const ImageObject& img, const Affine& m, float alpha) {
    SDL_Texture* tex = image(img.file());
    if (tex == nullptr) return;
    const Point o = img.rectOrigin();
    texturedQuad(tex, m, o.x, o.y, o.x + img.width(), o.y + img.height(), 0, 0, 1, 1,
                 toSDL(img.fillColor, alpha));
  }

  void drawSheetImage(const SheetImage& img, const Affine& m, float alpha) {
    const SheetFrame* f = img.frame();
    if (f == nullptr || f->width <= 0 || f->height <= 0) return;
    SDL_Texture* tex = image(img.sheet()->file());
    if (tex == nullptr) return;
    int texW = 0;
    int texH = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    const SheetDescription& desc = img.sheet()->description();
    // Sheet units per texture pixel, when the file is not at the described size.
    const float sheetW =
        desc.sheetContentWidth > 0 ? static_cast<float>(desc.sheetContentWidth) : texW;
    const float sheetH =
        desc.sheetContentHeight > 0 ? static_cast<float>(desc.sheetContentHeight) : texH;
    const float uw = static_cast<float>(f->untrimmedWidth());
    const float uh = static_cast<float>(f->untrimmedHeight());
    if (uw <= 0 || uh <= 0) return;
    // The stored pixels inside the untrimmed rectangle, cut to it where they overhang.
    const float offX = f->trimmed ? static_cast<float>(f->sourceX) : 0;
    const float offY = f->trimmed ? static_cast<float>(f->sourceY) : 0;
    const float sx0 = std::max(offX, 0.0f);
    const float sy0 = std::max(offY, 0.0f);
    const float sx1 = std::min(offX + static_cast<float>(f->width), uw);
    const float sy1 = std::min(offY + static_cast<float>(f->height), uh);
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const Point o = img.rectOrigin();
    const float kx = img.width() / uw;
    const float ky = img.height() / uh;
    const float u0 = (static_cast<float>(f->x) + sx0 - offX) / sheetW;
    const float v0 = (static_cast<float>(f->y) + sy0 - offY) / sheetH;
    const float u1 = (static_cast<float>(f->x) + sx1 - offX) / sheetW;
    const float v1 = (static_cast<float>(f->y) + sy1 - offY) / sheetH;
    texturedQuad(tex, m, o.x + sx0 * kx, o.y + sy0 * ky, o.x + sx1 * kx, o.y + sy1 * ky, u0, v0, u1,
                 v1, toSDL(img.fillColor, alpha));
  }

  // ---- texts -------------------------------------------------------------------------------

  // Rasterises the text's lines in white at the pixel size; the vertex colour tints it.
  bool rasterise(const TextObject& text, int pixelSize, TextEntry& entry) {
    if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    // A finished copy of the old text must go too: the new texture may have the same size and
    // even the same address as the old one, so its triangles alone would not tell them apart.
    auto done = finished.find(&text);
    if (done != finished.end()) {
      if (done->second.texture != nullptr) SDL_DestroyTexture(done->second.texture);
      finished.erase(done);
    }
    const TextLayout& layout = text.layout();
    TTF_Font* font = openFont(text.font(), pixelSize);
    if (font == nullptr || layout.lines.empty()) return false;
    const float contentPx = std::max(1.0f, std::round(text.fontSize()));
    const float k = static_cast<float>(pixelSize) / contentPx;  // texture pixels per local unit
    const int lineSkip = TTF_FontLineSkip(font);
    std::vector<SDL_Surface*> rendered;
    rendered.reserve(layout.lines.size());
    int widest = 0;
    for (const std::string& line : layout.lines) {
      SDL_Surface* s =
          line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), {255, 255, 255, 255});
      if (s != nullptr) widest = std::max(widest, s->w);
      rendered.push_back(s);
    }
    const int w = std::max(
        widest, text.wrapWidth() > 0 ? static_cast<int>(std::ceil(text.wrapWidth() * k)) : 0);
    const int h = lineSkip * static_cast<int>(layout.lines.size());
    SDL_Surface* canvas =
        w > 0 && h > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)
                       : nullptr;
    if (canvas != nullptr) {
      SDL_FillRect(canvas, nullptr, 0);
      for (size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* s = rendered[i];
        if (s == nullptr) continue;
        int x = 0;
        if (text.align() == TextAlign::Centre) x = (w - s->w) / 2;
        if (text.align() == TextAlign::Right) x = w - s->w;
        SDL_Rect dst{x, lineSkip * static_cast<int>(i), s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(s, nullptr, canvas, &dst);
      }
      entry.texture = SDL_CreateTextureFromSurface(renderer, canvas);
      SDL_FreeSurface(canvas);
    }
    for (SDL_Surface* s : rendered) {
      if (s != nullptr) SDL_FreeSurface(s);
    }
    if (entry.texture == nullptr) return false;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    entry.texWidth = w;
    entry.texHeight = h;
    entry.unitsPerPixel = 1.0f / k;
    ++gTextRasterisations;
    return true;
  }

  void drawText(const TextObject& text, const Affine& m, float alpha) {
    if (text.text().empty()) return;
    const int pixelSize = static_cast<int>(std::lround(text.fontSize() * linearScale(m)));
    if (pixelSize < 1) return;
    TextEntry& entry = texts[&text];
    const auto self = entry.owner.lock();
    if (self.get() != &text || entry.revision != text.revision() || entry.pixelSize != pixelSize) {
      entry.owner = text.weak_from_this();
      entry.revision = text.revision();
      entry.pixelSize = pixelSize;
      rasterise(text, pixelSize, entry);
    }
    if (entry.texture == nullptr) return;
    const Point o = text.rectOrigin();
    const float w = static_cast<float>(entry.texWidth) * entry.unitsPerPixel;
    const float h = static_cast<float>(entry.texHeight) * entry.unitsPerPixel;
    // Keep the anchor point where the measured box puts it.
    const float x0 = o.x + (text.width() - w) * text.anchorX;
    const float y0 = o.y + (text.height() - h) * text.anchorY;
    const bool axisAligned = m.b == 0 && m.c == 0;
    texturedQuad(entry.texture, m, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1, toSDL(text.fillColor, alpha),
                 axisAligned);
  }

  void sweepTexts() {
    for (auto it = finished.begin(); it != finished.end();) {
      if (it->second.owner.expired()) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = finished.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = texts.begin(); it != texts.end();) {
      if (it->second.owner.expired()) {
        if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // ---- finished objects (software renderer) --------------------------------------------------

  // Whether `now` is `cached` moved by (dx, dy), to within rounding.
  static bool sameVertices(const std::vector<SDL_Vertex>& cached,
                           const std::vector<SDL_Vertex>& now, float dx, float dy) {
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

  void drawFinished(const DisplayObject& obj, const Affine& m, float alpha) {
    flush();
    batchTexture = nullptr;
    geometryOnly = true;
    copyAlpha = alpha;
    drawDirect(obj, m, 1.0f);  // triangles at full alpha (plain copies are made at once)
    geometryOnly = false;
    if (indices.empty()) return;
    float xMin = vertices[0].position.x;
    float yMin = vertices[0].position.y;
    float xMax = xMin;
    float yMax = yMin;
    for (const SDL_Vertex& v : vertices) {
      xMin = std::min(xMin, v.position.x);
      yMin = std::min(yMin, v.position.y);
      xMax = std::max(xMax, v.position.x);
      yMax = std::max(yMax, v.position.y);
    }
    const int x0 = static_cast<int>(std::floor(xMin));
    const int y0 = static_cast<int>(std::floor(yMin));
    const int w = static_cast<int>(std::ceil(xMax)) - x0 + 1;
    const int h = static_cast<int>(std::ceil(yMax)) - y0 + 1;
    Finished& f = finished[&obj];
    const bool sameOwner = f.owner.lock().get() == &obj;
    // The offset that takes the remembered triangles onto this frame's.
    const float dx = xMin - f.fracX;
    const float dy = yMin - f.fracY;
    const bool same = sameOwner && f.source == batchTexture && f.indices == indices &&
                      sameVertices(f.vertices, vertices, dx, dy);
    const Uint8 alphaMod = static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    if (same && (f.texture != nullptr || buildFinished(f, w, h))) {
      vertices.clear();
      indices.clear();
      SDL_SetTextureAlphaMod(f.texture, alphaMod);
      const SDL_Rect dst{static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)), f.w,
                         f.h};
      SDL_RenderCopy(renderer, f.texture, nullptr, &dst);
      return;
    }
    if (!same) {
      // Remember this frame's triangles; if the next frame has the same, they become a texture.
      if (f.texture != nullptr) SDL_DestroyTexture(f.texture);
      f.texture = nullptr;
      f.owner = obj.weak_from_this();
      f.source = batchTexture;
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
    flush();
  }

  // Draws the remembered triangles into a texture of their own. The result of blending onto
  // transparent pixels is premultiplied, so it is divided back before it is used as a texture.
  bool buildFinished(Finished& f, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxCachedSide || h > kMaxCachedSide) return false;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (target == nullptr) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool ok = SDL_SetRenderTarget(renderer, target) == 0;
    if (ok) {
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
      SDL_RenderClear(renderer);
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
      if (f.source != nullptr) {
        SDL_SetTextureColorMod(f.source, 255, 255, 255);
        SDL_SetTextureAlphaMod(f.source, 255);
      }
      SDL_RenderGeometry(renderer, f.source, f.vertices.data(), static_cast<int>(f.vertices.size()),
                         f.indices.data(), static_cast<int>(f.indices.size()));
      readback.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, readback.data(),
                                w * 4) == 0;
    }
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    if (!ok) return false;
    for (Uint32& px : readback) {
      const Uint32 a = px >> 24;
      if (a == 0 || a == 255) continue;
      const Uint32 r = std::min<Uint32>(255, ((px >> 16) & 0xFF) * 255 / a);
      const Uint32 g = std::min<Uint32>(255, ((px >> 8) & 0xFF) * 255 / a);
      const Uint32 b = std::min<Uint32>(255, (px & 0xFF) * 255 / a);
      px = (a << 24) | (r << 16) | (g << 8) | b;
    }
    f.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (f.texture == nullptr) return false;
    SDL_UpdateTexture(f.texture, nullptr, readback.data(), w * 4);
    SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
    f.w = w;
    f.h = h;
    return true;
  }

  // ---- the tree ----------------------------------------------------------------------------

  void drawObject(const DisplayObject& obj, const Affine& parentToPixels, float parentAlpha) {
    if (!obj.isVisible) return;
    const float alpha = parentAlpha * obj.alpha;
    if (alpha <= 0) return;
    const Affine m = obj.localToParent().then(parentToPixels);
    if (software && keepUnchanged && obj.kind() != ObjectKind::Group &&
        obj.kind() != ObjectKind::Other) {
      drawFinished(obj, m, alpha);
      return;
    }
    drawDirect(obj, m, alpha);
  }

  // Draws the group's children inside its clip rectangle (its pixel bounds, cut to any clip
  // already in force), then puts the outer clip back.
  void drawClipped(const Group& group, const Affine& m, float alpha) {
    const Bounds& c = *group.clip;
    const Point corners[4] = {m.apply({c.xMin, c.yMin}), m.apply({c.xMax, c.yMin}),
                              m.apply({c.xMin, c.yMax}), m.apply({c.xMax, c.yMax})};
    float x0 = corners[0].x;
    float y0 = corners[0].y;
    float x1 = x0;
    float y1 = y0;
    for (const Point& p : corners) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    SDL_Rect rect{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    rect.w = std::max(0, static_cast<int>(std::lround(x1)) - rect.x);
    rect.h = std::max(0, static_cast<int>(std::lround(y1)) - rect.y);
    const bool outerOn = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect outer{0, 0, 0, 0};
    if (outerOn) {
      SDL_RenderGetClipRect(renderer, &outer);
      SDL_Rect cut{0, 0, 0, 0};
      if (SDL_IntersectRect(&rect, &outer, &cut) == SDL_FALSE) return;  // nothing shows
      rect = cut;
    }
    if (rect.w <= 0 || rect.h <= 0) return;
    flush();
    SDL_RenderSetClipRect(renderer, &rect);
    for (const auto& child : group.children()) drawObject(*child, m, alpha);
    flush();
    SDL_RenderSetClipRect(renderer, outerOn ? &outer : nullptr);
  }

  void drawDirect(const DisplayObject& obj, const Affine& m, float alpha) {
    switch (obj.kind()) {
      case ObjectKind::Group: {
        const auto& group = static_cast<const Group&>(obj);
        if (group.clip) {
          drawClipped(group, m, alpha);
          break;
        }
        for (const auto& child : group.children()) drawObject(*child, m, alpha);
        break;
      }
      case ObjectKind::Rect:
      case ObjectKind::RoundedRect:
      case ObjectKind::Circle:
        drawShape(static_cast<const ShapeObject&>(obj), m, alpha);
        break;
      case ObjectKind::Line:
        drawLine(static_cast<const LineShape&>(obj), m, alpha);
        break;
      case ObjectKind::Text:
        drawText(static_cast<const TextObject&>(obj), m, alpha);
        break;
      case ObjectKind::Image:
        drawImage(static_cast<const ImageObject&>(obj), m, alpha);
        break;
      case ObjectKind::SheetImage:
        drawSheetImage(static_cast<const SheetImage&>(obj), m, alpha);
        break;
      case ObjectKind::Other:
        break;
    }
  }
};

StageRenderer::StageRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  SDL_RendererInfo info;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    impl_->software =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
}

StageRenderer::~StageRenderer() = default;

void StageRenderer::draw(const DisplayObject& root, const Viewport& viewport) {
  Impl& im = *impl_;
  if (im.renderer == nullptr) return;
  const SDL_Color c = toSDL(clearColor, 1);
  SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(im.renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(im.renderer);
  SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
  const Affine toPixels{viewport.scale, 0, 0, viewport.scale, viewport.offsetX, viewport.offsetY};
  im.batchTexture = nullptr;
  im.keepUnchanged = keepUnchanged;
  im.drawObject(root, toPixels, 1.0f);
  im.flush();
  if (++im.frame % kSweepInterval == 0) im.sweepTexts();
}

long textRasterisations() { return gTextRasterisations.load(); }

}  // namespace eng
