// The platform in a real SDL window (run under Xvfb): drawing and reading back pixels, the
// letterbox bars, the main loop's input path, screen capture, and the launcher binary.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/display/Shapes.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/PlatformLoop.h"
#include "engine/platform/PlatformWindow.h"
#include "engine/platform/SdlServices.h"
#include "engine/testing/TempDir.h"
#include "tests/engine_window/Spawn.h"

// Last: with SDL's X11 driver it brings Xlib, whose macros would break the headers above.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(PENNYRISE_HAS_XLIB)
#include <X11/Xutil.h>
#endif
#undef None
#undef Bool
#undef Status
#undef True
#undef False

namespace fs = std::filesystem;

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets a failed comparison print the colours as numbers, such as 255,0,0.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << c.r << "," << c.g << "," << c.b;
}

// Reads one pixel of a surface in any packed format; x and y must lie inside it. Rows are stepped
// by pitch, which may include padding: with 3 bytes a pixel and a pitch of 900, pixel 130,40
// starts at byte 40 * 900 + 130 * 3 = 36390. The bytes are copied because a 3-byte pixel need not
// be aligned for a 32-bit read.
Rgb pixelOf(SDL_Surface* s, int x, int y) {
  Uint32 value = 0;
  const auto* p = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                  static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  Uint8 r = 0;
  Uint8 g = 0;
  Uint8 b = 0;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

// A 100x200 content in a 300x200 window: scale 1, bars of 100 pixels left and right. A white
// background fills the content; a red 20x20 square covers content x 20..40, y 30..50.
class RealWindow : public ::testing::Test {
 protected:
  // Builds the parts in order of dependence: the window, then the engine with its shapes, then the
  // loop that refers to both and to the translator.
  void SetUp() override {
    window = std::make_unique<eng::PlatformWindow>(
        eng::WindowSettings{"window test", 100, 200, false, 300, 200});
    // A fatal failure here skips the test body, while TearDown still runs and finds the remaining
    // pointers empty.
    ASSERT_TRUE(window->ok()) << window->error();
    // The callback captures the fixture and reads the engine pointer only when called, so it can
    // be attached before the engine exists. No capture may be taken until the next statement has
    // run.
    services.attachWindow(window->window(),
                          [this] { return window->grabContent(*engine, translator.viewport()); });
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{100, 200, &services});
    eng::RectShape::create(&engine->stage(), 50, 100, 100, 200)
        ->setFillColor(eng::Color::rgb255(255, 255, 255));
    // Shapes are placed by their centre: 30,40 with a side of 20 covers x 20 to 40 and y 30 to 50.
    square = eng::RectShape::create(&engine->stage(), 30, 40, 20, 20);
    square->setFillColor(eng::Color::rgb255(255, 0, 0));
    loop = std::make_unique<eng::PlatformLoop>(*engine, *window, translator);
  }
  // The loop goes first because it holds references to the engine and the window.
  void TearDown() override {
    loop.reset();
    engine.reset();
    window.reset();
  }

  // Declared before the services, whose initialiser reads its path. Destruction runs the other
  // way, so the services are gone before the folder is removed.
  eng::TempDir pictures;
  eng::SdlServices services{{"device", "none", "", "", pictures.path(), "Test"}};
  eng::EventTranslator translator{100, 200, false};
  std::unique_ptr<eng::PlatformWindow> window;
  std::unique_ptr<eng::Engine> engine;
  std::shared_ptr<eng::RectShape> square;
  std::unique_ptr<eng::PlatformLoop> loop;
};

TEST_F(RealWindow, DrawsTheTreeInsideBlackBars) {
  const eng::Viewport& v = loop->viewport();
  ASSERT_EQ(v.pixelWidth, 300);
  ASSERT_EQ(v.pixelHeight, 200);
  // The height limits the scale: 200 / 200 is 1, while 300 / 100 would be 3. The 200 columns left
  // over are split into two bars, which gives the offset of 100.
  EXPECT_FLOAT_EQ(v.scale, 1);
  EXPECT_FLOAT_EQ(v.offsetX, 100);

  window->drawFrame(*engine, v);
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_EQ(SDL_RenderReadPixels(window->renderer(), nullptr, SDL_PIXELFORMAT_RGB24, frame->pixels,
                                 frame->pitch),
            0)
      << SDL_GetError();
  struct Probe {
    int x, y;
    Rgb expected;
    const char* where;
  };
  const Rgb white{255, 255, 255};
  // Content x becomes window x by adding the 100-pixel bar, so the square's centre at 30 is probed
  // at 130. The content spans window x 100 to 200, and the probes at 98 and 201 lie just outside
  // it. Probes near an edge stay a pixel or more away from it, so rounding at the edge cannot
  // decide the result.
  const Probe probes[] = {
      {100 + 30, 40, {255, 0, 0}, "square centre"},
      {100 + 21, 31, {255, 0, 0}, "square near its top-left corner"},
      {100 + 38, 48, {255, 0, 0}, "square near its bottom-right corner"},
      {100 + 18, 40, white, "left of the square"},
      {100 + 30, 52, white, "below the square"},
      {100 + 1, 198, white, "content's bottom-left corner"},
      {100 + 98, 1, white, "content's top-right corner"},
      {50, 100, {0, 0, 0}, "left bar"},
      {98, 100, {0, 0, 0}, "left bar at the content's edge"},
      {201, 100, {0, 0, 0}, "right bar at the content's edge"},
      {250, 10, {0, 0, 0}, "right bar"},
  };
  for (const Probe& p : probes) EXPECT_EQ(pixelOf(frame, p.x, p.y), p.expected) << p.where;
  SDL_FreeSurface(frame);
}

