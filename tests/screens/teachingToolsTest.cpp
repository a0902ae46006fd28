// What teachers asked of the model screen, on the whole app from the main menu: the run table
// of the default run, a comparison against one's own run, the export button and its CSV, a
// picture of the window, the phone build's capture, the cards' current values and the
// sentence for a purchasing power without a finite value.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/screens/helpTour.h"
#include "app/screens/mainMenu.h"
#include "app/screens/modelScene.h"
#include "app/workspace/graphManager.h"
#include "app/workspace/onTapManager.h"
#include "app/workspace/simController.h"
#include "engine/scenes/SceneManager.h"
#include "wholeApp.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing::wholeApp;

using testing::kPast;

class TeachingToolsTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  // Replaces the app of an earlier call, so a test can call it again to get another build;
  // pointers into the former app are then stale.
  void open(eng::HeadlessOptions options = {}) {
    app = std::make_unique<wholeApp>(options);
    toModel();
    // The tour opens on page 1: three taps reach page 4, where "gotIt" closes it. An overlay left
    // open would lie over the controls the tests tap.
    for (int page = 2; page <= 4; ++page) tap("nextChevron");
    tap("gotIt");
    ASSERT_EQ(h().scenes().overlayName(), "");
  }
  void toModel() {
    h().tapOn(h().findText("the Model"));
    h().advance(kPast);
    ASSERT_EQ(h().scenes().currentScene(), modelScene::kName);
  }
  void tap(const std::string& name) {
    // Checked before the tap so that a wrong name fails with that name printed instead of passing
    // a null object on.
    ASSERT_NE(h().find(name), nullptr) << name;
    h().tapOn(h().find(name));
    h().advance(kPast);
  }
  void playToTheEnd() {
    tap("playIcon");
    // The result is asserted, so a run that does not end within the limit fails here and not in a
    // later, less clear check.
    ASSERT_TRUE(h().advanceUntil([&] { return !sim().isSimRunning(); }, 3000));
    ASSERT_EQ(app->text("timeText"), "10 yrs");
  }
  // Sets a slider's value through the panel, as the user does, and closes it with the tick.
  void setSlider(const std::string& key, double value, double max) {
    tap("slidersIcon");
    // The slider takes a position in percent of its maximum: 4 of 15 becomes 26.67, 30000 of
    // 100000 becomes 30. This holds for a scale starting at 0.
    ASSERT_TRUE(sim().moveSlider(key, 100 * value / max));
    tap("tickIcon");
    ASSERT_EQ(sim().newValues[key], value);
  }
  runDataPtr shipped(const std::string& file) {
    // Parsed afresh on each call, so the result can equal the app's baseline in content but is
    // never the same object.
    auto json = app->ctx().data.loadJSONDataResource(file);
    return std::make_shared<runDataMap>(runDataFromJSON(json.value()).value());
  }
  // The points of a baseline line, as (years, value).
  std::vector<std::pair<double, double>> baselinePoints(const std::string& plot,
                                                        const std::string& var) {
    return graphs().plotGroups.at(plot).baselinePlots.at(var).points;
  }
  static std::vector<std::pair<double, double>> pointsOf(const runDataMap& data,
                                                         const std::string& var) {
    std::vector<std::pair<double, double>> out;
    // Year keys are text ("10" becomes 10.0). Points keep the map's iteration order, so comparing
    // them with baselinePoints checks order as well as values.
    for (const auto& [key, record] : data) out.emplace_back(std::stod(key), record.at(var));
    return out;
  }
  std::string cell(int year, const std::string& var, bool baseline = false) {
    // cell(10, "salary", true) reads the object named "runTable.10.salary.baseline".
    return app->text("runTable." + std::to_string(year) + "." + var +
                     (baseline ? ".baseline" : ""));
  }
  eng::HeadlessApp& h() { return app->app(); }
  simControllerModule& sim() { return *app->ctx().simController; }
  graphManagerModule& graphs() { return *app->ctx().graphManager; }

  std::unique_ptr<wholeApp> app;
};

