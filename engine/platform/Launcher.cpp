#include "engine/platform/Launcher.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/DisplayCheck.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/Folders.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/PlatformLoop.h"
#include "engine/platform/PlatformWindow.h"
#include "engine/platform/SdlServices.h"
#include "engine/platform/WindowIcon.h"
#include "engine/render/ImagePrefetch.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// SDL's video (and with it events) for the launcher's whole run. Only video: a joystick or
// sensor subsystem would make SDL poll instead of sleeping while the app waits for input.
class VideoSubsystem {
 public:
  VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  ~VideoSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

fs::path binaryDir(const char* argv0) {
  if (char* base = SDL_GetBasePath()) {
    fs::path dir(base);
    SDL_free(base);
    return dir;
  }
  std::error_code ec;
  fs::path self = fs::canonical(argv0 != nullptr ? argv0 : ".", ec);
  return ec ? fs::current_path(ec) : self.parent_path();
}

}  // namespace

int runLauncher(int argc, char** argv, const AppIdentity& identity, const AppEntry& entry) {
  auto started = std::chrono::steady_clock::now();
  std::string program =
      argc > 0 && argv[0] != nullptr ? fs::path(argv[0]).filename().string() : identity.folder;
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  EnvLookup env = processEnvironment();
  ParsedOptions parsed = parseLaunchOptions(args);
  auto usage = [&]() {
    return launchUsage(program, identity.folder,
                       findDocumentsDir(env, identity.folder, std::nullopt), identity.usage);
  };
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), parsed.error.c_str(), usage().c_str());
    return 2;
  }
  const LaunchOptions& opts = parsed.options;
  if (opts.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }

  // Without a display SDL falls back to a driver that draws nowhere; an app nobody can see
  // is refused, unless the environment chose that driver on purpose (tests do).
  auto noDisplay = [&]() {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), kNoDisplayMessage);
    return 2;
  };
  if (!environmentOffersDisplay(env)) return noDisplay();
  const fs::path resources =
      findResourceDir(binaryDir(argc > 0 ? argv[0] : nullptr), identity.folder);
  std::shared_ptr<ImagePrefetch> prefetch;
  if (identity.firstImages) {
    std::vector<fs::path> files;
    for (const std::string& file : identity.firstImages(opts.contentWidth, opts.contentHeight))
      files.push_back(resources / file);
    prefetch = std::make_shared<ImagePrefetch>(std::move(files));
  }
  VideoSubsystem video;
  if (!video.ok()) {
    if (!environmentChoosesVideoDriver(env)) return noDisplay();
    std::fprintf(stderr, "%s: could not start SDL video: %s\n", program.c_str(), SDL_GetError());
    return 1;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!environmentChoosesVideoDriver(env) &&
      isInvisibleVideoDriver(driver != nullptr ? driver : "")) {
    return noDisplay();
  }
  SdlServicesSettings settings;
  settings.environment = opts.phone ? "simulator" : "device";
  settings.targetStore = "none";
  settings.documents = findDocumentsDir(env, identity.folder, opts.documents);
  settings.resources = resources;
  settings.pictures = findPicturesDir(env);
  settings.capturePrefix = identity.title;
  std::error_code ec;
  fs::create_directories(settings.documents, ec);
  if (ec) {
    // The app treats failed writes as ignored; it still runs, only nothing is kept.
    logLine("documents folder " + settings.documents.string() +
            " could not be created: " + ec.message());
  }

  PlatformWindow window({identity.title, opts.contentWidth, opts.contentHeight});
  if (!window.ok()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), window.error().c_str());
    return 1;
  }
  SdlServices services(settings);
  {
    Engine engine({opts.contentWidth, opts.contentHeight, &services});
    engine.usePrefetchedImages(prefetch);
    EventTranslator translator(opts.contentWidth, opts.contentHeight, opts.phone);
    PlatformLoop loop(engine, window, translator);
    services.attachWindow(window.window(),
                          [&]() { return window.grabContent(engine, loop.viewport()); });
    if (entry) entry(engine);
    bool first = true;
    loop.run([&]() {
      if (!first) return;
      first = false;
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
      int ww = 0;
      int wh = 0;
      int pw = 0;
      int ph = 0;
      window.size(ww, wh, pw, ph);
      char line[256];
      std::snprintf(line, sizeof line,
                    "%s: first frame after %.0f ms (%s renderer, %dx%d window, %dx%d pixels)",
                    program.c_str(), ms, window.rendererName().c_str(), ww, wh, pw, ph);
      logLine(line);
      // The icon's artwork takes a while to decode and to hand to the window system; nobody
      // sees a window's icon in its first frame, so it comes just after.
      if (!identity.icon.empty())
        setWindowIconFromFile(window.window(), settings.resources / identity.icon);
    });
    services.attachWindow(nullptr, {});
  }
  return 0;
}

}  // namespace eng