TEST_F(RealWindow, LoopDeliversMouseInContentUnitsAndUnhandledBackEndsIt) {
  std::vector<std::string> seen;
  square->addTouchListener([&seen](eng::TouchEvent& e) {
    // Indexed by the phase's numeric value, so the order of these names must match the order of
    // TouchPhase.
    const char* phases[] = {"began", "moved", "ended", "cancelled"};
    seen.push_back(std::string(phases[static_cast<int>(e.phase)]) + "@" +
                   std::to_string(std::lround(e.pos.x)) + "," +
                   std::to_string(std::lround(e.pos.y)));
    return true;
  });
  // Pumping first brings pending system events into the queue, where the flush can remove them.
  // Otherwise they could reach the loop along with the three events pushed below.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
  // Takes a copy because SDL_PushEvent wants a pointer to a modifiable event. A failed assertion
  // leaves only this lambda, not the test.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  // Window x 125 less the bar of 100 is content x 25, which together with y 35 lies inside the
  // square.
  down.button.x = 100 + 25;
  down.button.y = 35;
  push(down);
  // Copied from the press so that the button stays the same; only the type and the position
  // change.
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.x = 100 + 35;
  up.button.y = 45;
  push(up);
  SDL_Event escape{};
  escape.type = SDL_KEYUP;
  escape.key.keysym.sym = SDLK_ESCAPE;
  // The last event queued is the one that lets run() return, so both mouse events are handled
  // before it.
  push(escape);
  loop->run();  // returns on the back key: nothing handles it
  EXPECT_EQ(seen, (std::vector<std::string>{"began@25,35", "ended@35,45"}));
}

TEST_F(RealWindow, CaptureSavesTheContentAtFullResolution) {
  std::optional<fs::path> file = services.captureScreen();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->parent_path(), pictures.path());
  // rfind with position 0 tests for a prefix: the name begins with the capture prefix and a space.
  EXPECT_EQ(file->filename().string().rfind("Test ", 0), 0u) << *file;
  services.finishCaptures();  // the PNG is written beside the UI thread
  SDL_Surface* shot = IMG_Load(file->c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 100);  // the content only, not the bars
  EXPECT_EQ(shot->h, 200);
  // The bars are cut away, so content coordinates apply directly, without the offset of 100 used
  // on the window's own pixels.
  EXPECT_EQ(pixelOf(shot, 30, 40), (Rgb{255, 0, 0}));
  SDL_FreeSurface(shot);
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(PENNYRISE_HAS_XLIB)
// What the X server shows of the window, pixel by pixel, as RGB.
std::vector<Rgb> windowPixels(SDL_Window* window, int w, int h) {
  SDL_SysWMinfo info;
  // SDL requires the caller to fill in the version before the query, and the query fails without
  // it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
  // Asks the X server, not the renderer, so pixels that were drawn but never presented show up as
  // differences. The rectangle must lie inside the window, or the server reports an error.
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0,
                            static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<Rgb> out;
  out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // The shifts fit masks of eight bits at positions 16, 8 and 0: 0x148C3C gives 20, 140, 60.
      out.push_back({static_cast<int>((p & image->red_mask) >> 16),
                     static_cast<int>((p & image->green_mask) >> 8),
                     static_cast<int>(p & image->blue_mask)});
    }
  }
  // Frees the pixel data along with the image; the display belongs to SDL and stays open.
  XDestroyImage(image);
  return out;
}

