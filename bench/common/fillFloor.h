#pragma once
// The fill floor that frame benchmarks compare against: what every frame costs anyway, one
// opaque full-screen image at its own size (16 bands of slightly different colours, so it is not
// a flat fill). The image is written once per process and size and removed at exit.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/Viewport.h"

namespace bench {

inline const std::string& fillFloorImage(int w, int h) {
  static std::map<std::pair<int, int>, std::string> files;
  auto [it, made] = files.try_emplace({w, h});
  if (!made) return it->second;
  namespace fs = std::filesystem;
  const fs::path path =
      fs::temp_directory_path() / ("fill_floor_" + std::to_string(getpid()) + "_" +
                                   std::to_string(w) + "x" + std::to_string(h) + ".png");
  SDL_Surface* bg = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int band = 0; band < 16; ++band) {
    SDL_Rect r{0, band * h / 16, w, h / 16};
    SDL_FillRect(bg, &r, SDL_MapRGBA(bg->format, 240, static_cast<Uint8>(230 - band), 210, 255));
  }
  IMG_SavePNG(bg, path.c_str());
  SDL_FreeSurface(bg);
  it->second = path.string();
  if (files.size() == 1) {
    std::atexit([] {
      std::error_code ec;
      for (const auto& [size, file] : files) std::filesystem::remove(file, ec);
    });
  }
  return it->second;
}

// A stage holding only the floor's image, measured by `measurer`.
inline std::shared_ptr<eng::Group> fillFloorStage(int w, int h, eng::Measurer* measurer) {
  auto stage = eng::Group::create();
  stage->measurer = measurer;
  eng::ImageObject::create(stage.get(), fillFloorImage(w, h), w / 2.0f, h / 2.0f);
  return stage;
}

// Milliseconds per whole redraw of `stage` at w x h from scratch, after three frames to warm the
// caches: the renderer would otherwise redraw nothing of a stage that does not change, or start
// from its still background.
inline double msPerFrame(eng::StageRenderer& r, const eng::Group& stage, int frames, int w, int h) {
  const bool keepStill = r.keepStillBackground;
  r.keepStillBackground = false;
  const eng::Viewport vp{1, 0, 0, w, h};
  for (int i = 0; i < 3; ++i) r.draw(stage, vp);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    r.invalidate();
    r.draw(stage, vp);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      frames;
  r.keepStillBackground = keepStill;
  return ms;
}

}  // namespace bench
