// The controller's playback costs on the whole app at 1080x1920: one playback tick (the time
// text, the diagram at that time and one more segment of every run line), and whole frames of
// the software renderer while the playback runs, with the diagram, the control row and the
// graph panel shown, against the fill floor (the same stage with only the app background
// drawn). "ratio" is a frame's time over the floor's; the textures made per tick and the bytes
// the copy caches hold at the end are counted too. Besides, one writing of the developer's tree
// file (--debug-tree) of that screen, which a measurement from outside asks for at every 250 ms
// beat with a frame drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/shell/debugTree.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/visualManager.h"
#include "bench/common/fillFloor.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/testing/TempDir.h"
#include "tests/workspace/fullApp.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The model screen's view: diagram, controls and graphs shown, a run computed, the playback
// stepped by hand (paused, so no tick is scheduled on the clock).
struct playbackStage {
  app::testing::fullApp full{{.width = kWidth, .height = kHeight}};
  app::simControllerModule& sim = full.sim();
  playbackStage() {
    full.app().advance(600);
    full.ctx().visualManager->showEverything(true);
    sim.showUI(true);
    sim.showGraph(ended());
    full.app().advance(1000);
    restart();
  }
  static eng::TouchEvent ended() {
    eng::TouchEvent e;
    e.phase = eng::TouchPhase::Ended;
    return e;
  }
  void restart() {
    sim.resetSimulation();
    sim.runModel();
    sim.paused = true;
  }
  // One tick, from the start again after the last time point.
  void tick() {
    if (sim.simTime > sim.timeHorizon) restart();
    sim.stepSimulation();
  }
};

double msPerFrame(eng::StageRenderer& r, const eng::Group& stage, int frames) {
  return bench::msPerFrame(r, stage, frames, kWidth, kHeight);
}

// The floor: every stage-level object but the background hidden.
double floorMs(eng::StageRenderer& r, eng::Group& stage) {
  std::vector<std::pair<eng::DisplayObject*, bool>> saved;
  for (const auto& child : stage.children()) {
    saved.emplace_back(child.get(), child->isVisible);
    if (child->name != "background") child->isVisible = false;
  }
  const double ms = msPerFrame(r, stage, 20);
  for (auto& [object, visible] : saved) object->isVisible = visible;
  return ms;
}

void BM_PlaybackTick(benchmark::State& state) {
  playbackStage p;
  for (auto _ : state) {
    if (p.sim.simTime > p.sim.timeHorizon) {
      // A new run writes its file; that is the run's cost, not the tick's.
      state.PauseTiming();
      p.restart();
      state.ResumeTiming();
    }
    p.sim.stepSimulation();
  }
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

void BM_PlaybackFrame(benchmark::State& state) {
  playbackStage p;
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), p.full.engine().resources());
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  eng::Group& stage = p.full.app().stage();
  for (int i = 0; i < 3; ++i) renderer.draw(stage, vp);
  const long scaledBefore = renderer.scaledCopiesMade();
  const long finishedBefore = renderer.finishedCopiesMade();
  const long checkedBefore = renderer.triangleListsCheckedOneByOne();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    p.tick();
    renderer.draw(stage, vp);
  }
  const double frame =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(state.iterations());
  const auto ticks = static_cast<double>(state.iterations());
  // Textures made per tick: scaled copies of the pictures, finished copies of objects.
  state.counters["scaled_per_tick"] =
      static_cast<double>(renderer.scaledCopiesMade() - scaledBefore) / ticks;
  state.counters["finished_per_tick"] =
      static_cast<double>(renderer.finishedCopiesMade() - finishedBefore) / ticks;
  // Triangle lists whose bounds left it open whether SDL's rasteriser takes them.
  state.counters["checked_lists_per_tick"] =
      static_cast<double>(renderer.triangleListsCheckedOneByOne() - checkedBefore) / ticks;
  state.counters["copies_MiB"] = static_cast<double>(renderer.cachedCopyBytes()) / (1 << 20);
  const double floor = floorMs(renderer, stage);
  state.counters["frame_ms"] = frame;
  state.counters["floor_ms"] = floor;
  state.counters["ratio"] = frame / floor;
}
BENCHMARK(BM_PlaybackFrame)->Unit(benchmark::kMillisecond);

void BM_DebugTreeWrite(benchmark::State& state) {
  playbackStage p;
  eng::TempDir dir;
  const std::filesystem::path file = dir.path() / "tree.json";
  app::appContext& ctx = p.full.ctx();
  for (auto _ : state) {
    app::writeDebugTree(p.full.engine(), "modelScene", ctx.W, ctx.H, file);
  }
  state.counters["tree_kB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024;
}
BENCHMARK(BM_DebugTreeWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