TEST_F(TeachingToolsTest, TheTableShowsTheDefaultRunBesideTheModelBaseline) {
  tap("showGraphIcon");
  tap("runTable.tab.buttonText");
  playToTheEnd();
  // The model screen's baseline is the run of all defaults: both columns agree.
  const char* expected[][2] = {
      {"salary", "45,159"}, {"price", "54,792"}, {"purchasingPower", "82"}};
  // The figures agree with each other: 45,159 / 54,792 is 0.824, shown as 82.
  for (const auto& [var, text] : expected) {
    EXPECT_EQ(cell(10, var), text) << var;
    EXPECT_EQ(cell(10, var, true), text) << var << " (baseline)";
  }
  EXPECT_EQ(cell(0, "salary"), "25,000");
  // A short panel may cut off the last row; a negative minimum scroll means the rows can still be
  // moved to reach it.
  EXPECT_TRUE(h().isShown(h().find("runTable.10.salary.baseline")) ||
              graphs().runTable->rows->minScrollY() < 0)
      << "the last year is there, if need be below the fold";
}

TEST_F(TeachingToolsTest, ARunOfOneselfBecomesTheBaselineUntilTheStandardOneIsBack) {
  const runDataPtr standard = graphs().baselineData;
  // Compared by content, since shipped() builds its own copy.
  ASSERT_EQ(*standard, *shipped("baselineRun_withInflation.json"));
  tap("showGraphIcon");
  EXPECT_FALSE(h().isShown(h().find("compareButton"))) << "no run has ended yet";

  playToTheEnd();
  ASSERT_TRUE(h().isShown(h().find("compareButton")));
  EXPECT_EQ(app->text("compareButton.text"), "Compare with this run");
  // Holding the shared pointer keeps the first run's data alive and identifiable after a second
  // run replaces it in sim().run.
  const runDataPtr first = sim().run->runData;
  tap("compareButton.bkg");
  EXPECT_EQ(app->text("compareButton.text"), "Back to the standard baseline");
  EXPECT_EQ(graphs().baselineData, first);
  EXPECT_EQ(sim().baselineRunData, first);

  // A run with 4 % inflation, drawn against the first run.
  setSlider("annualInflation", 4, 15);
  // Not tap(), which would let 700 ms go by: the button has to be looked at while the run is still
  // playing.
  h().tapOn(h().find("playIcon"));
  h().advance(200);
  EXPECT_FALSE(h().isShown(h().find("compareButton"))) << "not while a run plays";
  ASSERT_TRUE(h().advanceUntil([&] { return !sim().isSimRunning(); }, 3000));
  // A new run must fill a new object. Writing into the old one would change the baseline along
  // with it.
  EXPECT_NE(sim().run->runData, first);
  EXPECT_EQ(sim().run->runData->at("10").at("annualInflation"), 4);
  for (const auto& [plot, var] : {std::pair{"salaryPrice", "salary"},
                                  {"salaryPrice", "price"},
                                  {"purchasingPower", "purchasingPower"}}) {
    EXPECT_EQ(baselinePoints(plot, var), pointsOf(*first, var)) << var;
    EXPECT_TRUE(graphs().plotGroups.at(plot).baselinePlots.at(var).group->isVisible) << var;
  }
  EXPECT_EQ(cell(10, "price", true), "54,792") << "the table's grey column is the first run";
  EXPECT_NE(cell(10, "price"), "54,792");
  EXPECT_EQ(app->text("compareButton.text"), "Back to the standard baseline");

  // The second press brings back the shipped baseline.
  tap("compareButton.bkg");
  // Pointer equality: the very object held before the comparison is put back. After the trip
  // through the main menu, further down, contents are compared instead, so a reloaded copy passes
  // too.
  EXPECT_EQ(graphs().baselineData, standard);
  EXPECT_EQ(baselinePoints("salaryPrice", "price"), pointsOf(*standard, "price"));
  EXPECT_EQ(app->text("compareButton.text"), "Compare with this run");

  // The main menu ends a comparison too.
  tap("compareButton.bkg");
  ASSERT_EQ(graphs().baselineData, sim().run->runData);
  tap("backIcon");
  ASSERT_EQ(h().scenes().currentScene(), mainMenu::kName);
  toModel();
  EXPECT_EQ(*graphs().baselineData, *standard) << "the shipped baseline again";
  EXPECT_FALSE(sim().ownBaselineInForce());
  EXPECT_FALSE(h().isShown(h().find("compareButton")));
}

