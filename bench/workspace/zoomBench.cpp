// A two-finger pinch over the whole diagram (every visual and label shown) at 1080x1920 on
// the software renderer: each step moves both fingers, runs one frame and draws it. The pinch
// goes out from 200 to 800 content units between the fingers over 60 steps and back over 60.
//
// Counters: frame_ms (one pinch step with its draw), floor_ms (the fill floor: clearing and
// drawing one opaque full-screen image, drawn after each step), ratio = frame_ms / floor_ms (goal:
// at most 4), background_ms (the app's own stage with the diagram hidden), step_ms (the touches and
// the frame's step without the draw), rasters_per_step (texts rasterised again per moving step;
// goal 0) and rasters_at_rest (rasterised once the fingers have lifted, over the next frames; goal:
// each text once); scaled_per_step and finished_per_step (scaled and finished copies made per
// moving step), stepped_draws_per_step and stepped_per_step (objects drawn from a copy at a fixed
// scale in place of their triangles, and such copies made, per moving step), in_place_per_step
// (copies drawn stepped that were written into the output in place instead of by SDL's scaled
// blend) and copies_MiB_max (the most those caches held).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include "app/workspace/visualManager.h"
#include "app/workspace/zoomModule.h"
#include "bench/common/fillFloor.h"

#include <filesystem>
#include <string>

#include "engine/display/ImageObject.h"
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
  return bench::msPerFrame(r, stage, frames, kWidth, kHeight);
}

// The whole diagram with its labels at year 10, the zoom's sensor on.
void showWholeDiagram(app::testing::fullApp& full) {
  app::appContext& ctx = full.ctx();
  app::visualManagerModule& diagram = *ctx.visualManager;
  diagram.showEverything(true);
  diagram.toggleLabels(true);
  diagram.updateVisual("10");
  ctx.zoomModule->toggleSensor(true);
}

void BM_DiagramPinch(benchmark::State& state) {
  app::testing::fullApp full(phone());
  showWholeDiagram(full);
  const app::visualManagerModule& diagram = *full.ctx().visualManager;
  full.engine().input().setMultitouch(true);
  full.app().advance(600);

  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), full.engine().resources());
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

  // The floor is drawn whole after every step, in the same loop, so that both see the same
  // load of the machine; it is warmed as long as the diagram was before its first step.
  bench::FloorAlongside floor(kWidth, kHeight, full.engine().resources());
  floor.warm(2);

  long steps = 0;
  float scaleMax = 0;
  double inputMs = 0;  // the touches and the frame's step, without the draw
  double stepsMs = 0;  // the touches, the step and the draw
  const long rasters0 = renderer.textRasterisations();
  const long scaled0 = renderer.scaledCopiesMade();
  const long finished0 = renderer.finishedCopiesMade();
  const long stepped0 = renderer.steppedCopiesMade();
  const long steppedDraws0 = renderer.steppedDraws();
  const long inPlace0 = renderer.copiesBlendedInPlace();
  std::size_t copyBytesMax = 0;
  for (auto _ : state) {
    const auto s0 = std::chrono::steady_clock::now();
    place(static_cast<int>(++steps), eng::TouchPhase::Moved);
    engine.advance(eng::HeadlessApp::kFrameMs);
    const auto s1 = std::chrono::steady_clock::now();
    renderer.draw(engine.stage(), vp);
    const auto s2 = std::chrono::steady_clock::now();
    inputMs += std::chrono::duration<double, std::milli>(s1 - s0).count();
    stepsMs += std::chrono::duration<double, std::milli>(s2 - s0).count();
    scaleMax = std::max(scaleMax, diagram.visualsGroup->xScale);
    copyBytesMax = std::max(copyBytesMax, renderer.cachedCopyBytes());
    state.PauseTiming();
    floor.frame();
    state.ResumeTiming();
  }
  const double frameMs = stepsMs / static_cast<double>(steps);
  const long moving = renderer.textRasterisations() - rasters0;
  const long scaledMade = renderer.scaledCopiesMade() - scaled0;
  const long finishedMade = renderer.finishedCopiesMade() - finished0;
  const long steppedMade = renderer.steppedCopiesMade() - stepped0;
  const long steppedDraws = renderer.steppedDraws() - steppedDraws0;

  place(static_cast<int>(steps), eng::TouchPhase::Ended);
  const long rest0 = renderer.textRasterisations();
  for (int i = 0; i < 3; ++i) {
    engine.advance(eng::HeadlessApp::kFrameMs);
    renderer.draw(engine.stage(), vp);
  }
  const long atRest = renderer.textRasterisations() - rest0;

  diagram.visualsGroup->isVisible = false;
  const double backgroundMs = msPerFrame(renderer, engine.stage(), 20);
  diagram.visualsGroup->isVisible = true;

  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floor.msPerFrame();
  state.counters["ratio"] = frameMs / floor.msPerFrame();
  state.counters["background_ms"] = backgroundMs;
  state.counters["step_ms"] = inputMs / static_cast<double>(steps);
  state.counters["rasters_per_step"] = static_cast<double>(moving) / static_cast<double>(steps);
  state.counters["rasters_at_rest"] = static_cast<double>(atRest);
  state.counters["scale_max"] = scaleMax;
  // Textures made per step while the scale moves, and the most the copy caches held.
  state.counters["scaled_per_step"] = static_cast<double>(scaledMade) / static_cast<double>(steps);
  state.counters["finished_per_step"] =
      static_cast<double>(finishedMade) / static_cast<double>(steps);
  // Objects drawn from a copy at a fixed scale in place of their triangles, per step, and the
  // copies made for that.
  state.counters["stepped_draws_per_step"] =
      static_cast<double>(steppedDraws) / static_cast<double>(steps);
  state.counters["stepped_per_step"] =
      static_cast<double>(steppedMade) / static_cast<double>(steps);
  state.counters["in_place_per_step"] =
      static_cast<double>(renderer.copiesBlendedInPlace() - inPlace0) / static_cast<double>(steps);
  state.counters["copies_MiB_max"] = static_cast<double>(copyBytesMax) / (1 << 20);
}
BENCHMARK(BM_DiagramPinch)->Iterations(kStepsPerPinch)->Unit(benchmark::kMillisecond);

