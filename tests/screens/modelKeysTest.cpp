// Keys of the model screen on the whole app: each does what its control does, only while the
// control shows and the controls are active; the help tour's pages answer the arrow keys; and
// Ctrl+E writes the run and the baseline as CSV with a toast.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <regex>

#include "app/core/documentsFiles.h"
#include "app/screens/helpTour.h"
#include "app/screens/mainMenu.h"
#include "app/screens/modelScene.h"
#include "app/screens/runExport.h"
#include "app/workspace/simController.h"
#include "engine/scenes/SceneManager.h"
#include "wholeApp.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::wholeApp;

using testing::kPast;

// Every test starts on the model screen with the first page of the tour open. The controls ignore
// input there, so a test that uses them has to call finishTour first.
class ModelKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<wholeApp>();
    h().tapOn(h().findText("the Model"));
    h().advance(kPast);
    ASSERT_EQ(h().scenes().currentScene(), modelScene::kName);
    ASSERT_EQ(h().scenes().overlayName(), helpTour::pageName(1));
  }
  void finishTour() {
    // Three taps lead from page 1 to page 4, the only page in the full tour where the closing
    // button is expected.
    for (int page = 2; page <= 4; ++page) tap("nextChevron");
    tap("gotIt");
    ASSERT_EQ(h().scenes().overlayName(), "");
  }
  void tap(const std::string& name) {
    // A fatal assertion leaves only this helper, not the test that called it, so a missing control
    // can cause further failures after the first one.
    ASSERT_NE(h().find(name), nullptr) << name;
    h().tapOn(h().find(name));
    h().advance(kPast);
  }
  // A key pressed and released, then time for what it started.
  void press(const std::string& key, eng::KeyModifiers mod = {}, double ms = kPast) {
    // Callers shorten the wait when they want to see something before it passes, such as the
    // toast, or pass 0 to watch a run from its first moment.
    h().pressKey(key, mod);
    h().advance(ms);
  }
  bool shown(const std::shared_ptr<eng::DisplayObject>& o) { return h().isShown(o.get()); }
  std::string timeText() { return sim().timeText->text(); }
  eng::HeadlessApp& h() { return app->app(); }
  simControllerModule& sim() { return *app->ctx().simController; }

  std::unique_ptr<wholeApp> app;
};

TEST_F(ModelKeysTest, EachKeyDoesWhatItsControlDoes) {
  finishTour();
  press("space", {}, 300);
  EXPECT_TRUE(sim().isSimRunning()) << "Space plays";
  EXPECT_TRUE(shown(sim().pauseIcon));
  press("space", {}, 100);
  EXPECT_TRUE(sim().paused) << "Space pauses";
  const std::string pausedAt = timeText();
  press("r", {.ctrl = true});
  EXPECT_TRUE(sim().paused) << "Ctrl+R is no reset";
  press("r");
  EXPECT_EQ(timeText(), "0 yr") << "R resets";
  EXPECT_FALSE(sim().isSimRunning());
  // The run was reset just before, so this second press meets an idle screen.
  press("r");
  EXPECT_FALSE(shown(sim().resetIcon)) << "idle: no reset control, so R does nothing";

  // No time is spent after the key, so that advanceUntil sees the run from its start and the 3000
  // ms limit covers all of it.
  press("space", {}, 0);
  ASSERT_TRUE(h().advanceUntil([&] { return timeText() == "10 yrs"; }, 3000)) << timeText();

  press("g");
  EXPECT_TRUE(sim().graphOpen()) << "G opens the graphs";
  press("g");
  EXPECT_FALSE(sim().graphOpen()) << "and closes them";

  press("p");
  ASSERT_TRUE(sim().sliderPanelOpen) << "P opens the slider panel";
  // Both keys worked a moment ago, so what stops them now is the open panel.
  press("space");
  press("g");
  EXPECT_FALSE(sim().isSimRunning()) << "no play under the panel";
  EXPECT_FALSE(sim().graphOpen()) << "no graphs under the panel";
  // The run's annual raise is 6 by default, so finding 0 after Enter can only come from the
  // slider.
  ASSERT_TRUE(sim().moveSlider("annualRaise", 0));
  press("return");
  EXPECT_FALSE(sim().sliderPanelOpen) << "Enter is the panel's tick";
  // The clock stood at 10 yrs before the panel opened, so Enter has also taken the run back to its
  // start.
  EXPECT_EQ(timeText(), "0 yr");
  EXPECT_EQ(sim().newValues["annualRaise"], 0) << "the tick applies the panel";
}

