#pragma once
// System services of a desktop SDL window: addresses through SDL_OpenURL, the store page as the
// web store address, alerts drawn in the window by the engine's presenter (SDL_ShowMessageBox,
// which blocks, only before an engine is there), quit through SDL's event queue, screen
// capture into the pictures folder: the frame is read on the UI thread, the PNG is encoded
// and written beside it on a thread of its own (in the call where there are no threads).
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/SystemServices.h"

namespace eng {

// True for the addresses the app may hand to the system: http, https and mailto, with no
// control characters or spaces that a handler could split into more than one argument.
bool isOpenableURL(std::string_view url);

// "<prefix> 2024-05-01 14.03.22.png" in local time; " (2)", " (3)", ... before ".png" when a
// file of that name already lies in dir, so a capture never replaces an earlier one.
// Names in reserved (captures still being written) count as taken.
std::filesystem::path captureFileName(const std::filesystem::path& dir, const std::string& prefix,
                                      std::chrono::system_clock::time_point when,
                                      const std::set<std::filesystem::path>& reserved = {});

// Writes the surface as a PNG beside the target, flushes it and renames it into place (see
// replaceFileAtomically). Creates the folder. Safe to call from any thread.
bool savePNGAtomically(SDL_Surface* surface, const std::filesystem::path& file);

// Whether this build can run work beside the UI thread (a browser build without threads
// cannot: std::async would abort there).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kPlatformHasThreads = false;
#else
inline constexpr bool kPlatformHasThreads = true;
#endif

struct SdlServicesSettings {
  std::string environment = "device";  // "simulator" in the phone build
  std::string targetStore = "none";
  std::filesystem::path documents;
  std::filesystem::path resources;
  std::filesystem::path pictures;
  std::string capturePrefix = "Capture";  // the capture file's name starts with this
  // Encode a capture's PNG on a thread of its own; otherwise in the call, before it returns.
  bool encodeCapturesBeside = kPlatformHasThreads;
};

class SdlServices : public SystemServices {
 public:
  // Draws the current screen and reads it back; the caller frees the surface.
  using FrameGrabber = std::function<SDL_Surface*()>;

  explicit SdlServices(SdlServicesSettings settings);
  ~SdlServices() override;  // waits for the captures still being written
  SdlServices(const SdlServices&) = delete;
  SdlServices& operator=(const SdlServices&) = delete;

  std::string platformName() const override;
  std::string environment() const override { return settings_.environment; }
  std::string targetStore() const override { return settings_.targetStore; }
  void openURL(const std::string& url) override;
  void showAlert(const AlertRequest& alert) override;
  void requestQuit() override;
  void hideStatusBar() override {}  // a desktop window has no status bar
  // Reads the frame now and returns the file it will be written to; the writing runs beside
  // the UI thread, and a failure is logged there.
  std::optional<std::filesystem::path> captureScreen() override;
  // On the UI thread, so that the file is whole when this returns.
  bool saveWindowPicture(const std::filesystem::path& file) override;
  void finishCaptures();  // waits until every capture is on disk (or has failed)
  bool offerDownload(const std::filesystem::path& file, const std::string& mediaType) override;
  std::filesystem::path documentsDir() const override { return settings_.documents; }
  std::filesystem::path resourceDir() const override { return settings_.resources; }

  // The window the alerts belong to and the source of captured frames; set by the platform.
  void attachWindow(SDL_Window* window, FrameGrabber grabber);
  bool quitRequested() const { return quitRequested_; }

 private:
  SdlServicesSettings settings_;
  SDL_Window* window_ = nullptr;
  FrameGrabber grabber_;
  bool quitRequested_ = false;
  std::mutex captureMutex_;
  std::set<std::filesystem::path> writing_;  // files of captures still being written
  std::vector<std::future<void>> captures_;
};

}  // namespace eng
