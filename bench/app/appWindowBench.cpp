// The whole app in a real window (run under Xvfb with a screen taller than 1920 pixels, see
// docs/performance.md):
// - the quotation screen, the first screen of a fresh start, over its first 5 s: the CPU the
//   process spends (all threads, the renderer's included) over wall time, and frames a second;
// - start to first frame of the `pennyrise` binary at two content sizes;
// - the binary's peak memory after 10 s at 1080x1920.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "app/entry/appStartHooks.h"
#include "engine/app/Engine.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/PlatformLoop.h"
#include "engine/platform/PlatformWindow.h"
#include "engine/platform/SdlServices.h"
#include "engine/render/Resources.h"
#include "tests/engine_window/Spawn.h"

namespace fs = std::filesystem;

namespace {

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

fs::path freshFolder() {
  std::string pattern = (fs::temp_directory_path() / "pennyrise-bench-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// A fresh start at the content size (documents folder empty, so the quotation screen comes
// first), the window as large as the content, run for 5 s of wall time.
void BM_QuotationScreen(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  for (auto _ : state) {
    fs::path root = freshFolder();
    eng::PlatformWindow window({"quotation", width, height, false, width, height});
    if (!window.ok()) {
      state.SkipWithError(window.error().c_str());
      break;
    }
    eng::SdlServicesSettings settings;
    settings.documents = root;
    settings.resources = PENNYRISE_RESOURCES;
    eng::SdlServices services(settings);
    eng::Engine engine({width, height, &services});
    eng::EventTranslator translator(width, height, false);
    eng::PlatformLoop loop(engine, window, translator);
    app::mainModule::entry(app::appStartHooks())(engine);
    int frames = 0;
    double cpuBefore = cpuSeconds(RUSAGE_SELF);
    auto wallBefore = std::chrono::steady_clock::now();
    std::thread stopper([] {
      std::this_thread::sleep_for(std::chrono::seconds(5));
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    std::chrono::steady_clock::time_point firstFrame;
    loop.run([&] {
      if (++frames == 1) firstFrame = std::chrono::steady_clock::now();
    });
    stopper.join();
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    double cpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    state.SetIterationTime(wall);
    state.counters["cpu_percent_of_core"] = 100 * cpu / wall;
    state.counters["fps"] = frames / wall;
    // Frames a second once the screen is up: start-up left out.
    state.counters["fps_shown"] =
        (frames - 1) /
        std::chrono::duration<double>(std::chrono::steady_clock::now() - firstFrame).count();
    int ww = 0;
    int wh = 0;
    int pw = 0;
    int ph = 0;
    window.size(ww, wh, pw, ph);
    state.SetLabel(window.rendererName() + " renderer, " + std::to_string(pw) + "x" +
                   std::to_string(ph) + " pixels");
    std::error_code ec;
    fs::remove_all(root, ec);
  }
}
BENCHMARK(BM_QuotationScreen)
    ->Args({640, 1136})
    ->Args({1080, 1920})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::map<std::string, std::string> benchEnvironment(const fs::path& root) {
  return {{"HOME", (root / "home").string()}, {"XDG_DATA_HOME", (root / "data").string()}};
}

// Spawn of the binary to its first presented frame, as seen from outside, and as the launcher
// measures it from main(). Each run starts with a fresh documents folder.
void BM_StartToFirstFrame(benchmark::State& state) {
  const std::string size = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
  const std::regex inside("first frame after ([0-9]+) ms");
  double insideTotal = 0;
  int runs = 0;
  fs::path root = freshFolder();
  for (auto _ : state) {
    fs::path docs = root / ("docs" + std::to_string(runs));
    auto before = std::chrono::steady_clock::now();
    spawn::Result r = spawn::run(PENNYRISE_BINARY, {"--size", size, "--documents", docs.string()},
                                 benchEnvironment(root), "first frame after");
    if (!r.sawText) {
      state.SkipWithError(("no first frame: " + r.err).c_str());
      break;
    }
    // Until the line was read, not until the app had ended.
    state.SetIterationTime(std::chrono::duration<double>(r.sawTextAt - before).count());
    std::smatch m;
    if (std::regex_search(r.err, m, inside)) {
      insideTotal += std::stod(m[1]);
      ++runs;
    }
  }
  if (runs > 0) state.counters["from_main_ms"] = insideTotal / runs;
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_StartToFirstFrame)
    ->Args({640, 1136})
    ->Args({1080, 1920})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The binary's peak resident memory over its first 10 s at 1080x1920 (quotation screen, then
// the terms), ended by SIGTERM as a closed window would be.
void BM_PeakMemory(benchmark::State& state) {
  fs::path root = freshFolder();
  for (auto _ : state) {
    spawn::Result r =
        spawn::run(PENNYRISE_BINARY, {"--size", "1080x1920", "--documents", (root / "d").string()},
                   benchEnvironment(root), "", std::chrono::seconds(10));
    if (r.maxRssKiB <= 0) {
      state.SkipWithError(("no figure: " + r.err).c_str());
      break;
    }
    state.SetIterationTime(1);
    state.counters["peak_MiB"] = static_cast<double>(r.maxRssKiB) / 1024;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
