// Frame cost of a busy stage against the floor, both with the software renderer at 1080x1920.
// The floor is what every frame costs anyway: clearing and drawing one full-screen image.
// The busy stage is the floor's background plus about 300 objects: texts, tinted rotated
// sheet frames, shapes and lines. "ratio" is busy frame time over floor frame time.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/common/fillFloor.h"
#include "engine/display/Group.h"
#include "engine/display/ImageObject.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/StageRenderer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Writes the fixture images once per run: a full-screen background and a 4-frame atlas.
struct Fixtures {
  fs::path dir = fs::temp_directory_path() / ("engine_render_bench_" + std::to_string(getpid()));
  std::string background = (dir / "background.png").string();
  std::string atlas = (dir / "atlas.png").string();

  Fixtures() {
    fs::create_directories(dir);
    SDL_Surface* bg =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int band = 0; band < 16; ++band) {
      SDL_Rect r{0, band * kHeight / 16, kWidth, kHeight / 16};
      SDL_FillRect(bg, &r, SDL_MapRGBA(bg->format, 240, static_cast<Uint8>(230 - band), 210, 255));
    }
    IMG_SavePNG(bg, background.c_str());
    SDL_FreeSurface(bg);
    SDL_Surface* at = SDL_CreateRGBSurfaceWithFormat(0, 512, 128, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(at, nullptr, 0);
    for (int i = 0; i < 4; ++i) {
      SDL_Rect r{i * 128 + 8, 8, 112, 112};
      SDL_FillRect(at, &r, SDL_MapRGBA(at->format, 255, 255, 255, 255));
      SDL_Rect hole{i * 128 + 40, 40, 48, 48};
      SDL_FillRect(at, &hole, SDL_MapRGBA(at->format, 0, 0, 0, 0));
    }
    IMG_SavePNG(at, atlas.c_str());
    SDL_FreeSurface(at);
  }
  ~Fixtures() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixtures& fixtures() {
  static Fixtures f;
  return f;
}

// The fonts and image sizes of the benchmark's stages.
eng::Resources& resources() {
  static eng::Resources r{PENNYRISE_RESOURCE_DIR};
  return r;
}

std::shared_ptr<eng::Group> floorStage() {
  auto stage = eng::Group::create();
  stage->measurer = &resources();
  auto bg =
      eng::ImageObject::create(stage.get(), fixtures().background, kWidth / 2.0f, kHeight / 2.0f);
  (void)bg;
  return stage;
}

// Which kinds of objects to put on the stage (all by default).
enum Parts : unsigned { kSheets = 1, kTexts = 2, kShapes = 4, kLines = 8, kAll = 15 };

std::shared_ptr<eng::Group> busyStage(unsigned parts = kAll) {
  auto stage = floorStage();
  eng::SheetDescription desc;
  for (int i = 0; i < 4; ++i)
    desc.frames.push_back({i * 128 + 8, 8, 112, 112, true, 8, 8, 128, 128});
  desc.sheetContentWidth = 512;
  desc.sheetContentHeight = 128;
  auto sheet = eng::ImageSheet::create(fixtures().atlas, desc);
  auto diagram = eng::Group::create(stage.get());
  for (int i = 0; i < 100 && (parts & kSheets); ++i) {  // tinted, rotated sheet frames
    auto img = eng::SheetImage::create(diagram.get(), sheet, 1 + i % 4);
    img->x = static_cast<float>(60 + (i % 10) * 100);
    img->y = static_cast<float>(100 + (i - i % 10) * 17);
    img->rotation = static_cast<float>(i * 37 % 360);
    img->setScale(0.6f + 0.05f * static_cast<float>(i % 5));
    img->setFillColor({0.2f + 0.08f * static_cast<float>(i % 10), 0.6f, 0.9f, 1});
  }
  for (int i = 0; i < 80 && (parts & kTexts); ++i) {  // labels and values
    auto t = eng::TextObject::create(
        stage.get(), i % 2 ? "Purchasing power" : std::to_string(1000 + i * 37) + " yrs",
        static_cast<float>(120 + (i % 4) * 270), static_cast<float>(60 + (i - i % 4) * 23),
        i % 3 ? "RobotoCondensed-Regular" : "Handlee-Regular", 36);
    t->setFillColor({0.1f, 0.1f, 0.2f, 1});
  }
  for (int i = 0; i < 80 && (parts & kShapes); ++i) {  // buttons, panels, dots
    const float x = static_cast<float>(70 + (i % 8) * 130);
    const float y = 200.0f + static_cast<float>(i - i % 8) * 21.25f;
    std::shared_ptr<eng::ShapeObject> s;
    if (i % 3 == 0)
      s = eng::RectShape::create(stage.get(), x, y, 110, 40);
    else if (i % 3 == 1)
      s = eng::RoundedRectShape::create(stage.get(), x, y, 110, 60, 14);
    else
      s = eng::CircleShape::create(stage.get(), x, y, 30);
    s->setFillColor({0.9f, 0.4f, 0.2f, 0.8f});
    if (i % 2) {
      s->strokeWidth = 3;
      s->setStrokeColor({0.1f, 0.1f, 0.1f, 1});
    }
  }
  for (int i = 0; i < 40 && (parts & kLines); ++i) {  // graph lines and connectors
    auto line = eng::LineShape::create(stage.get(), {40, static_cast<float>(100 + i * 45)},
                                       {300, static_cast<float>(130 + i * 45)});
    for (int k = 1; k <= 10; ++k)
      line->append({300.0f + 70 * k, static_cast<float>(100 + i * 45 + (k % 3) * 20)});
    line->strokeWidth = 4;
    line->setStrokeColor({0.2f, 0.3f, 0.8f, 1});
  }
  return stage;
}

// Drawn objects under `g`, groups not counted.
int countObjects(const eng::Group& g) {
  int n = 0;
  for (const auto& child : g.children()) {
    n += child->kind() == eng::ObjectKind::Group
             ? countObjects(static_cast<const eng::Group&>(*child))
             : 1;
  }
  return n;
}

double msPerFrame(eng::StageRenderer& r, const eng::Group& stage, int frames) {
  return bench::msPerFrame(r, stage, frames, kWidth, kHeight);
}

void BM_FloorFrame(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = floorStage();
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  renderer.draw(*stage, vp);
  renderer.keepStillBackground = false;  // drawn from scratch
  for (auto _ : state) {
    renderer.invalidate();  // a whole redraw: an unchanged frame would cost nothing
    renderer.draw(*stage, vp);
  }
}
BENCHMARK(BM_FloorFrame)->Unit(benchmark::kMillisecond);

void BM_BusyStageFrame(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = busyStage();
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  // The first frame rasterises the texts and loads the textures; the second keeps unchanged
  // objects as finished textures.
  for (int i = 0; i < 3; ++i) renderer.draw(*stage, vp);
  renderer.keepStillBackground = false;  // drawn from scratch
  for (auto _ : state) {
    renderer.invalidate();  // a whole redraw: an unchanged frame would cost nothing
    renderer.draw(*stage, vp);
  }
  // The busy stage and the floor redrawn whole in turns, each warmed alike.
  const auto [busyMs, floorMs] =
      bench::msPerFrameAndFloor(renderer, *stage, resources(), 40, kWidth, kHeight);
  // A whole redraw as the app does one (a window exposed): from the still background kept.
  renderer.keepStillBackground = true;
  const eng::Viewport wholeVp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) renderer.draw(*stage, wholeVp);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) {
    renderer.invalidate();
    renderer.draw(*stage, wholeVp);
  }
  state.counters["kept_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 20;
  state.counters["objects"] = countObjects(*stage) - 1;  // without the background
  state.counters["busy_ms"] = busyMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = busyMs / floorMs;
}
BENCHMARK(BM_BusyStageFrame)->Unit(benchmark::kMillisecond);

