// The drawer of each kind of display object, chosen through one table by the object's kind.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/Clipping.h"
#include "engine/render/DrawContext.h"

namespace eng {

namespace {

void drawNothing(DrawContext&, const DisplayObject&, const Affine&, float) {}

void drawGroup(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  const auto& group = static_cast<const Group&>(obj);
  if (!group.clip) {
    for (const auto& child : group.children()) ctx.drawObject(*child, m, alpha);
    return;
  }
  // Children inside the clip rectangle only; what was collected before is drawn unclipped.
  ctx.batch.flush();
  const ClipScope scope(ctx.list, *group.clip, m);
  if (!scope.visible()) return;
  for (const auto& child : group.children()) ctx.drawObject(*child, m, alpha);
  ctx.batch.flush();
}

void drawShape(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  const auto& shape = static_cast<const ShapeObject&>(obj);
  const Point o = shape.rectOrigin();
  const float w = shape.width();
  const float h = shape.height();
  Tessellator& tess = ctx.tess;
  switch (shape.kind()) {
    case ObjectKind::Rect:
      tess.rectOutline(m, o, w, h);
      break;
    case ObjectKind::RoundedRect:
      tess.roundedRectOutline(m, o, w, h, static_cast<const RoundedRectShape&>(shape).cornerRadius);
      break;
    default:
      tess.ellipseOutline(m, {o.x + w / 2, o.y + h / 2}, w / 2, h / 2);
      break;
  }
  if (ctx.software && shape.kind() == ObjectKind::Rect && m.b == 0 && m.c == 0) {
    const SDL_FPoint a = tess.outline()[0];
    const SDL_FPoint b = tess.outline()[2];
    tess.pixelAlignedRect(ctx.batch, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                          std::max(a.y, b.y), toSDL(shape.fillColor, alpha));
  } else {
    tess.fillOutline(ctx.batch, toSDL(shape.fillColor, alpha));
  }
  if (shape.strokeWidth > 0) {
    tess.strokeOutline(ctx.batch, shape.strokeWidth * linearScale(m),
                       toSDL(shape.strokeColor, alpha));
  }
}

void drawLine(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  const auto& line = static_cast<const LineShape&>(obj);
  ctx.lines.draw(line, m, toSDL(line.strokeColor, alpha), ctx.tess, ctx.batch, ctx.list);
}

// Whether any of the text's box, with a line's height around it for what the glyphs reach
// past it, lands on the output.
bool mayShow(const DrawContext& ctx, const TextObject& text, const Affine& m) {
  const Point o = text.rectOrigin();
  const float margin = text.fontSize();
  const Point corners[4] = {m.apply({o.x - margin, o.y - margin}),
                            m.apply({o.x + text.width() + margin, o.y - margin}),
                            m.apply({o.x + text.width() + margin, o.y + text.height() + margin}),
                            m.apply({o.x - margin, o.y + text.height() + margin})};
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
  return x1 >= 0 && y1 >= 0 && x0 <= static_cast<float>(ctx.list.outputWidth()) &&
         y0 <= static_cast<float>(ctx.list.outputHeight());
}

void drawText(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  const auto& text = static_cast<const TextObject&>(obj);
  if (text.text().empty()) return;
  const float onScreenSize = text.fontSize() * linearScale(m);
  const int pixelSize = static_cast<int>(std::lround(onScreenSize));
  if (pixelSize < 1) return;
  if (!mayShow(ctx, text, m)) return;  // not rasterised where nobody sees it (zoomed far)
  bool rasterised = false;
  const TextCache::Entry& entry = ctx.texts.prepare(text, onScreenSize, rasterised);
  // A finished copy of the old text must go too: the new texture may have the same size and
  // even the same address as the old one, so its triangles alone would not tell them apart.
  if (rasterised) ctx.finished.forget(&text);
  if (entry.texture == nullptr) return;
  const Point o = text.rectOrigin();
  const float w = static_cast<float>(entry.texWidth) * entry.unitsPerPixel;
  const float h = static_cast<float>(entry.texHeight) * entry.unitsPerPixel;
  // Keep the anchor point where the measured box puts it.
  const float x0 = o.x + (text.width() - w) * text.anchorX;
  const float y0 = o.y + (text.height() - h) * text.anchorY;
  const bool axisAligned = m.b == 0 && m.c == 0;
  // Drawn from a rasterisation of another size while its size moves: by its nearest texel until
  // it rests and is rasterised sharp (no scaled copy of it is worth making for a frame or two).
  ctx.standIn = ctx.software && entry.pixelSize != pixelSize;
  ctx.texturedQuad(entry.texture, m, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1,
                   toSDL(text.fillColor, alpha), axisAligned && entry.pixelSize == pixelSize);
}

void drawImage(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  const auto& img = static_cast<const ImageObject&>(obj);
  const Point o = img.rectOrigin();
  const float x1 = o.x + img.width();
  const float y1 = o.y + img.height();
  const SDL_Color colour = toSDL(img.fillColor, alpha);
  const bool untinted = colour.r == 255 && colour.g == 255 && colour.b == 255;
  SDL_Texture* tex = nullptr;
  if (ctx.software && m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 &&
      (untinted || !ctx.geometryOnly)) {
    // Drawn as a plain copy (see texturedQuad): a large picture shown smaller comes from a copy
    // of the size it lands on, which the cache keeps in place of its texels. Over a known opaque
    // colour, and untinted, that copy is kept laid over it at the alpha it is drawn at.
    const SDL_Rect px =
        wholePixels({m.a * o.x + m.tx, m.d * o.y + m.ty, m.a * (x1 - o.x), m.d * (y1 - o.y)});
    std::optional<OverColour> over;
    if (img.opaqueColorBeneath && untinted) {
      over = OverColour{toSDL(*img.opaqueColorBeneath, 1), ctx.copyAlphaOf(colour)};
    }
    const ImageCache::ShownCopy shown =
        ctx.images.shownAt(img.file(), px.w, px.h, over ? &*over : nullptr);
    if (shown.laidOver) {
      // Opaque now: drawn at full alpha, whatever alpha its copy is drawn at.
      const float copyAlpha = std::exchange(ctx.copyAlpha, 1.0f);
      ctx.texturedQuad(shown.texture, m, o.x, o.y, x1, y1, 0, 0, 1, 1, {255, 255, 255, 255});
      ctx.copyAlpha = copyAlpha;
      return;
    }
    tex = shown.texture;
  }
  if (tex == nullptr) tex = ctx.images.texture(img.file());
  if (tex == nullptr) return;
  ctx.texturedQuad(tex, m, o.x, o.y, x1, y1, 0, 0, 1, 1, colour);
}

// The stored pixels of the sheet's frame, in its units, and through `size` the sheet's size in
// them, which the file must have for the units to be its pixels (0 x 0 when not described).
SDL_Rect framePart(const ImageSheet& sheet, int frameNumber, SDL_Point& size) {
  const SheetDescription& desc = sheet.description();
  size = SDL_Point{desc.sheetContentWidth, desc.sheetContentHeight};
  const SheetFrame* f = sheet.frame(frameNumber);
  if (f == nullptr) return SDL_Rect{0, 0, 0, 0};
  return SDL_Rect{f->x, f->y, f->width, f->height};
}

// The frame is drawn from the sheet whose pixels suit its size on screen: a sheet with
// sharper copies gives way to a denser one when its own pixels would be magnified. The
// rectangle stays the frame's own; the chosen copy's frame is fitted into it.
void drawSheetImage(DrawContext& ctx, const DisplayObject& obj, const Affine& m, float alpha) {
  const auto& img = static_cast<const SheetImage&>(obj);
  const SheetFrame* own = img.frame();
  if (own == nullptr || own->width <= 0 || own->height <= 0) return;
  const float ownW = static_cast<float>(own->untrimmedWidth());
  const float ownH = static_cast<float>(own->untrimmedHeight());
  if (ownW <= 0 || ownH <= 0) return;

  // Screen pixels per stored pixel, along the frame's longer-stretched axis.
  const float magnification = std::max(std::hypot(m.a, m.b) * img.width() / ownW,
                                       std::hypot(m.c, m.d) * img.height() / ownH);
  float density = 1;
  const ImageSheet* sheet = &img.sheet()->sheetFor(magnification, density);
  float switchAt = 0;
  if (const ImageSheet* next = img.sheet()->nextSheetFor(magnification, switchAt)) {
    SDL_Point size{0, 0};
    ctx.images.nearingSheet(&obj, magnification, switchAt, next->file(),
                            framePart(*next, img.frameNumber(), size), size);
  }
  const SheetFrame* f = sheet->frame(img.frameNumber());
  SDL_Texture* tex = nullptr;
  // A texture of the frame's part of the sheet alone, or (empty) of the whole sheet.
  SDL_Rect held{0, 0, 0, 0};
  if (sheet != img.sheet().get() && f != nullptr && f->width > 0 && f->height > 0 &&
      f->untrimmedWidth() > 0 && f->untrimmedHeight() > 0) {
    SDL_Point size{0, 0};
    tex = ctx.images.sheetPart(sheet->file(), framePart(*sheet, img.frameNumber(), size), held);
  }
  if (tex == nullptr) {  // no sharper copy needed, or it cannot be read: the frame's own sheet
    sheet = img.sheet().get();
    f = own;
    tex = ctx.images.texture(sheet->file());
    held = SDL_Rect{0, 0, 0, 0};
  }
  if (tex == nullptr) return;
  float sheetW = static_cast<float>(held.w);
  float sheetH = static_cast<float>(held.h);
  if (held.w == 0) {
    int texW = 0;
    int texH = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    const SheetDescription& desc = sheet->description();
    // Sheet units per texture pixel, when the file is not at the described size.
    sheetW = desc.sheetContentWidth > 0 ? static_cast<float>(desc.sheetContentWidth)
                                        : static_cast<float>(texW);
    sheetH = desc.sheetContentHeight > 0 ? static_cast<float>(desc.sheetContentHeight)
                                         : static_cast<float>(texH);
  }
  // Where the texture starts in the sheet's units (a part's texels are the file's pixels, which
  // a part is only made of when they are the sheet's units).
  const float heldX = static_cast<float>(held.x);
  const float heldY = static_cast<float>(held.y);
  const float uw = static_cast<float>(f->untrimmedWidth());
  const float uh = static_cast<float>(f->untrimmedHeight());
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
  const float u0 = (static_cast<float>(f->x) + sx0 - offX - heldX) / sheetW;
  const float v0 = (static_cast<float>(f->y) + sy0 - offY - heldY) / sheetH;
  const float u1 = (static_cast<float>(f->x) + sx1 - offX - heldX) / sheetW;
  const float v1 = (static_cast<float>(f->y) + sy1 - offY - heldY) / sheetH;
  ctx.texturedQuad(tex, m, o.x + sx0 * kx, o.y + sy0 * ky, o.x + sx1 * kx, o.y + sy1 * ky, u0, v0,
                   u1, v1, toSDL(img.fillColor, alpha));
}

using Drawer = void (*)(DrawContext&, const DisplayObject&, const Affine&, float);

// Indexed by ObjectKind.
constexpr std::array<Drawer, 9> kDrawers = {
    drawNothing,             // Other
    drawGroup,   drawShape,  // Rect
    drawShape,               // RoundedRect
    drawShape,               // Circle
    drawLine,    drawText,  drawImage, drawSheetImage,
};
static_assert(static_cast<size_t>(ObjectKind::SheetImage) + 1 == kDrawers.size(),
              "one drawer for each object kind");

}  // namespace

void DrawContext::drawDirect(const DisplayObject& obj, const Affine& m, float alpha) {
  standIn = false;  // until its drawer says otherwise, and so after it
  kDrawers[static_cast<size_t>(obj.kind())](*this, obj, m, alpha);
}

}  // namespace eng
