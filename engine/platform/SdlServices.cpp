#include "engine/platform/SdlServices.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/StampedFileName.h"
#include "engine/platform/FileDownload.h"
#include "engine/platform/SystemOpener.h"

namespace fs = std::filesystem;

namespace eng {

bool isOpenableURL(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme;
  for (char c : url.substr(0, colon))
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // A host must follow "//": "http:foo" or "http:///x" open nothing useful.
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  }
  if (scheme == "mailto") return !rest.empty();
  return false;
}

fs::path captureFileName(const fs::path& dir, const std::string& prefix,
                         std::chrono::system_clock::time_point when,
                         const std::set<fs::path>& reserved) {
  static constexpr StampedNameForm kCaptureName{" ", "%Y-%m-%d %H.%M.%S", " (", ")"};
  return dir / stampedFileName(dir, prefix, ".png", when, kCaptureName, reserved);
}

bool savePNGAtomically(SDL_Surface* surface, const fs::path& file) {
  if (surface == nullptr) return false;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return replaceFileAtomically(
      file, [surface](const fs::path& temp) { return IMG_SavePNG(surface, temp.c_str()) == 0; });
}

SdlServices::SdlServices(SdlServicesSettings settings) : settings_(std::move(settings)) {}

SdlServices::~SdlServices() { finishCaptures(); }

std::string SdlServices::platformName() const { return SDL_GetPlatform(); }

void SdlServices::openURL(const std::string& url) {
  if (!isOpenableURL(url)) {
    logLine("openURL: refused '" + url + "': only http, https and mailto addresses are opened");
    return;
  }
  // SDL starts the desktop's opener directly with the address as one argument; no shell. Its
  // child process cannot report a missing opener, so that is checked here.
  if (!systemOpenerAvailable()) {
    logLine("openURL: no " + std::string(systemOpenerName()) +
            " on the PATH to open the address; open it yourself: " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    logLine("openURL: could not open '" + url + "': " + SDL_GetError());
  }
}

void SdlServices::showAlert(const AlertRequest& alert) {
  if (alertPresenter()) {
    alertPresenter()(alert);
    return;
  }
  std::vector<std::string> labels = alert.buttons;
  if (labels.empty()) labels.emplace_back("OK");
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < labels.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == labels.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, static_cast<int>(i), labels[i].c_str()});
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = window_;
  box.title = alert.title.c_str();
  box.message = alert.message.c_str();
  box.numbuttons = static_cast<int>(buttons.size());
  box.buttons = buttons.data();
  // No engine draws alerts yet (nothing runs that a modal box could hold up).
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    logLine("alert: " + alert.title + ": " + alert.message + " (" + SDL_GetError() + ")");
  }
}

void SdlServices::requestQuit() {
  quitRequested_ = true;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);  // wakes a loop that is waiting for input
}

std::optional<fs::path> SdlServices::captureScreen() {
  if (!grabber_) return std::nullopt;
  SDL_Surface* frame = grabber_();
  if (frame == nullptr) {
    logLine(std::string("captureScreen: could not read the screen: ") + SDL_GetError());
    return std::nullopt;
  }
  std::lock_guard<std::mutex> lock(captureMutex_);
  // Reap the writers that are done, so the list stays short.
  std::erase_if(captures_, [](std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  fs::path file = captureFileName(settings_.pictures, settings_.capturePrefix,
                                  std::chrono::system_clock::now(), writing_);
  auto write = [frame, file] {
    const bool saved = savePNGAtomically(frame, file);
    SDL_FreeSurface(frame);
    if (!saved) logLine("captureScreen: could not write " + file.string());
  };
  if (!settings_.encodeCapturesBeside) {
    write();
    return file;
  }
  writing_.insert(file);
  // Encoding a full-resolution PNG takes long enough to stall the playback: it runs beside
  // the UI thread, on a surface that thread no longer touches.
  captures_.push_back(std::async(std::launch::async, [this, write, file] {
    write();
    {
      std::lock_guard<std::mutex> done(captureMutex_);
      writing_.erase(file);
    }
    SDL_TLSCleanup();  // SDL keeps error texts per thread; this thread is not one of SDL's
  }));
  return file;
}

bool SdlServices::saveWindowPicture(const fs::path& file) {
  if (!grabber_) return false;
  SDL_Surface* frame = grabber_();
  if (frame == nullptr) {
    logLine(std::string("saveWindowPicture: could not read the window: ") + SDL_GetError());
    return false;
  }
  const bool saved = savePNGAtomically(frame, file);
  SDL_FreeSurface(frame);
  return saved;
}

void SdlServices::finishCaptures() {
  std::vector<std::future<void>> pending;
  {
    std::lock_guard<std::mutex> lock(captureMutex_);
    pending.swap(captures_);
  }
  for (auto& f : pending) f.wait();
}

bool SdlServices::offerDownload(const fs::path& file, const std::string& mediaType) {
  return offerFileDownload(file, mediaType);
}

void SdlServices::attachWindow(SDL_Window* window, FrameGrabber grabber) {
  window_ = window;
  grabber_ = std::move(grabber);
}

}  // namespace eng
