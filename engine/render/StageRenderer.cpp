#include "engine/render/StageRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/render/DrawContext.h"

namespace eng {

namespace {

// Frames between sweeps of cached textures and triangles whose objects are gone or hidden: a
// story keeps its earlier scenes hidden, and what they showed goes within half a second of
// frames rather than piling up scene after scene.
constexpr unsigned kSweepInterval = 30;

}  // namespace

StageRenderer::StageRenderer(SDL_Renderer* renderer, Resources& resources)
    : ctx_(std::make_unique<DrawContext>(renderer, resources)) {
  SDL_RendererInfo info;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    ctx_->software =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
  keepsFrameInTexture_ = !ctx_->software && FrameTexture::supported(renderer);
}

StageRenderer::~StageRenderer() = default;

void StageRenderer::draw(const DisplayObject& root, const Viewport& viewport) {
  DrawContext& ctx = *ctx_;
  if (ctx.renderer == nullptr) return;
  const SDL_Color clear = toSDL(clearColor, 1);
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(ctx.renderer, &width, &height) != 0) {
    width = viewport.pixelWidth;
    height = viewport.pixelHeight;
  }
  const bool sizeChanged = width != ctx.list.outputWidth() || height != ctx.list.outputHeight();
  const Affine toPixels{viewport.scale, 0, 0, viewport.scale, viewport.offsetX, viewport.offsetY};
  ctx.list.begin(width, height, ctx.software, ctx.software ? &ctx.scaled : nullptr);
  ctx.batch.discard();
  ctx.keepUnchanged = keepUnchanged;
  ctx.finished.setOutputSize(width, height);
  // After a frame that drew no object from a copy at a fixed scale (the zoom's objects rest),
  // what their finished copies may add before those kept at fixed scales make room (see below).
  const std::size_t copiesNow = ctx.scaled.bytes() + ctx.finished.bytes();
  ctx.finished.setRoomAtRest(!ctx.finished.wantsRestFrame() && ctx.finished.holdsSteppedCopies()
                                 ? zoomCopiesMost_ - std::min(zoomCopiesMost_, copiesNow)
                                 : FinishedCache::kNoLimit);
  ctx.drawObject(root, toPixels, 1.0f);
  ctx.batch.flush();