TEST_F(TeachingToolsTest, TheShippedReferenceFilesAreNeverWritten) {
  const fs::path resources = h().resourceDir();
  // Write times catch a rewrite even when the bytes stay the same, which a comparison of contents
  // would miss.
  const auto stamp = [&](const char* file) { return fs::last_write_time(resources / file); };
  const auto before = std::pair{stamp("baselineRun.json"), stamp("baselineRun_withInflation.json")};
  tap("showGraphIcon");
  playToTheEnd();
  // The first press makes the run the baseline and the second, after another run, restores the
  // standard one, so both directions lie between the two sets of stamps.
  tap("compareButton.bkg");
  playToTheEnd();
  tap("compareButton.bkg");
  EXPECT_EQ(std::pair(stamp("baselineRun.json"), stamp("baselineRun_withInflation.json")), before);
}

std::vector<fs::path> filesWith(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == extension) out.push_back(e.path());
  }
  // Directory iteration has no defined order; sorting makes the indices repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Zeroed first, so a file that cannot be read gives a size of 0 x 0 and fails the comparison.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // PNG stores numbers with the highest byte first: 00 00 04 38 is 4 * 256 + 56 = 1080.
  auto big = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  // The 8-byte signature and the first chunk's length and type take bytes 0 to 15; width and
  // height follow at 16 and 20.
  return {big(16), big(20)};
}

TEST_F(TeachingToolsTest, TheExportButtonStandsInTheCapturesPlaceAndExportsAsCtrlEDoes) {
  ASSERT_EQ(sim().cameraIcon, nullptr) << "the desktop build has no capture";
  ASSERT_NE(sim().exportIcon, nullptr);
  EXPECT_TRUE(h().isShown(sim().exportIcon.get()));
  EXPECT_FLOAT_EQ(sim().exportIcon->x, 0.93f * 1080);
  // Both offsets are fractions of the width, even the vertical one: 1920 - 86.4 = 1833.6.
  EXPECT_FLOAT_EQ(sim().exportIcon->y, 1920 - 0.08f * 1080) << "the bottom row's right end";

  playToTheEnd();
  tap("exportIcon");
  std::vector<fs::path> files = filesWith(h().documentsDir(), ".csv");
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0]);
  std::string header;
  std::string year0;
  std::getline(in, header);
  std::getline(in, year0);
  // rfind with position 0 tests for a prefix. The second heading is quoted because it contains a
  // comma itself.
  EXPECT_EQ(header.rfind("Year,Salary ($ per year),\"Salary, baseline ($ per year)\",", 0), 0u)
      << header;
  // Numbers go into the file without the thousands separators that the table shows.
  EXPECT_EQ(year0.rfind("0,25000,25000,", 0), 0u) << year0;
  EXPECT_EQ(app->text("exportToast.text"),
            "Saved " + files[0].filename().string() + "\nin " + h().documentsDir().string());

  // It moves with the graphs as the capture button does.
  tap("showGraphIcon");
  EXPECT_TRUE(h().isShown(sim().exportIcon.get()));
  // y grows downwards, so the smaller value is the higher place.
  EXPECT_LT(sim().exportIcon->y, sim().showHideIcon->y) << "above the hide-graphs button";
  tap("showHideIcon");
  EXPECT_FLOAT_EQ(sim().exportIcon->y, 1920 - 0.08f * 1080);
}

TEST_F(TeachingToolsTest, CtrlSSavesAPictureOfTheWindowWithAToast) {
  h().pressKey("s", {.ctrl = true});
  h().advance(100);
  std::vector<fs::path> files = filesWith(h().documentsDir(), ".png");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(pngSize(files[0]), std::pair(1080, 1920)) << "the window's size";
  EXPECT_EQ(files[0].filename().string().rfind("screen-", 0), 0u) << files[0];
  EXPECT_EQ(app->text("exportToast.text"),
            "Saved " + files[0].filename().string() + "\nin " + h().documentsDir().string());
  ASSERT_EQ(h().services().downloads.size(), 1u);
  EXPECT_EQ(h().services().downloads[0].mediaType, "image/png") << "a browser downloads it";
  h().pressKey("s");
  h().advance(100);
  EXPECT_EQ(filesWith(h().documentsDir(), ".png").size(), 1u) << "S alone saves nothing";

  // Where the platform takes downloads, the page's folder goes unsaid.
  h().services().offersDownloads = true;
  h().pressKey("s", {.ctrl = true});
  h().advance(100);
  EXPECT_EQ(app->text("exportToast.text").find('\n'), std::string::npos)
      << app->text("exportToast.text");

  // On the main menu too.
  tap("backIcon");
  h().pressKey("s", {.ctrl = true});
  h().advance(100);
  // One picture each from the first shortcut, the one with downloads offered and this one; the
  // plain S added none.
  EXPECT_EQ(filesWith(h().documentsDir(), ".png").size(), 3u);
}