// Frames that redraw only what changed present only that: what the window system shows is
// still, pixel for pixel, the whole frame the renderer holds.
void expectTheWindowShowsEveryFrameWhole(eng::PlatformWindow& window, eng::Engine& engine,
                                         const eng::Viewport& v, eng::RectShape& square) {
  int partial = 0;
  for (int i = 0; i < 12; ++i) {
    // The square jumps about but stays inside the content: x runs 30, 37 and so on up to 79 at i =
    // 7, then wraps to 36, and y climbs from 40 to 139. Each move has to repaint the old place as
    // well as the new one.
    square.x = static_cast<float>(30 + (i * 7) % 50);
    square.y = static_cast<float>(40 + i * 9);
    // Stays in force for the later frames, so they blend with the background; a leftover of an
    // earlier frame would show through.
    if (i == 6) square.alpha = 0.5f;
    window.drawFrame(engine, v);
    if (engine.lastRedrawnParts() != nullptr) ++partial;
    window.present(engine);
  }
  window.drawFrame(engine, v);  // nothing changed: nothing redrawn, nothing presented
  window.present(engine);
  // At least 9 of the 12 must be partial, which leaves room for a few whole frames, such as the
  // first.
  EXPECT_GT(partial, 8) << "most of these frames redraw a part";
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_EQ(SDL_RenderReadPixels(window.renderer(), nullptr, SDL_PIXELFORMAT_RGB24, frame->pixels,
                                 frame->pitch),
            0)
      << SDL_GetError();
  const std::vector<Rgb> shown = windowPixels(window.window(), 300, 200);
  // Also catches the empty result of a failed read, which the indexing below would overrun.
  ASSERT_EQ(shown.size(), 300u * 200u);
  int differing = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (shown[static_cast<size_t>(y) * 300 + static_cast<size_t>(x)] != pixelOf(frame, x, y)) {
        // Reports only the first differing position; the total is checked after the loop.
        if (differing++ == 0) ADD_FAILURE() << "first differing pixel at " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  SDL_FreeSurface(frame);
}

TEST_F(RealWindow, TheWindowShowsEveryFrameWholeThoughOnlyChangesArePresented) {
  // The result depends on which renderer SDL picked, so with another one the test is skipped, not
  // failed.
  if (window->rendererName() != "software") GTEST_SKIP() << "the software renderer's case";
  expectTheWindowShowsEveryFrameWhole(*window, *engine, loop->viewport(), *square);
}

// OpenGL forced onto Mesa's CPU rasteriser under Xvfb: the frame is kept in a texture, and only
// the parts that changed are copied onto the back buffer and from there onto the window.
class RealOpenGlWindow : public RealWindow {
 protected:
  void SetUp() override {
    // Must come before the base SetUp, because SDL reads the hint when the renderer is created.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    RealWindow::SetUp();
  }
  void TearDown() override {
    RealWindow::TearDown();
    // The hint is global to the process, so it is reset to keep later tests on their usual
    // renderer.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }
};

TEST_F(RealOpenGlWindow, TheWindowShowsEveryFrameWholeThoughOnlyChangesArePresented) {
  // The hint is only a preference, so the name of the renderer actually in use decides.
  if (window->rendererName() != "opengl") GTEST_SKIP() << "no OpenGL here";
  expectTheWindowShowsEveryFrameWhole(*window, *engine, loop->viewport(), *square);
  // Lost pixels (the window exposed) are redrawn and shown whole.
  engine->requestWholeRedraw();
  square->x = 70;
  expectTheWindowShowsEveryFrameWhole(*window, *engine, loop->viewport(), *square);
}
#endif

TEST(Launcher, StartsShowsAFrameAndKeepsToItsFolders) {
  eng::TempDir root;
  // Both variables point into the temporary folder, so the child's default folders stay out of the
  // real home.
  std::map<std::string, std::string> env{{"HOME", (root.path() / "home").string()},
                                         {"XDG_DATA_HOME", (root.path() / "data").string()}};
  fs::path docs = root.path() / "docs";
  spawn::Result given =
      spawn::run(PENNYRISE_BINARY, {"--documents", docs.string(), "--size", "320x480"}, env,
                 "first frame after");
  EXPECT_TRUE(given.sawText) << given.err;
  // The child is asked to end with SIGTERM once the text appears. A code of 0 means it exited
  // normally; death by the signal would leave -1.
  EXPECT_EQ(given.exitCode, 0) << given.err;
  EXPECT_TRUE(fs::is_directory(docs));
  // Has to be checked before the second launch, which creates this very folder.
  EXPECT_FALSE(fs::exists(root.path() / "data" / "pennyrise"))
      << "--documents replaces the data folder";

  spawn::Result phone = spawn::run(PENNYRISE_BINARY, {"--phone"}, env, "first frame after");
  EXPECT_TRUE(phone.sawText) << phone.err;
  EXPECT_EQ(phone.exitCode, 0) << phone.err;
  EXPECT_TRUE(fs::is_directory(root.path() / "data" / "pennyrise"));
}

}  // namespace
