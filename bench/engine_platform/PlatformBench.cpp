// Figures of the desktop platform in a real window (run under Xvfb, see docs/performance.md):
// the CPU an idle window costs over 5 s of wall time (getrusage, all threads). Start to first
// frame of the real app is measured by bench/app (app_window_bench) at each content size.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/PlatformLoop.h"
#include "engine/platform/PlatformWindow.h"
#include "engine/platform/SdlServices.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

// An app at rest: a drawn stage, no timer, nothing animating. The loop should sleep in
// SDL_WaitEvent until the quit pushed after idleMs.
void BM_IdleWindowCpu(benchmark::State& state) {
  const auto idle = std::chrono::milliseconds(state.range(0));
  eng::PlatformWindow window({"idle", 640, 1136});
  if (!window.ok()) {
    state.SkipWithError(window.error().c_str());
    return;
  }
  eng::SdlServices services({});
  eng::Engine engine({640, 1136, &services});
  eng::RectShape::create(&engine.stage(), 320, 568, 640, 1136)->setFillColor({1, 1, 1, 1});
  eng::RectShape::create(&engine.stage(), 320, 300, 200, 80)->setFillColor({0.5f, 0.2f, 1, 1});
  eng::EventTranslator translator(640, 1136, false);
  eng::PlatformLoop loop(engine, window, translator);
  for (auto _ : state) {
    int frames = 0;
    double cpuBefore = cpuSeconds();
    double cpuAfterFirstFrame = 0;
    auto wallBefore = std::chrono::steady_clock::now();
    std::thread stopper([idle] {
      std::this_thread::sleep_for(idle);
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    loop.run([&] {
      if (++frames == 1) cpuAfterFirstFrame = cpuSeconds();
    });
    stopper.join();
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    double cpu = cpuSeconds() - cpuBefore;
    state.SetIterationTime(wall);
    state.counters["cpu_ms"] = cpu * 1000;
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    // The same without the first frame's drawing: the cost of waiting alone.
    state.counters["waiting_cpu_ms"] = (cpuSeconds() - cpuAfterFirstFrame) * 1000;
    state.counters["frames"] = frames;
  }
  state.SetLabel(window.rendererName() + " renderer");
}
BENCHMARK(BM_IdleWindowCpu)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