TEST_F(TeachingToolsTest, ThePhoneBuildsCaptureFlashesAndSaysWhereThePictureWent) {
  open({.environment = "simulator"});
  ASSERT_NE(sim().cameraIcon, nullptr);
  EXPECT_EQ(sim().exportIcon, nullptr) << "the phone build captures instead";
  h().services().capturedFile = "/pictures/Capture.png";
  // Tapped directly with a short wait, because tap() would let 700 ms pass before the flash could
  // be checked.
  h().tapOn(sim().cameraIcon.get());
  h().advance(50);
  ASSERT_EQ(h().services().screenCaptures, 1);
  ASSERT_TRUE(h().isShown(h().find("captureFlash"))) << "a flash once the picture is taken";
  EXPECT_EQ(h().find("exportToast"), nullptr) << "the toast comes as the flash ends";
  h().advance(simControllerModule::kCaptureFlashMs);
  EXPECT_EQ(h().find("captureFlash"), nullptr);
  EXPECT_EQ(app->text("exportToast.text"), "Saved to Pictures");

  h().advance(3000);
  h().services().capturedFile.reset();  // the capture failed
  h().tapOn(sim().cameraIcon.get());
  h().advance(50 + simControllerModule::kCaptureFlashMs);
  EXPECT_EQ(app->text("exportToast.text"), "Could not save the picture");
}

TEST_F(TeachingToolsTest, ACardAddsTheValueNowWhenTheSlidersChangedIt) {
  // Opens a card, reads its extra line and closes the card again, so that the next tap reaches the
  // diagram or the panel.
  auto card = [&](const std::string& key) {
    h().tapOn(h().find(key + ".image"));
    h().advance(kPast);
    const std::string line = app->text("valueNowText");
    app->ctx().onTapManager->hide();
    h().advance(kPast);
    return line;
  };
  EXPECT_EQ(card("annualInflation"), "") << "at the default, no extra line";
  setSlider("annualInflation", 4, 15);
  setSlider("salary", 30000, 100000);
  EXPECT_EQ(card("annualInflation"), "Value now: 4 %/year");
  EXPECT_EQ(card("salary"), "Value now: 30,000 $");
  EXPECT_EQ(card("price"), "") << "left at its default";
  EXPECT_EQ(card("purchasingPower"), "") << "no slider sets it";

  const auto& cardParts = *app->ctx().onTapManager;
  h().tapOn(h().find("salary.image"));
  h().advance(kPast);
  EXPECT_TRUE(h().isShown(cardParts.valueNowText.get()));
  // With y growing downwards, the line's top edge must lie beyond the description's bottom edge.
  EXPECT_GT(cardParts.valueNowText->contentBounds().yMin, cardParts.infoText->contentBounds().yMax)
      << "below the description";
  EXPECT_LT(cardParts.valueNowText->contentBounds().yMax, 1920) << "on the card";
}

TEST_F(TeachingToolsTest, APriceOfZeroIsSaidInWordsOnThePurchasingPowerPlot) {
  // Price is the divisor of purchasing power, so 0 leads to infinity, which the plot puts in words
  // and the diagram as a symbol.
  setSlider("price", 0, 100000);
  tap("showGraphIcon");
  tap("purchasingPower.tab.buttonText");
  playToTheEnd();
  EXPECT_TRUE(h().isShown(h().find("purchasingPower.noValueText")));
  EXPECT_EQ(app->text("purchasingPower.noValueText"),
            "With a price of 0, purchasing power has no finite value.");
  EXPECT_EQ(app->text("purchasingPower.valueText"), "∞") << "the diagram keeps its infinity";
}

}  // namespace
}  // namespace app
