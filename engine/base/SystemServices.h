#pragma once
// What the app asks of the platform beyond drawing and input. The SDL platform implements it
// for a real window; RecordingServices records every request for headless runs and tests.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AlertRequest {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

// The app's entry in the stores: the platform's store opens its own page by the identifier,
// a desktop or browser build opens the web store address (http or https only).
struct StorePage {
  std::string appId;
  std::string webStoreURL;
};

using AlertPresenter = std::function<void(const AlertRequest&)>;

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  virtual std::string platformName() const = 0;
  virtual std::string environment() const = 0;  // "device" or "simulator"
  virtual std::string targetStore() const = 0;  // "none" outside the app stores

  // Opens a web or mail address in the system's handler. Never passes it through a shell.
  virtual void openURL(const std::string& url) = 0;
  // Opens the app's page in the platform's store; where there is no store app (a desktop),
  // the web store address, through openURL and its checks.
  virtual void openStorePage(const StorePage& page) { openURL(page.webStoreURL); }
  // Shows an alert; never blocks the event loop: the app goes on drawing and its timers go on
  // running while it shows. Where the platform's own alert would block, it is drawn by the
  // presenter the engine installs.
  virtual void showAlert(const AlertRequest& alert) = 0;
  void setAlertPresenter(AlertPresenter presenter) { alertPresenter_ = std::move(presenter); }
  virtual void requestQuit() = 0;
  virtual void hideStatusBar() = 0;
  // Saves the whole screen at full resolution as a PNG in the user's pictures folder and
  // returns the file written; nothing where there is no screen or the write failed.
  virtual std::optional<std::filesystem::path> captureScreen() { return std::nullopt; }
  // Hands a file the app has written to the user as a download (mediaType such as "text/csv"),
  // where the user cannot reach the documents folder otherwise (a browser page). True when
  // the download was offered; false where the file simply stays where it was written.
  virtual bool offerDownload(const std::filesystem::path& /*file*/,
                             const std::string& /*mediaType*/) {
    return false;
  }
  // Writes what the window shows (its content, at the window's pixels) as a PNG at `file`,
  // replacing it atomically; false where there is no window or the write failed.
  virtual bool saveWindowPicture(const std::filesystem::path& file) {
    (void)file;
    return false;
  }

  // Folder for the user's files (read and write) and the read-only shipped resources.
  virtual std::filesystem::path documentsDir() const = 0;
  virtual std::filesystem::path resourceDir() const = 0;

 protected:
  const AlertPresenter& alertPresenter() const { return alertPresenter_; }

 private:
  AlertPresenter alertPresenter_;
};

// Records requests instead of acting on them.
class RecordingServices : public SystemServices {
 public:
  RecordingServices(std::filesystem::path documents, std::filesystem::path resources)
      : documents_(std::move(documents)), resources_(std::move(resources)) {}

  std::string platformName() const override { return platform; }
  std::string environment() const override { return env; }
  std::string targetStore() const override { return store; }
  void openURL(const std::string& url) override { openedURLs.push_back(url); }
  void openStorePage(const StorePage& page) override { storePages.push_back(page); }
  void showAlert(const AlertRequest& alert) override { alerts.push_back(alert); }
  void requestQuit() override { quitRequested = true; }
  void hideStatusBar() override { statusBarHidden = true; }
  std::optional<std::filesystem::path> captureScreen() override {
    ++screenCaptures;
    return capturedFile;
  }
  bool saveWindowPicture(const std::filesystem::path& file) override {
    ++windowPictures;
    return windowPictureWriter && windowPictureWriter(file);
  }
  bool offerDownload(const std::filesystem::path& file, const std::string& mediaType) override {
    downloads.push_back({file, mediaType});
    return offersDownloads;
  }
  std::filesystem::path documentsDir() const override { return documents_; }
  std::filesystem::path resourceDir() const override { return resources_; }

  // What the platform reports; a test may change them before starting the app.
  std::string platform = "headless";
  std::string env = "device";
  std::string store = "none";
  bool offersDownloads = false;  // as a browser page does

  std::vector<std::string> openedURLs;
  std::vector<StorePage> storePages;
  std::vector<AlertRequest> alerts;
  bool quitRequested = false;
  bool statusBarHidden = false;
  int screenCaptures = 0;
  struct download {
    std::filesystem::path file;
    std::string mediaType;
  };
  std::vector<download> downloads;
  int windowPictures = 0;
  // What a capture reports as written (nothing: the capture failed).
  std::optional<std::filesystem::path> capturedFile;
  // Writes the window's picture; the headless harness renders its stage.
  std::function<bool(const std::filesystem::path&)> windowPictureWriter;

 private:
  std::filesystem::path documents_;
  std::filesystem::path resources_;
};

}  // namespace eng