// Mouse-wheel zoom over the whole diagram at 1080x1920 on the software renderer, as a wheel
// turned at 30 notches a second meets a 60 Hz display: a notch, a frame, a frame of rest, the
// next notch. 20 notches in (1.1 each), 20 out, and again. Each iteration is one notch and
// its two frames. The wheel turns over a screen that has rested, as in the app, where the
// screen's first frames (which make the still background and the finished copies) are drawn
// as it arrives.
//
// Counters: frame_ms (a frame, the notch's and the pause's together), worst_frame_ms (the
// slowest frame; goal at most 16.7), pause_redrawn_share (the share of the output a pause
// redraws, its texts sharp), and per notch: rasters_per_notch (texts rasterised,
// sharp at every pause), stepped_draws_per_notch and stepped_per_notch (objects drawn from a
// copy at a fixed scale in place of their triangles, and such copies made), scaled_per_notch
// (scaled copies of pictures made), in_place_per_notch (copies drawn stepped that were written
// into the output in place); copies_MiB_max (the most the copy caches held); decoded_ahead (the
// sharper sheets decoded on a thread of their own before the zoom reached them).
constexpr long kNotchesPerLeg = 20;
constexpr int kFramesBeforeTheWheel = 3;

// The whole diagram in the desktop build (the one with a mouse wheel), drawn by a renderer of
// its own, at rest before the wheel turns as the app shows it then: the still background made
// and what stays the same kept as finished copies, which takes the renderer's first two frames.
struct DiagramUnderTheWheel {
  eng::HeadlessOptions desktop = [] {
    eng::HeadlessOptions options;
    options.width = kWidth;
    options.height = kHeight;
    return options;
  }();
  app::testing::fullApp full{desktop};
  eng::HeadlessCanvas canvas{kWidth, kHeight};
  eng::Engine& engine = full.engine();
  eng::StageRenderer renderer{canvas.renderer(), engine.resources()};
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  const eng::Point at{kWidth / 2.0f, kHeight * 0.35f};

  DiagramUnderTheWheel() {
    showWholeDiagram(full);
    full.app().advance(600);
    for (int i = 0; i < kFramesBeforeTheWheel; ++i) frame();
  }
  // A frame's time passes and the renderer draws it.
  void frame() {
    engine.advance(eng::HeadlessApp::kFrameMs);
    renderer.draw(engine.stage(), vp);
  }
};

