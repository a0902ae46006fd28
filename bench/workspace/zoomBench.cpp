// A two-finger pinch over the whole diagram (every visual and label shown) at 1080x1920 on
// the software renderer: each step moves both fingers, runs one frame and draws it. The pinch
// goes out from 200 to 800 content units between the fingers over 60 steps and back over 60.
//
// Counters: frame_ms (one pinch step with its draw), floor_ms (the same stage with the diagram
// hidden: the paper background filling the screen), ratio = frame_ms / floor_ms (goal: at
// most 4), rasters_per_step (texts rasterised again per moving step; goal 0) and
// rasters_at_rest (rasterised once the fingers have lifted, over the next frames; goal: each
// text once).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/Viewport.h"
#include "tests/workspace/fullApp.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kStepsPerPinch = 120;

eng::HeadlessOptions phone() {
  eng::HeadlessOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.environment = "simulator";
  return o;
}

double msPerFrame(eng::StageRenderer& r, const eng::Group& stage, int frames) {
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) r.draw(stage, vp);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) r.draw(stage, vp);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
         frames;
}

void BM_DiagramPinch(benchmark::State& state) {
  app::testing::fullApp full(phone());
  app::appContext& ctx = full.ctx();
  app::visualManagerModule& diagram = *ctx.visualManager;
  diagram.showEverything(true);
  diagram.toggleLabels(true);
  diagram.updateVisual("10");
  ctx.zoomModule->toggleSensor(true);
  full.engine().input().setMultitouch(true);
  full.app().advance(600);

  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer());
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  eng::Engine& engine = full.engine();
  const eng::Point c{kWidth / 2.0f, kHeight / 2.0f};
  auto place = [&](int step, eng::TouchPhase phase) {
    const int inPinch = step % kStepsPerPinch;
    const float t = inPinch < kStepsPerPinch / 2
                        ? static_cast<float>(inPinch) / (kStepsPerPinch / 2.0f)
                        : static_cast<float>(kStepsPerPinch - inPinch) / (kStepsPerPinch / 2.0f);
    const float half = 100 + 300 * t;
    engine.touch(0, phase, {c.x - half, c.y});
    engine.touch(1, phase, {c.x + half, c.y});
  };
  renderer.draw(engine.stage(), vp);
  place(0, eng::TouchPhase::Began);

  long steps = 0;
  const long rasters0 = eng::textRasterisations();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    place(static_cast<int>(++steps), eng::TouchPhase::Moved);
    engine.advance(eng::HeadlessApp::kFrameMs);
    renderer.draw(engine.stage(), vp);
  }
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(steps);
  const long moving = eng::textRasterisations() - rasters0;

  place(static_cast<int>(steps), eng::TouchPhase::Ended);
  const long rest0 = eng::textRasterisations();
  for (int i = 0; i < 3; ++i) {
    engine.advance(eng::HeadlessApp::kFrameMs);
    renderer.draw(engine.stage(), vp);
  }
  const long atRest = eng::textRasterisations() - rest0;

  diagram.visualsGroup->isVisible = false;
  const double floorMs = msPerFrame(renderer, engine.stage(), 20);
  diagram.visualsGroup->isVisible = true;

  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
  state.counters["rasters_per_step"] = static_cast<double>(moving) / static_cast<double>(steps);
  state.counters["rasters_at_rest"] = static_cast<double>(atRest);
  state.counters["scale_at_end"] = diagram.visualsGroup->xScale;
}
BENCHMARK(BM_DiagramPinch)->Iterations(kStepsPerPinch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
