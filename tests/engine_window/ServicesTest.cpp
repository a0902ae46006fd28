// The desktop's system services that reach beyond one call: the store page, alerts that leave
// the loop running, and screen captures written beside the UI thread.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/app/AlertView.h"
#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/display/TextObject.h"
#include "engine/platform/SdlServices.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The real services with the opener replaced by a record.
class OpenRecorder : public eng::SdlServices {
 public:
  using SdlServices::SdlServices;
  // Records the address instead of launching anything, so openStorePage runs its real code up to
  // this virtual call.
  void openURL(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// The recorder shows which of the two page fields is opened: the web address, not the app id. The
// real services then show that the same path applies the address check, since a file: address ends
// in a refusal in the log.
TEST(StorePage, DesktopOpensTheWebStoreAddressThroughTheAddressCheck) {
  OpenRecorder recorder(eng::SdlServicesSettings{});
  recorder.openStorePage({"org.example.app", "https://store.example/app"});
  EXPECT_EQ(recorder.opened, std::vector<std::string>{"https://store.example/app"});

  eng::SdlServices real(eng::SdlServicesSettings{});
  eng::LogCapture log;
  real.openStorePage({"org.example.app", "file:///etc/passwd"});
  EXPECT_TRUE(log.contains("refused 'file:///etc/passwd'"));
}

TEST(Alert, ShowsInTheWindowWhileTimersAndDrawingGoOn) {
  eng::SdlServices services(eng::SdlServicesSettings{});
  // The engine keeps a pointer to the services, so they are declared first and destroyed last.
  eng::Engine engine({400, 800, &services});
  std::vector<double> ticks;
  // Each timer fires once, so the function arms the next one itself. It captures itself by
  // reference and must therefore outlive every advance below. Five steps of 20 give the times 20,
  // 40, 60, 80 and 100.
  std::function<void()> tick = [&] {
    ticks.push_back(engine.now());
    engine.timers().after(20, tick);
  };
  engine.timers().after(20, tick);

  services.showAlert({"Error in salary eqn", "x is not a defined variable", {"OK"}});
  services.showAlert({"Second", "waits its turn", {}});
  ASSERT_TRUE(engine.alerts().showing()) << "the call returned at once, with the alert up";
  for (int i = 0; i < 5; ++i) engine.advance(20);
  EXPECT_EQ(ticks, (std::vector<double>{20, 40, 60, 80, 100})) << "timers ran, in order";
  EXPECT_TRUE(engine.needsRedraw());

  // A touch on the backdrop goes nowhere; the button closes it and the next one follows.
  auto findNamed = [&](const std::string& name) -> eng::DisplayObject* {
    // The cast relies on the name: a stage child called "alert" has to be a group. The pointer
    // returned belongs to the display tree, so it is looked up again after an alert closes rather
    // than kept.
    for (const auto& top : engine.stage().children()) {
      if (top->name != "alert") continue;
      for (const auto& c : static_cast<eng::Group&>(*top).children()) {
        if (c->name == name) return c.get();
      }
    }
    return nullptr;
  };
  int beneath = 0;
  // Counts the touch and reports it as handled in one expression. A count still at zero after the
  // tap at 10,10 proves that the alert kept both phases from this listener.
  engine.input().addTouchListener([&](eng::TouchEvent&) { return ++beneath > 0; });
  engine.touch(0, eng::TouchPhase::Began, {10, 10});
  engine.touch(0, eng::TouchPhase::Ended, {10, 10});
  EXPECT_EQ(beneath, 0);
  eng::DisplayObject* ok = findNamed("alert.button1");
  ASSERT_NE(ok, nullptr);
  const eng::Point at = ok->contentBounds().centre();
  engine.touch(0, eng::TouchPhase::Began, at);
  engine.touch(0, eng::TouchPhase::Ended, at);
  // Still showing, because the second alert took the place of the first; its title below tells the
  // two apart.
  ASSERT_TRUE(engine.alerts().showing());
  const auto* title = dynamic_cast<eng::TextObject*>(findNamed("alert.title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Second");
  // The back key (Escape) closes it too, and is the alert's while it shows.
  EXPECT_TRUE(engine.key("back", eng::KeyPhase::Down));
  EXPECT_TRUE(engine.key("back", eng::KeyPhase::Up));
  EXPECT_FALSE(engine.alerts().showing());
  // With no alert left, nothing handles the key, so the same call that returned true above now
  // returns false.
  EXPECT_FALSE(engine.key("back", eng::KeyPhase::Up));
}

// Makes a fresh 64 by 48 surface of one colour, or null when SDL cannot. The capture callbacks
// below hand it on and keep no pointer to it.
SDL_Surface* filledFrame() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 24, SDL_PIXELFORMAT_RGB24);
  if (s != nullptr) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 20, 140, 60));
  return s;
}

