#pragma once
// System services of a desktop SDL window: addresses through SDL_OpenURL, native alerts through
// SDL_ShowMessageBox, quit through SDL's event queue, screen capture into the pictures folder.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/SystemServices.h"

namespace eng {

// True for the addresses the app may hand to the system: http, https and mailto, with no
// control characters or spaces that a handler could split into more than one argument.
bool isOpenableURL(std::string_view url);

// "<prefix> 2024-05-01 14.03.22.png" in local time; " (2)", " (3)", ... before ".png" when a
// file of that name already lies in dir, so a capture never replaces an earlier one.
std::filesystem::path captureFileName(const std::filesystem::path& dir, const std::string& prefix,
                                      std::chrono::system_clock::time_point when);

// Writes the surface as a PNG beside the target and renames it into place. Creates the folder.
bool savePNGAtomically(SDL_Surface* surface, const std::filesystem::path& file);

struct SdlServicesSettings {
  std::string environment = "device";  // "simulator" in the phone build
  std::string targetStore = "none";
  std::filesystem::path documents;
  std::filesystem::path resources;
  std::filesystem::path pictures;
  std::string capturePrefix = "Capture";  // the capture file's name starts with this
};

class SdlServices : public SystemServices {
 public:
  // Draws the current screen and reads it back; the caller frees the surface.
  using FrameGrabber = std::function<SDL_Surface*()>;

  explicit SdlServices(SdlServicesSettings settings);

  std::string platformName() const override;
  std::string environment() const override { return settings_.environment; }
  std::string targetStore() const override { return settings_.targetStore; }
  void openURL(const std::string& url) override;
  void showAlert(const AlertRequest& alert) override;
  void requestQuit() override;
  void hideStatusBar() override {}  // a desktop window has no status bar
  std::optional<std::filesystem::path> captureScreen() override;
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
};

}  // namespace eng
