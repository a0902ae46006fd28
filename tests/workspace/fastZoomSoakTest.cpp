// Fast mouse-wheel zoom over the whole diagram at 1080x1920, drawn every frame on the software
// renderer: bursts of notches in and out between the limits (up to several a frame, and the
// fractional steps of a trackpad), pans at the zoom reached, and pauses long enough for objects
// to be kept as finished copies at every scale. Zoomed far, the turned arrows' triangles were
// past what SDL's software rasteriser computes in 32 bits, and it read texels outside their
// atlas: a crash once in some fifty runs. A run fails on a crash or sanitizer report, or a
// scale or position of the diagram that leaves its limits or is not a number.
//
// PENNYRISE_ZOOM_SOAK_SEEDS (default 2), PENNYRISE_ZOOM_SOAK_FIRST_SEED (1) and
// PENNYRISE_ZOOM_SOAK_FRAMES (400 a seed) change the run; scripts/zoom-soak runs a long one.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"
#include "fullApp.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

long fromEnvironment(const char* name, long fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  const long n = std::strtol(value, nullptr, 10);
  return n > 0 ? n : fallback;
}

long peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

struct SoakReport {
  long frames = 0;
  double notches = 0;
  float largest = 0;
  long framesAtTheTop = 0;
  long fitted = 0;
  long finishedCopies = 0;
};

SoakReport soak(unsigned seed, long frames) {
  app::testing::fullApp full;
  app::appContext& ctx = full.ctx();
  app::visualManagerModule& diagram = *ctx.visualManager;
  app::zoomModule& zoom = *ctx.zoomModule;
  diagram.showEverything(true);
  diagram.toggleLabels(true);
  diagram.updateVisual("10");
  zoom.toggleSensor(true);
  full.app().advance(600);

  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), full.engine().resources());
  const eng::Viewport viewport{1, 0, 0, kWidth, kHeight};
  eng::Engine& engine = full.engine();
  eng::DisplayObject& thing = *diagram.visualsGroup;
  std::mt19937 random(seed);
  auto uniform = [&random](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
  auto anywhere = [&] {
    return eng::Point{uniform(40, kWidth - 40), uniform(kHeight * 0.15f, kHeight * 0.85f)};
  };

  SoakReport report;
  int burstLeft = 0;
  float direction = 1;
  float perFrame = 1;
  int restLeft = 0;
  for (long frame = 0; frame < frames; ++frame) {
    if (restLeft > 0) {
      --restLeft;
    } else if (burstLeft > 0) {
      --burstLeft;
      // Up to several notches a frame, some of them a trackpad's fractions.
      const int events = static_cast<int>(uniform(1, perFrame + 1));
      for (int i = 0; i < events; ++i) {
        const float notches = chance(0.3) ? uniform(0.2f, 2.5f) : 1.0f;
        engine.wheel(anywhere(), direction * notches);
        report.notches += notches;
      }
    } else if (chance(0.15) && thing.xScale > zoom.minZoomValue * 1.2f) {
      // A pan at the zoom reached: the mouse dragged across the diagram.
      const eng::Point from = anywhere();
      const eng::Point to{from.x + uniform(-600, 600), from.y + uniform(-900, 900)};
      full.app().drag(from, to, static_cast<int>(uniform(2, 12)));
    } else {
      // The next burst: mostly all the way to a limit, at up to four notches a frame.
      direction = chance(0.5) ? 1.0f : -1.0f;
      burstLeft = static_cast<int>(uniform(3, 45));
      perFrame = uniform(1, 4);
      if (chance(0.25)) restLeft = static_cast<int>(uniform(1, 8));
    }
    engine.advance(eng::HeadlessApp::kFrameMs);
    renderer.draw(engine.stage(), viewport);
    ++report.frames;

    const float s = thing.xScale;
    EXPECT_TRUE(std::isfinite(s) && std::isfinite(thing.x) && std::isfinite(thing.y))
        << "seed " << seed << ", frame " << frame;
    EXPECT_GE(s, zoom.minZoomValue - 1e-3f) << "seed " << seed << ", frame " << frame;
    EXPECT_LE(s, app::zoomModule::kMaxZoom + 1e-3f) << "seed " << seed << ", frame " << frame;
    if (::testing::Test::HasFailure()) break;
    report.largest = std::max(report.largest, s);
    if (s > app::zoomModule::kMaxZoom - 1e-3f) ++report.framesAtTheTop;
  }
  report.fitted = renderer.fittedTriangleLists();
  report.finishedCopies = renderer.finishedCopiesMade();
  return report;
}

TEST(FastZoomSoak, WheelZoomInAndOutBetweenTheLimitsDrawsEveryFrameWithoutFault) {
  const long seeds = fromEnvironment("PENNYRISE_ZOOM_SOAK_SEEDS", 2);
  const long first = fromEnvironment("PENNYRISE_ZOOM_SOAK_FIRST_SEED", 1);
  const long frames = fromEnvironment("PENNYRISE_ZOOM_SOAK_FRAMES", 400);
  long reachedTheTop = 0;
  for (long seed = first; seed < first + seeds; ++seed) {
    const SoakReport r = soak(static_cast<unsigned>(seed), frames);
    std::printf(
        "fast zoom soak, seed %ld: %ld frames, %.0f notches, largest scale %.2f, %ld frames at "
        "the top, %ld triangle lists fitted to the rasteriser, %ld finished copies made, peak "
        "memory of the process so far %ld MiB\n",
        seed, r.frames, r.notches, r.largest, r.framesAtTheTop, r.fitted, r.finishedCopies,
        peakMiB());
    std::fflush(stdout);
    ASSERT_FALSE(HasFailure()) << "seed " << seed;
    if (r.framesAtTheTop > 0) ++reachedTheTop;
  }
  // The run means something only if it zoomed all the way in.
  EXPECT_GT(reachedTheTop, 0);
}

}  // namespace