// Both ways of encoding: beside the UI thread, and in the call (a build without threads).
class CaptureEncoding : public testing::TestWithParam<bool> {};

TEST_P(CaptureEncoding, FramesAreReadAtOnceAndWrittenWhole) {
  eng::TempDir dir;
  eng::SdlServicesSettings settings;
  settings.pictures = dir.path() / "Pictures";
  settings.capturePrefix = "App";
  settings.encodeCapturesBeside = GetParam();
  std::set<fs::path> files;
  {
    eng::SdlServices services(settings);
    int reads = 0;
    // No window is needed, because the frame comes from the callback; counting its calls shows
    // when the reading happens.
    services.attachWindow(nullptr, [&] {
      ++reads;
      return filledFrame();
    });
    for (int i = 0; i < 3; ++i) {
      auto file = services.captureScreen();
      ASSERT_TRUE(file.has_value());
      // A set drops duplicates, so two captures given the same name would leave fewer than three
      // entries.
      files.insert(*file);
    }
    EXPECT_EQ(reads, 3) << "each frame is read in the call";
    EXPECT_EQ(files.size(), 3u) << "captures in one second never share a name";
    if (!settings.encodeCapturesBeside) {
      for (const fs::path& f : files) EXPECT_TRUE(fs::exists(f)) << "written in the call: " << f;
    }
    // Waits for the pending writes. When encoding runs beside the caller, loading a file before
    // this could find it missing.
    services.finishCaptures();
    for (const fs::path& f : files) {
      SDL_Surface* back = IMG_Load(f.c_str());
      ASSERT_NE(back, nullptr) << f;
      EXPECT_EQ(back->w, 64);
      SDL_FreeSurface(back);
    }
  }
  size_t inFolder = 0;
  for (const auto& entry : fs::directory_iterator(settings.pictures)) {
    EXPECT_EQ(entry.path().extension(), ".png") << "a temporary file was left: " << entry.path();
    ++inFolder;
  }
  EXPECT_EQ(inFolder, 3u);

  // A folder that cannot be made: the capture is logged as failed once it has been tried.
  std::ofstream(dir.path() / "blocked") << "x";
  // "blocked" is a regular file, so no folder can be created beneath it. captureScreen still
  // returns a name, and the failure shows only in the log.
  settings.pictures = dir.path() / "blocked" / "Pictures";
  eng::SdlServices blocked(settings);
  blocked.attachWindow(nullptr, [] { return filledFrame(); });
  eng::LogCapture log;
  ASSERT_TRUE(blocked.captureScreen().has_value());
  blocked.finishCaptures();
  EXPECT_TRUE(log.contains("captureScreen: could not write"));
}

// Bool() supplies false and true, so the suite runs once for each way of encoding.
INSTANTIATE_TEST_SUITE_P(EncodedBesideOrInTheCall, CaptureEncoding, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "BesideTheUiThread" : "InTheCall";
                         });

}  // namespace