  // The software renderer's output (a window surface, a canvas) keeps its pixels; other
  // renderers keep the frame in a texture of their own where they can, also when they redraw
  // it whole: drawing into a texture may put an edge that falls on a row's centre on the
  // other side of it, and a frame must not depend on how much of it was redrawn.
  bool fresh = false;
  const bool inTexture =
      keepsFrameInTexture_ && frameTexture_.bind(ctx.renderer, width, height, fresh);
  if (!inTexture) frameTexture_.drop();
  const bool retained = redrawChangesOnly && (ctx.software || inTexture);
  Damage damage;
  damage.whole = wholeNext_ || sizeChanged || fresh || !retained ||
                 std::memcmp(&clear, &clearBefore_, sizeof clear) != 0;
  if (!damage.whole) damage = findDamage(drawnBefore_, ctx.list);
  // A frame that draws nothing stepped is a zoom's rest, where objects get copies at their
  // resting size while the copies at fixed scales are still kept for the zoom going on. Those
  // the rest has not drawn make room first, so that the rest holds no more copies than the zoom
  // did while it moved.
  const bool moving = ctx.scaled.drawingStepped() || ctx.finished.drawingStepped();
  if (!ctx.finished.holdsSteppedCopies()) {
    zoomCopiesMost_ = 0;
  } else if (!moving) {
    const std::size_t atRest =
        ctx.scaled.bytes() + ctx.finished.bytes() + ctx.scaled.bytesToMake(ctx.list);
    if (atRest > zoomCopiesMost_) ctx.finished.makeRoomInSteppedCopies(atRest - zoomCopiesMost_);
  }
  if (retained && keepStillBackground) {
    still_.update(ctx.renderer, ctx.list, drawnBefore_, clear, ctx.scaled);
  } else {
    still_.drop();
  }
  const ReplayBase base = still_.base();
  if (damage.whole) {
    ctx.list.replay(ctx.renderer, nullptr, clear, ctx.scaled, base);
  } else {
    for (const SDL_Rect& part : damage.parts)
      ctx.list.replay(ctx.renderer, &part, clear, ctx.scaled, base);
  }
  if (inTexture) {
    const bool copyParts = outputKeepsShownFrame && !damage.whole && !outputLost_;
    frameTexture_.show(ctx.renderer, copyParts ? &damage.parts : nullptr);
  }
  // Drawn straight onto the output, this frame is not the texture's.
  outputLost_ = !inTexture;
  last_ = std::move(damage);
  // All a moving frame's copies are held now, those of the frame before included, and the
  // largest copy made at a fixed scale was held whole beside them for a while.
  if (moving) {
    zoomCopiesMost_ = std::max(zoomCopiesMost_, ctx.scaled.bytes() + ctx.finished.bytes() +
                                                    ctx.finished.largestSteppedMade());
  }
  // What the still background shows needs no copies of its own until it is drawn again.
  ctx.scaled.keepOnly(ctx.list, base.count);
  ctx.finished.endFrame();
  ctx.images.endFrame();
  // A text, a picture or an object shown from a copy of another size while it moved is drawn
  // sharp again in a frame after it rests.
  wantsSharpFrame_ =
      ctx.texts.takeSettleRequest() || ctx.scaled.wantsRestFrame() || ctx.finished.wantsRestFrame();
  wholeNext_ = false;
  clearBefore_ = clear;
  if (retained) {
    drawnBefore_ = drawnCommands(ctx.list);
  } else {
    drawnBefore_.clear();
  }
  if (++frame_ % kSweepInterval == 0) {
    ctx.finished.sweep(root);
    ctx.texts.sweep(root);
    ctx.lines.sweep();
  }
}

long StageRenderer::lastRedrawnArea() const {
  if (!last_.whole) return last_.area();
  return static_cast<long>(ctx_->list.outputWidth()) * ctx_->list.outputHeight();
}

bool StageRenderer::holdsSteppedCopies() const { return ctx_->finished.holdsSteppedCopies(); }
void StageRenderer::dropSteppedCopies() { ctx_->finished.dropSteppedCopies(); }
bool StageRenderer::holdsDecodesAhead() const { return ctx_->images.holdsDecodesAhead(); }
void StageRenderer::letGoOfDecodesAhead() { ctx_->images.letGoOfDecodesAhead(); }

long StageRenderer::textRasterisations() const { return ctx_->texts.rasterisations(); }
long StageRenderer::linePointsStroked() const { return ctx_->lines.pointsStroked(); }
long StageRenderer::finishedCopiesMade() const { return ctx_->finished.copiesMade(); }
long StageRenderer::scaledCopiesMade() const { return ctx_->scaled.copiesMade(); }
long StageRenderer::steppedCopiesMade() const { return ctx_->finished.steppedCopiesMade(); }
long StageRenderer::steppedDraws() const { return ctx_->finished.steppedDraws(); }
long StageRenderer::copiesBlendedInPlace() const { return ctx_->list.copiesBlendedInPlace(); }
std::size_t StageRenderer::cachedCopyBytes() const {
  return ctx_->scaled.bytes() + ctx_->finished.bytes();
}
std::size_t StageRenderer::pictureBytes() const { return ctx_->images.bytes(); }
long StageRenderer::picturesDecodedAhead() const { return ctx_->images.decodedAhead(); }
long StageRenderer::fittedTriangleLists() const {
  return ctx_->list.fittedTriangleLists() + ctx_->finished.fittedTriangleLists();
}

long StageRenderer::triangleListsCheckedOneByOne() const {
  return ctx_->list.triangleListsCheckedOneByOne();
}

}  // namespace eng