TEST_F(ModelKeysTest, AHeldKeyActsOnceAndKeysOffTheScreenDoNothing) {
  finishTour();
  // The phases are sent by hand because a normal press includes the release, and a held key is a
  // second Down with no Up in between.
  h().key({.name = "space", .phase = eng::KeyPhase::Down});
  h().advance(100);
  h().key({.name = "space", .phase = eng::KeyPhase::Down});  // the keyboard's repeat
  h().advance(100);
  EXPECT_TRUE(sim().isSimRunning());
  // Space toggles between play and pause, so if the repeat counted, the run would be paused here.
  EXPECT_FALSE(sim().paused) << "a repeat is not a second press";
  h().key({.name = "space", .phase = eng::KeyPhase::Up});

  // The run is still playing when the screen is left, so the next check also needs the way back to
  // the menu to have ended it.
  tap("backIcon");
  ASSERT_EQ(h().scenes().currentScene(), mainMenu::kName);
  press("space");
  EXPECT_FALSE(sim().isSimRunning()) << "the main menu does not play";
  press("e", {.ctrl = true});
  EXPECT_EQ(h().find("exportToast"), nullptr) << "nor export";
}

TEST_F(ModelKeysTest, UnderTheTourOnlyTheArrowKeysActAsTheChevrons) {
  press("space");
  press("p");
  EXPECT_FALSE(sim().isSimRunning()) << "the controls are inactive under the tour";
  EXPECT_FALSE(sim().sliderPanelOpen);
  // Both ends of the tour are tried: left on page 1 and right on page 4 must change nothing,
  // neither wrapping round nor closing the tour.
  press("left");
  EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(1)) << "no back from the first page";
  for (int page = 2; page <= 4; ++page) {
    press("right");
    EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(page));
  }
  press("right");
  EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(4)) << "no forward from the last";
  press("left");
  EXPECT_EQ(h().scenes().overlayName(), helpTour::pageName(3));
}

// getline drops the line ends, and a final newline adds no empty entry, so the size is the number
// of written lines. A file that cannot be opened gives an empty list.
std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The documents folder also holds other files of the app, hence the filter on the extension.
// Directory order is unspecified, so the paths are sorted.
std::vector<fs::path> exports(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ".csv") out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ModelKeysTest, CtrlEWritesTheRunAndTheBaselineAsCSVWithAToast) {
  finishTour();
  // Titles for a spreadsheet reader, with units; those with a comma are quoted.
  const std::string baselineHeader =
      R"x("Salary, baseline ($ per year)","Price, baseline ($ per year)",)x"
      R"x("Purchasing power, baseline (%)","Annual raise, baseline (% per year)",)x"
      R"x("Annual inflation, baseline (% per year)",)x"
      R"x("Salary increase, baseline ($ per year, each year)",)x"
      R"x("Price increase, baseline ($ per year, each year)",)x"
      R"x("Time step, baseline (years)","Time unit, baseline (years)")x";

  // No run yet: the baseline alone.
  press("e", {.ctrl = true}, 100);
  std::vector<fs::path> files = exports(h().documentsDir());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(files[0].filename().string(), std::regex(R"(run-\d{8}-\d{6}(-\d+)?\.csv)")))
      << files[0];
  std::vector<std::string> baseOnly = lines(files[0]);
  // One header and 41 rows: years 0 to 10 in steps of 0.25 make 10 / 0.25 + 1 = 41.
  ASSERT_EQ(baseOnly.size(), 42u);
  EXPECT_EQ(baseOnly[0], "Year," + baselineHeader);
  // The increases follow from the rates: 6 % of the salary of 25000 is 1500, and 8 % of the price
  // of 25000 is 2000.
  EXPECT_EQ(baseOnly[1], "0,25000,25000,99.51,6,8,1500,2000,0.25,1") << "shipped run, inflation 8";
  EXPECT_TRUE(h().isShown(h().find("exportToast")));
  EXPECT_EQ(app->text("exportToast.text"),
            "Saved " + files[0].filename().string() + "\nin " + h().documentsDir().string())
      << "the toast names the file and its folder";
  ASSERT_EQ(h().services().downloads.size(), 1u) << "the written file is offered as a download";
  EXPECT_EQ(h().services().downloads[0].file, files[0]);
  EXPECT_EQ(h().services().downloads[0].mediaType, "text/csv");
  // 100 ms have already passed since the key, so this wait ends beyond the toast's full time.
  h().advance(kExportToastMs);
  EXPECT_EQ(h().find("exportToast"), nullptr) << "the toast is gone after 2 s";

  // A run with a price of 0: the run's columns first, infinities spelled out.
  press("p");
  // Purchasing power divides by the price, so a price of 0 makes it infinite in the run while the
  // baseline keeps its 25000.
  ASSERT_TRUE(sim().moveSlider("price", 0));
  press("return");
  press("space", {}, 0);
  ASSERT_TRUE(h().advanceUntil([&] { return timeText() == "10 yrs"; }, 3000));
  press("e", {.ctrl = true}, 100);
  files = exports(h().documentsDir());
  ASSERT_EQ(files.size(), 2u);
  std::vector<std::string> withRun;
  // The new file is found by its header, not its place in the list. Two exports within one second
  // differ only by a suffix such as -2, and since '-' sorts before '.', the newer file would then
  // come first.
  for (const fs::path& f : files) {
    if (lines(f)[0] != baseOnly[0]) withRun = lines(f);
  }
  ASSERT_EQ(withRun.size(), 42u);
  // Each variable's column, then its baseline's.
  EXPECT_EQ(withRun[0],
            R"x(Year,Salary ($ per year),"Salary, baseline ($ per year)",Price ($ per year),)x"
            R"x("Price, baseline ($ per year)",Purchasing power (%),)x"
            R"x("Purchasing power, baseline (%)",Annual raise (% per year),)x"
            R"x("Annual raise, baseline (% per year)",Annual inflation (% per year),)x"
            R"x("Annual inflation, baseline (% per year)",)x"
            R"x("Salary increase ($ per year, each year)",)x"
            R"x("Salary increase, baseline ($ per year, each year)",)x"
            R"x("Price increase ($ per year, each year)",)x"
            R"x("Price increase, baseline ($ per year, each year)",Time step (years),)x"
            R"x("Time step, baseline (years)",Time unit (years),"Time unit, baseline (years)")x");
  // Values alternate between run and baseline: price 0 beside 25000, purchasing power inf beside
  // 99.51, price increase 0 (8 % of nothing) beside 2000.
  EXPECT_EQ(withRun[1], "0,25000,25000,0,25000,inf,99.51,6,6,8,8,1500,1500,0,2000,0.25,0.25,1,1")
      << withRun[1];
  EXPECT_NE(withRun[41].find(",inf,"), std::string::npos) << withRun[41];
  // rfind with position 0 tests for a prefix: the last row must begin with year 10.
  EXPECT_EQ(withRun[41].rfind("10,", 0), 0u) << withRun[41];
  for (const auto& e : fs::directory_iterator(h().documentsDir())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
        << "no temporary file is left: " << e.path();
  }
  // Start-up removes what cut-short saves leave only for the files it knows of: every file the
  // app has written here by now (state, run file, layout copies, exports) must be among them.
  for (const auto& e : fs::directory_iterator(h().documentsDir())) {
    const std::string name = e.path().filename().string();
    if (name == kDocumentsLockFile) continue;
    // The name is built the way a temporary file is named, so run-x.csv is tested as
    // .run-x.csv.tmp. Whoever adds a new kind of file to this folder must make isOwnTemporaryName
    // accept it too.
    EXPECT_TRUE(isOwnTemporaryName("." + name + ".tmp"))
        << name << " is written into the documents folder but not named in documentsFiles.h";
  }
}