// The worst case: every object moves by half a pixel each frame, so nothing can be kept as a
// finished texture and every object is drawn from its triangles.
void BM_MovingStageFrame(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = busyStage();
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  renderer.draw(*stage, vp);
  float shift = 0.5f;
  for (auto _ : state) {
    for (size_t i = 1; i < stage->numChildren(); ++i) stage->children()[i]->x += shift;
    shift = -shift;
    renderer.draw(*stage, vp);
  }
}
BENCHMARK(BM_MovingStageFrame)->Unit(benchmark::kMillisecond);

// One kind of object at a time over the background, to see where a busy frame's time goes.
void BM_StagePartFrame(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = busyStage(static_cast<unsigned>(state.range(0)));
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) renderer.draw(*stage, vp);
  renderer.keepStillBackground = false;  // drawn from scratch
  for (auto _ : state) {
    renderer.invalidate();  // a whole redraw: an unchanged frame would cost nothing
    renderer.draw(*stage, vp);
  }
}
BENCHMARK(BM_StagePartFrame)
    ->ArgName("parts")
    ->Arg(kSheets)
    ->Arg(kTexts)
    ->Arg(kShapes)
    ->Arg(kLines)
    ->Unit(benchmark::kMillisecond);

// As the app draws: the busy stage with one label counting and a bar growing each frame, as
// during a run. The renderer redraws only the parts that changed; "ratio" is against the floor's
// whole redraw, "redrawn" the share of the output redrawn a frame.
void BM_BusyStageOneChange(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = busyStage();
  auto floor = floorStage();
  auto label = eng::TextObject::create(stage.get(), "Year 0", 540, 1800, "Handlee-Regular", 48);
  auto bar = eng::RectShape::create(stage.get(), 40, 1860, 10, 30);
  bar->anchorX = 0;
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) renderer.draw(*stage, vp);
  int tick = 0;
  long area = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    ++tick;
    label->setText("Year " + std::to_string(tick % 11));
    bar->setWidth(static_cast<float>(10 + tick % 1000));
    renderer.draw(*stage, vp);
    area += renderer.lastRedrawnArea();
  }
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(state.iterations());
  const double floorMs = msPerFrame(renderer, *floor, 20);
  state.counters["frame_ms"] = frameMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
  state.counters["redrawn"] =
      static_cast<double>(area) / static_cast<double>(state.iterations()) / (kWidth * kHeight);
}
BENCHMARK(BM_BusyStageOneChange)->Unit(benchmark::kMillisecond);

