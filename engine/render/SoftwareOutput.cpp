#include "engine/render/SoftwareOutput.h"

#include <mutex>
#include <unordered_map>

namespace eng {

namespace {

std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<SDL_Renderer*, SDL_Surface*>& registry() {
  static std::unordered_map<SDL_Renderer*, SDL_Surface*> surfaces;
  return surfaces;
}

}  // namespace

void registerSoftwareOutput(SDL_Renderer* renderer, SDL_Surface* surface) {
  const std::lock_guard<std::mutex> hold(registryLock());
  registry()[renderer] = surface;
}

void unregisterSoftwareOutput(SDL_Renderer* renderer) {
  const std::lock_guard<std::mutex> hold(registryLock());
  registry().erase(renderer);
}

SDL_Surface* softwareOutput(SDL_Renderer* renderer, int w, int h) {
  if (renderer == nullptr || SDL_GetRenderTarget(renderer) != nullptr) return nullptr;
  SDL_Surface* surface = nullptr;
  {
    const std::lock_guard<std::mutex> hold(registryLock());
    auto it = registry().find(renderer);
    if (it != registry().end()) surface = it->second;
  }
  if (surface == nullptr) {
    // A window's renderer draws into the window's surface, which SDL keeps while the window
    // keeps its size (a resize makes a new one, which the renderer takes up at its next draw).
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    if (window != nullptr) surface = SDL_GetWindowSurface(window);
  }
  if (surface == nullptr || surface->w != w || surface->h != h) return nullptr;
  return surface;
}

}  // namespace eng