TEST_F(ModelKeysTest, AnExportThatCannotBeWrittenSaysSo) {
  finishTour();
  const fs::path docs = h().documentsDir();
  // A plain file takes the folder's place, so nothing can be created below that path, whatever
  // rights the test runs with.
  fs::remove_all(docs);
  std::ofstream(docs) << "a file where the folder should be";
  press("e", {.ctrl = true}, 100);
  // The file name contains the time of the export, so only the fixed beginning of the message can
  // be compared.
  EXPECT_EQ(app->text("exportToast.text").rfind("Could not save run-", 0), 0u)
      << app->text("exportToast.text");
  EXPECT_NE(app->text("exportToast.text").find("\nin " + docs.string()), std::string::npos)
      << app->text("exportToast.text");
  EXPECT_TRUE(h().log().contains("run export: could not write "));
  EXPECT_TRUE(h().services().downloads.empty()) << "nothing to download";
  // The app lives until the fixture is destroyed, after this body, so it gets its folder back
  // first.
  fs::remove(docs);
  fs::create_directories(docs);
}

TEST(RunExport, FileNamesNeverReplaceAnEarlierExport) {
  // The process id in the folder name keeps test processes that run at the same time from seeing
  // each other's files.
  const fs::path dir = fs::temp_directory_path() / ("pennyrise-export-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Both calls receive the same instant, so the clash is certain and does not depend on how fast
  // the test runs.
  const auto when = std::chrono::system_clock::now();
  const std::string first = exportFileName(dir, when);
  // The file has to exist before the second call, since a name counts as taken only when the
  // folder contains it.
  std::ofstream(dir / first) << "x";
  const std::string second = exportFileName(dir, when);
  EXPECT_NE(second, first);
  // The last four characters are the extension, so run-x.csv becomes run-x-2.csv; the numbering
  // starts at 2.
  EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.csv");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace app
