#include "engine/platform/Launcher.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/base/EscapedText.h"
#include "engine/base/HeldFlushes.h"
#include "engine/base/Log.h"
#include "engine/base/StandardStreams.h"
#include "engine/platform/DisplayCheck.h"
#include "engine/platform/DisplayOpening.h"
#include "engine/platform/EventTranslator.h"
#include "engine/platform/Folders.h"
#include "engine/platform/HugePageBlocks.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/MemoryReturn.h"
#include "engine/platform/PlatformLoop.h"
#include "engine/platform/PlatformWindow.h"
#include "engine/platform/SdlServices.h"
#include "engine/platform/VideoStartEnvironment.h"
#include "engine/platform/WindowIcon.h"
#include "engine/render/ImagePrefetch.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// SDL's video (and with it events) for the launcher's whole run. Only video: a joystick or
// sensor subsystem would make SDL poll instead of sleeping while the app waits for input.
class VideoSubsystem {
 public:
  VideoSubsystem() = default;
  ~VideoSubsystem() { stop(); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool start() {
    if (!ok_) ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return ok_;
  }
  void stop() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ok_ = false;
  }

 private:
  bool ok_ = false;
};

// How long a display that refuses or is busy is tried again, and how often.
constexpr std::chrono::milliseconds kDisplayPatience{2000};
constexpr std::chrono::milliseconds kDisplayRetryInterval{100};

std::string programName(int argc, char** argv, const AppIdentity& identity) {
  return escapedForDisplay(argc > 0 && argv[0] != nullptr ? fs::path(argv[0]).filename().string()
                                                          : identity.folder);
}

std::string usageText(const std::string& program, const AppIdentity& identity,
                      const EnvLookup& env) {
  return launchUsage(program, identity.folder, findDocumentsDir(env, identity.folder, std::nullopt),
                     identity.usage);
}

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

int reportLaunchError(int argc, char** argv, const AppIdentity& identity,
                      const std::string& error) {
  const std::string program = programName(argc, argv, identity);
  std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), error.c_str(),
               usageText(program, identity, processEnvironment()).c_str());
  return 2;
}

int runLauncher(int argc, char** argv, const AppIdentity& identity, const AppEntry& entry) {
  auto started = std::chrono::steady_clock::now();
  const std::string program = programName(argc, argv, identity);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  EnvLookup env = processEnvironment();
  ParsedOptions parsed = parseLaunchOptions(args);
  if (!parsed.error.empty()) return reportLaunchError(argc, argv, identity, parsed.error);
  const LaunchOptions& opts = parsed.options;
  if (opts.help) {
    std::fputs(usageText(program, identity, env).c_str(), stdout);
    return flushStandardOutput(program) ? 0 : 1;
  }
  // From here on files are opened; none may take the place of a closed standard output.
  fillClosedStandardDescriptors({STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO});
  returnLargeBlocksPromptly();
  backLargeSdlBlocksWithHugePages();

  // Without a display SDL falls back to a driver that draws nowhere; an app nobody can see
  // is refused, unless the environment chose that driver on purpose (tests do).
  if (!environmentOffersDisplay(env)) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), kNoDisplayMessage);
    return 2;
  }
  VideoSubsystem video;
  // SDL's video starts before any other thread of the app's: the environment it sees is changed
  // for the start and put back after it (VideoStartEnvironment.h), which is safe only while no
  // other thread reads the environment.
  std::optional<ScopedEnvironment> videoStartEnvironment(std::in_place, videoStartSettings(env));
  if (environmentChoosesVideoDriver(env)) {
    if (!video.start()) {
      std::fprintf(stderr, "%s: could not start SDL video: %s\n", program.c_str(), SDL_GetError());
      return 1;
    }
  } else {
    // A display is named: when it cannot be opened, say which and why.
    DisplayOpening opening = openDisplayPatiently(
        [&video](std::string& why) {
          if (!video.start()) {
            why = SDL_GetError();
            return false;
          }
          const char* driver = SDL_GetCurrentVideoDriver();
          if (!isInvisibleVideoDriver(driver != nullptr ? driver : "")) return true;
          video.stop();
          why = "SDL found no video driver that shows a window";
          return false;
        },
        [&env] { return probeNamedDisplay(env); }, kDisplayPatience, kDisplayRetryInterval,
        [](std::chrono::milliseconds ms) { SDL_Delay(static_cast<Uint32>(ms.count())); });
    if (!opening.opened) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", program.c_str(), namedDisplay(env).c_str(),
                   escapedForDisplay(opening.reason).c_str());
      return 2;
    }
  }
  videoStartEnvironment.reset();
  const fs::path resources =
      findResourceDir(binaryDir(argc > 0 ? argv[0] : nullptr), identity.folder);
  // The first pictures are decoded on a thread of their own while the window opens and the app
  // builds its first screen.
  std::shared_ptr<ImagePrefetch> prefetch;
  if (identity.firstImages) {
    std::vector<fs::path> files;
    for (const std::string& file : identity.firstImages(opts.contentWidth, opts.contentHeight))
      files.push_back(resources / file);
    prefetch = std::make_shared<ImagePrefetch>(std::move(files));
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
    logLine("documents folder " + escapedForDisplay(settings.documents.string()) +
            " could not be created: " + ec.message());
  }

  // The window opens where it was last closed, and is kept there for the next run.
  const fs::path placeFile = windowPlaceFile(env, identity.folder);
  PlatformWindow window({identity.title, opts.contentWidth, opts.contentHeight},
                        readWindowPlace(placeFile));
  if (!window.ok()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), window.error().c_str());
    return 1;
  }
  if (prefetch) prefetch->rendererChosen(window.software());
  // The files a new user's start creates are flushed to the disk after its first frame, all
  // at once, rather than each before it goes on.
  holdNewFileFlushes();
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
      flushHeldFiles();
    });
    flushHeldFiles();  // an app that ended before its first frame
    services.attachWindow(nullptr, {});
    if (!writeWindowPlace(placeFile, window.place())) {
      logLine("window: could not save " + placeFile.string());
    }
  }
  return 0;
}

}  // namespace eng