void BM_WheelZoom(benchmark::State& state) {
  DiagramUnderTheWheel scene;
  eng::StageRenderer& renderer = scene.renderer;
  eng::Engine& engine = scene.engine;

  long notches = 0;
  long frames = 0;
  double totalMs = 0;
  double worstMs = 0;
  double pauseRedrawn = 0;  // pixels the pauses redrew
  std::size_t copyBytesMax = 0;
  const long rasters0 = renderer.textRasterisations();
  const long stepped0 = renderer.steppedCopiesMade();
  const long steppedDraws0 = renderer.steppedDraws();
  const long scaled0 = renderer.scaledCopiesMade();
  const long inPlace0 = renderer.copiesBlendedInPlace();
  for (auto _ : state) {
    const bool in = (notches / kNotchesPerLeg) % 2 == 0;
    ++notches;
    for (int f = 0; f < 2; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      if (f == 0) engine.wheel(scene.at, in ? 1.0f : -1.0f);
      scene.frame();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      totalMs += ms;
      worstMs = std::max(worstMs, ms);
      if (f == 1) pauseRedrawn += static_cast<double>(renderer.lastRedrawnArea());
      ++frames;
      copyBytesMax = std::max(copyBytesMax, renderer.cachedCopyBytes());
    }
  }
  const auto perNotch = [&](long count) {
    return static_cast<double>(count) / static_cast<double>(notches);
  };
  state.counters["frame_ms"] = totalMs / static_cast<double>(frames);
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["pause_redrawn_share"] =
      pauseRedrawn / static_cast<double>(notches) / (static_cast<double>(kWidth) * kHeight);
  state.counters["rasters_per_notch"] = perNotch(renderer.textRasterisations() - rasters0);
  state.counters["stepped_draws_per_notch"] = perNotch(renderer.steppedDraws() - steppedDraws0);
  state.counters["stepped_per_notch"] = perNotch(renderer.steppedCopiesMade() - stepped0);
  state.counters["scaled_per_notch"] = perNotch(renderer.scaledCopiesMade() - scaled0);
  state.counters["in_place_per_notch"] = perNotch(renderer.copiesBlendedInPlace() - inPlace0);
  state.counters["copies_MiB_max"] = static_cast<double>(copyBytesMax) / (1 << 20);
  state.counters["decoded_ahead"] = static_cast<double>(renderer.picturesDecodedAhead());
}
BENCHMARK(BM_WheelZoom)->Iterations(6 * kNotchesPerLeg)->Unit(benchmark::kMillisecond);

// The same wheel after a rest at full zoom, as a user who zoomed in reads a while and turns the
// wheel again: 20 notches in, then the frames the renderer asks for until the screen rests, then
// the rest past the time after which the copies at fixed scales and the sheets decoded ahead go;
// then the wheel turns on, kNotchesAfterRest out and as many back in. Each iteration is one such
// rest and its notches. At full zoom the shapes are larger than the output, so they have no
// finished copies; only the pictures' copies of the resting size are held.
//
// Counters: worst_frame_ms (the slowest frame of the notches after a rest; goal at most 16.7),
// first_notch_ms (the slowest first-notch frame), frame_ms (a frame of those notches).
constexpr int kNotchesAfterRest = 4;
constexpr int kMostRestFrames = 10;

void BM_WheelZoomAfterRest(benchmark::State& state) {
  DiagramUnderTheWheel scene;
  eng::StageRenderer& renderer = scene.renderer;
  eng::Engine& engine = scene.engine;
  const eng::Point at = scene.at;
  const auto frame = [&scene] { scene.frame(); };
  for (long n = 0; n < kNotchesPerLeg; ++n) {
    engine.wheel(at, 1.0f);
    frame();
    frame();
  }

  long frames = 0;
  double totalMs = 0;
  double worstMs = 0;
  double firstNotchMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kMostRestFrames && renderer.wantsSharpFrame(); ++i) frame();
    engine.advance(eng::Engine::kZoomCopiesIdleMs + 100);
    renderer.dropSteppedCopies();
    renderer.letGoOfDecodesAhead();
    state.ResumeTiming();
    for (int notch = 0; notch < 2 * kNotchesAfterRest; ++notch) {
      for (int f = 0; f < 2; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        if (f == 0) engine.wheel(at, notch < kNotchesAfterRest ? -1.0f : 1.0f);
        frame();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        if (notch == 0) firstNotchMs = std::max(firstNotchMs, ms);
        ++frames;
      }
    }
  }
  state.counters["frame_ms"] = totalMs / static_cast<double>(frames);
  state.counters["worst_frame_ms"] = worstMs;
  state.counters["first_notch_ms"] = firstNotchMs;
}
BENCHMARK(BM_WheelZoomAfterRest)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
