// The graph panel's costs: one playback step (one point added to each of the three series),
// and whole frames with the panel drawn at 1080x1920 on the software renderer, against the
// floor of the same stage without the panel (the app background and an empty screen).
// "ratio" is a frame's time over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/common/fillFloor.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/Viewport.h"
#include "tests/workspace/graphTestApp.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

std::vector<std::string> keysOf(const app::runDataMap& data) {
  std::vector<std::string> keys;
  for (const auto& [key, record] : data) keys.push_back(key);
  return keys;
}

void BM_GraphRunStep(benchmark::State& state) {
  app::testing::graphTestApp t({.width = kWidth, .height = kHeight});
  auto& g = t.graphs();
  const auto keys = keysOf(*g.runData);
  g.removeRunPlot();
  size_t next = 0;
  for (auto _ : state) {
    if (next == keys.size()) {
      state.PauseTiming();
      g.removeRunPlot();
      next = 0;
      state.ResumeTiming();
    }
    g.drawRunPlotAtTime(keys[next++], 0.25);
  }
}
BENCHMARK(BM_GraphRunStep)->Unit(benchmark::kMicrosecond);

double msPerFrame(eng::StageRenderer& r, const eng::Group& stage, int frames) {
  return bench::msPerFrame(r, stage, frames, kWidth, kHeight);
}

// The app started with the panel slid in over the background, the baseline shown and the
// whole run drawn on both plots.
struct panelStage {
  app::testing::graphTestApp t{{.width = kWidth, .height = kHeight, .firstSimDone = true}};
  panelStage() {
    auto& g = t.graphs();
    g.toggleVisibility(true);
    g.show();
    t.app->advance(600);
    g.removeRunPlot();
    t.drawWholeRun();
    g.showThisPlot("purchasingPower");
    g.showThisPlot("salaryPrice");
  }
};

// frameMs: the measured frame; floor: the same stage with the panel made invisible.
void report(benchmark::State& state, eng::StageRenderer& r, panelStage& p, double frameMs) {
  p.t.graphs().toggleVisibility(false);
  const double floorMs = msPerFrame(r, p.t.app->stage(), 20);
  p.t.graphs().toggleVisibility(true);
  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
}

// Nothing changes between frames: the resting panel after a run.
void BM_GraphPanelFrame(benchmark::State& state) {
  panelStage p;
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), p.t.app->engine().resources());
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) renderer.draw(p.t.app->stage(), vp);
  renderer.keepStillBackground = false;  // drawn from scratch
  for (auto _ : state) {
    renderer.invalidate();  // a whole redraw: an unchanged frame would cost nothing
    renderer.draw(p.t.app->stage(), vp);
  }
  report(state, renderer, p, msPerFrame(renderer, p.t.app->stage(), 20));
}
BENCHMARK(BM_GraphPanelFrame)->Unit(benchmark::kMillisecond);

// During playback: each frame adds one step to every run line (from the start again after the
// last one).
void BM_GraphPanelFrameWhileARunGrows(benchmark::State& state) {
  panelStage p;
  auto& g = p.t.graphs();
  const auto keys = keysOf(*g.runData);
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), p.t.app->engine().resources());
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  g.removeRunPlot();
  size_t next = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (next == keys.size()) {
      g.removeRunPlot();
      next = 0;
    }
    g.drawRunPlotAtTime(keys[next++], 0.25);
    renderer.draw(p.t.app->stage(), vp);
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(state.iterations());
  report(state, renderer, p, ms);
}
BENCHMARK(BM_GraphPanelFrameWhileARunGrows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
