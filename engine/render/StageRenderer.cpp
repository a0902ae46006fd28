#include "engine/render/StageRenderer.h"

namespace eng {

struct StageRenderer::Impl {
  SDL_Renderer* renderer = nullptr;
};

StageRenderer::StageRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
}

StageRenderer::~StageRenderer() = default;

void StageRenderer::draw(const DisplayObject& root, const Viewport& viewport) {
  (void)root;
  (void)viewport;
  if (impl_->renderer == nullptr) return;
  SDL_SetRenderDrawColor(impl_->renderer, static_cast<Uint8>(clearColor.r * 255),
                         static_cast<Uint8>(clearColor.g * 255),
                         static_cast<Uint8>(clearColor.b * 255),
                         static_cast<Uint8>(clearColor.a * 255));
  SDL_RenderClear(impl_->renderer);
}

long textRasterisations() { return 0; }

}  // namespace eng