// The busy stage on a window's own software renderer (SDL's dummy video driver: an RGB888
// framebuffer, as an X11 window has), redrawn whole as after an expose: the redraw starts from
// a copy of the still background, which in the window's own format is a plain copy of rows.
void BM_WindowRedrawFromStillBackground(benchmark::State& state) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no video driver");
      return;
    }
  }
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
  SDL_Renderer* sdl =
      window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (sdl == nullptr) {
    state.SkipWithError("no software renderer on a window");
    if (window != nullptr) SDL_DestroyWindow(window);
    return;
  }
  {
    eng::StageRenderer renderer(sdl, resources());
    auto stage = busyStage();
    const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
    for (int i = 0; i < 3; ++i) renderer.draw(*stage, vp);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
      renderer.invalidate();
      renderer.draw(*stage, vp);
    }
    state.counters["frame_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        static_cast<double>(state.iterations());
    state.counters["window_rgb888"] = SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888;
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_WindowRedrawFromStillBackground)->Unit(benchmark::kMillisecond);

// The 40 polylines over the background, frame after frame as the app draws them: nothing is
// redrawn while they do not change; "whole_ratio" is a whole redraw of them against the floor.
void BM_StaticLines(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = busyStage(kLines);
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  for (int i = 0; i < 3; ++i) renderer.draw(*stage, vp);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) renderer.draw(*stage, vp);
  const double frameMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(state.iterations());
  const auto [wholeMs, floorMs] =
      bench::msPerFrameAndFloor(renderer, *stage, resources(), 40, kWidth, kHeight);
  state.counters["frame_ms"] = frameMs;
  state.counters["whole_ms"] = wholeMs;
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio"] = frameMs / floorMs;
  state.counters["whole_ratio"] = wholeMs / floorMs;
}
BENCHMARK(BM_StaticLines)->Unit(benchmark::kMillisecond);

// 30 labels zoomed together from scale 1 to 7 over 120 frames, as in a pinch or a camera move
// of the diagram, then one frame at rest. Reports the font handles open at the end and opened
// on the way, the rasterisations during the zoom and at rest, and the frame cost.
void BM_ZoomingLabels(benchmark::State& state) {
  eng::HeadlessCanvas canvas(kWidth, kHeight);
  eng::StageRenderer renderer(canvas.renderer(), resources());
  auto stage = floorStage();
  auto diagram = eng::Group::create(stage.get());
  diagram->x = kWidth / 2.0f;
  diagram->y = kHeight / 2.0f;
  for (int i = 0; i < 30; ++i) {
    auto t = eng::TextObject::create(diagram.get(), "Salary " + std::to_string(1000 + i * 37),
                                     static_cast<float>((i % 5) - 2) * 60,
                                     static_cast<float>((i / 5) - 3) * 40,
                                     i % 2 ? "RobotoCondensed-Regular" : "Handlee-Regular", 24);
    t->setFillColor({0.1f, 0.1f, 0.2f, 1});
  }
  const eng::Viewport vp{1, 0, 0, kWidth, kHeight};
  constexpr int kFrames = 120;
  double zoomMs = 0;
  long rasters = 0;
  long atRest = 0;
  long opened = 0;
  size_t openAtEnd = 0;
  for (auto _ : state) {
    diagram->setScale(1);
    renderer.draw(*stage, vp);
    renderer.draw(*stage, vp);
    const long r0 = renderer.textRasterisations();
    const long h0 = resources().fonts().handlesOpened();
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 1; f <= kFrames; ++f) {
      diagram->setScale(1 + 6.0f * static_cast<float>(f) / kFrames);
      renderer.draw(*stage, vp);
    }
    zoomMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
        kFrames;
    rasters = renderer.textRasterisations() - r0;
    const long r1 = renderer.textRasterisations();
    renderer.draw(*stage, vp);  // the frame after the zoom rests: sharp again
    atRest = renderer.textRasterisations() - r1;
    opened = std::max(opened, resources().fonts().handlesOpened() - h0);
    openAtEnd = resources().fonts().openHandles();
  }
  state.counters["frame_ms"] = zoomMs;
  state.counters["floor_ms"] = msPerFrame(renderer, *floorStage(), 20);
  state.counters["rasters_zoom"] = static_cast<double>(rasters);
  state.counters["rasters_rest"] = static_cast<double>(atRest);
  state.counters["fonts_opened"] = static_cast<double>(opened);
  state.counters["fonts_open"] = static_cast<double>(openAtEnd);
}
BENCHMARK(BM_ZoomingLabels)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
