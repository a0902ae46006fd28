// The model diagram's cost per playback tick and per frame, with the software renderer at
// 1080x1920 on the whole app (real start-up, headless).
//
// - BM_UpdateVisual: updateVisual of every visual for one time key (the work of one tick),
//   alternating between two time keys so every picture and value label really changes.
// - BM_FloorFrame: what every frame costs anyway, clearing and drawing one full-screen image.
// - BM_DiagramFrame: the app's stage with the whole diagram shown, all labels on, at year 10.
// - BM_PlayingFrame: one tick of playback and the frame after it: the pictures change size and
//   the value labels their text, so they are drawn again.
// "ratio" is the frame time over the floor's.
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/shell/appContext.h"
#include "app/shell/mainModule.h"
#include "app/workspace/simControllerLoader.h"
#include "app/workspace/visualManager.h"
#include "bench/common/fillFloor.h"
#include "engine/display/ImageObject.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Resources.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/scenes/Scene.h"
#include "engine/scenes/SceneManager.h"
#include "engine/testing/HeadlessApp.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The app with its opening screens replaced by a bare scene and the diagram fully shown.
struct diagramApp {
  std::unique_ptr<eng::HeadlessApp> app;
  app::visualManagerModule* diagram = nullptr;

  diagramApp() {
    app::startHooks hooks;
    hooks.loadSimulationController = app::loadSimulationController;
    app = std::make_unique<eng::HeadlessApp>(
        app::mainModule::entry(hooks), eng::HeadlessOptions{.width = kWidth, .height = kHeight});
    app->engine().timers().cancelAll();
    app->scenes().registerScene("bare", [] { return std::make_unique<eng::Scene>(); });
    app->scenes().gotoScene("bare");
    app->frames(1);
    diagram = app::appContext::of(app->engine())->visualManager.get();
    diagram->showEverything(true);
    diagram->toggleLabels(true);
    diagram->updateAlpha(1.4f);  // zoomed in far enough for every label
    diagram->updateVisual("10");
    app->frames(1);
  }
};

double msPerFrame(eng::StageRenderer& r, const eng::Group& stage, int frames) {
  return bench::msPerFrame(r, stage, frames, kWidth, kHeight);
}

// Sizes the floor's image (an absolute path) outside any app.
eng::Resources& floorResources() {
  static eng::Resources resources{fs::path{}};
  return resources;
}

std::shared_ptr<eng::Group> floorStage() {
  return bench::fillFloorStage(kWidth, kHeight, &floorResources());
}

void BM_UpdateVisual(benchmark::State& state) {
  diagramApp d;
  int i = 0;
  for (auto _ : state) d.diagram->updateVisual((i++ % 2) != 0 ? "5" : "10");
}
BENCHMARK(BM_UpdateVisual)->Unit(benchmark::kMicrosecond);

void BM_FloorFrame(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), floorResources());
  auto floor = floorStage();
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  renderer.draw(*floor, vp);
  renderer.keepStillBackground = false;  // drawn from scratch
  for (auto _ : state) {
    renderer.invalidate();  // a whole redraw: an unchanged frame would cost nothing
    renderer.draw(*floor, vp);
  }
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond);

void BM_DiagramFrame(benchmark::State& state) {
  diagramApp d;
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), d.app->engine().resources());
  auto floor = floorStage();
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) renderer.draw(d.app->stage(), vp);
  renderer.keepStillBackground = false;  // drawn from scratch
  for (auto _ : state) {
    renderer.invalidate();  // a whole redraw: an unchanged frame would cost nothing
    renderer.draw(d.app->stage(), vp);
  }
  const double frameMs = msPerFrame(renderer, d.app->stage(), 20);
  const double floorMs = msPerFrame(renderer, *floor, 20);
  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
}
BENCHMARK(BM_DiagramFrame)->Unit(benchmark::kMillisecond);

void BM_PlayingFrame(benchmark::State& state) {
  diagramApp d;
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), d.app->engine().resources());
  auto floor = floorStage();
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  int tick = 0;
  auto step = [&] {
    d.diagram->updateVisual((tick++ % 40) * 0.25);
    renderer.draw(d.app->stage(), vp);
  };
  for (int i = 0; i < 3; ++i) step();
  for (auto _ : state) step();
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) step();
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 20;
  const double floorMs = msPerFrame(renderer, *floor, 20);
  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
}
BENCHMARK(BM_PlayingFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
