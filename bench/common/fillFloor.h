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
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Resources.h"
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

// The floor timed in the same loop as a benchmark's own frames: a canvas and renderer of its
// own, so that the benchmark's caches stay as they are, and one whole floor redraw timed right
// after each of the benchmark's frames. Both sides then see the same load of the machine, which
// on a shared machine moves a figure taken a second later by up to a factor of two.
class FloorAlongside {
 public:
  FloorAlongside(int w, int h, eng::Resources& resources)
      : canvas_(w, h),
        renderer_(canvas_.renderer(), resources),
        stage_(fillFloorStage(w, h, &resources)),
        viewport_{1, 0, 0, w, h} {
    renderer_.keepStillBackground = false;  // drawn from scratch
  }

  // As many whole redraws as the benchmark's side had before its timed frames.
  void warm(int frames) {
    for (int i = 0; i < frames; ++i) draw();
  }

  // Draws one whole floor frame; its milliseconds are added to the total.
  void frame() {
    const auto t0 = std::chrono::steady_clock::now();
    draw();
    totalMs_ +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++frames_;
  }

  double msPerFrame() const { return frames_ > 0 ? totalMs_ / frames_ : 0; }

 private:
  void draw() {
    renderer_.invalidate();
    renderer_.draw(*stage_, viewport_);
  }

  eng::HeadlessCanvas canvas_;
  eng::StageRenderer renderer_;
  std::shared_ptr<eng::Group> stage_;
  eng::Viewport viewport_;
  double totalMs_ = 0;
  int frames_ = 0;
};

// Milliseconds per whole redraw of `stage` from scratch and of the floor, timed in turns,
// `frames` of each after `warmFrames` of each.
inline std::pair<double, double> msPerFrameAndFloor(eng::StageRenderer& r, const eng::Group& stage,
                                                    eng::Resources& resources, int frames, int w,
                                                    int h, int warmFrames = 20) {
  const bool keepStill = r.keepStillBackground;
  r.keepStillBackground = false;
  FloorAlongside floor(w, h, resources);
  const eng::Viewport vp{1, 0, 0, w, h};
  for (int i = 0; i < warmFrames; ++i) {
    r.invalidate();
    r.draw(stage, vp);
  }
  floor.warm(warmFrames);
  double ms = 0;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    r.invalidate();
    r.draw(stage, vp);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    floor.frame();
  }
  r.keepStillBackground = keepStill;
  return {ms / frames, floor.msPerFrame()};
}

}  // namespace bench
