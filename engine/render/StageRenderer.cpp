#include "engine/render/StageRenderer.h"

#include "engine/render/DrawContext.h"

namespace eng {

namespace {

// Frames between sweeps of cached textures and triangles whose objects are gone.
constexpr unsigned kSweepInterval = 120;

}  // namespace

StageRenderer::StageRenderer(SDL_Renderer* renderer, Resources& resources)
    : ctx_(std::make_unique<DrawContext>(renderer, resources)) {
  SDL_RendererInfo info;
  if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
    ctx_->software =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
}

StageRenderer::~StageRenderer() = default;

void StageRenderer::draw(const DisplayObject& root, const Viewport& viewport) {
  DrawContext& ctx = *ctx_;
  if (ctx.renderer == nullptr) return;
  const SDL_Color c = toSDL(clearColor, 1);
  SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(ctx.renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(ctx.renderer);
  SDL_SetRenderDrawBlendMode(ctx.renderer, SDL_BLENDMODE_BLEND);
  const Affine toPixels{viewport.scale, 0, 0, viewport.scale, viewport.offsetX, viewport.offsetY};
  ctx.batch.discard();
  ctx.keepUnchanged = keepUnchanged;
  ctx.drawObject(root, toPixels, 1.0f);
  ctx.batch.flush();
  wantsSharpFrame_ = ctx.texts.takeSettleRequest();
  if (++frame_ % kSweepInterval == 0) {
    ctx.finished.sweep();
    ctx.texts.sweep();
    ctx.lines.sweep();
  }
}

long StageRenderer::textRasterisations() const { return ctx_->texts.rasterisations(); }
long StageRenderer::linePointsStroked() const { return ctx_->lines.pointsStroked(); }

}  // namespace eng
