// The model screen in a real window: from the terms screen through the main menu to "the
// Model", the help tour walked to its end with real clicks, then play, and the run reaching
// "10 yrs" in the display tree that the app writes. Then the keyboard: Space plays a run to
// its end and Ctrl+E writes it as CSV into the documents folder. Last, fast mouse-wheel zoom in
// and out between the limits on the window's own renderer.
#include <gtest/gtest.h>

#include <fstream>

#include "windowDriver.h"

namespace {

using namespace e2e;

TEST(ModelScreenWindowTest, TheTourEndsWithRealClicksAndPlayRunsToTenYears) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  tempFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  windowApp app(scratch, {"--size", "1080x1920", "--documents", docs.string()});
  ASSERT_TRUE(app.started());

  auto agree = app.waitShown("splash_notAgreed", "text", "AGREE & CONTINUE");
  ASSERT_TRUE(agree.has_value()) << "the terms screen never came";
  ASSERT_TRUE(app.click(*agree)) << "no window named Pennyrise";
  auto model = app.waitShown("mainMenu", "text", "the Model", 10s);
  ASSERT_TRUE(model.has_value()) << "the main menu never came";
  app.click(*model);

  // The tour opens by itself on the first visit: three pages forward, then "Got it!".
  for (int page = 1; page <= 3; ++page) {
    auto next = app.waitShown("modelScene", "name", "nextChevron", 10s);
    ASSERT_TRUE(next.has_value()) << "no forward chevron on page " << page;
    std::this_thread::sleep_for(700ms);  // a page takes no click in its first half second
    app.click(*next);
    std::this_thread::sleep_for(300ms);  // the next page replaces this one in the tree
  }
  auto gotIt = app.waitShown("modelScene", "text", "Got it!", 10s);
  ASSERT_TRUE(gotIt.has_value()) << "the last page never came";
  std::this_thread::sleep_for(700ms);
  app.click(*gotIt);
  auto stored = waitForStoredFlag(docs, "helpShown", 10s);
  ASSERT_TRUE(stored.has_value()) << "helpShown was not stored";

  std::this_thread::sleep_for(700ms);  // the tour fades out
  auto play = app.waitShown("modelScene", "name", "playIcon", 10s);
  ASSERT_TRUE(play.has_value()) << "no play button";
  app.click(*play);
  EXPECT_TRUE(app.waitShown("modelScene", "text", "10 yrs", 20s)) << "the run never ended";
  app.stop();
}

TEST(ModelScreenWindowTest, SpacePlaysARunToTenYearsAndCtrlEWritesItAsCSV) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  returningUser user;
  ASSERT_NO_FATAL_FAILURE(user.startAtTheModel());
  windowApp& app = user.app();
  ASSERT_TRUE(app.waitShown("modelScene", "name", "playIcon", 10s)) << "no play button";
  std::this_thread::sleep_for(700ms);  // the controls fade in

  ASSERT_TRUE(app.key("space"));
  EXPECT_TRUE(app.waitShown("modelScene", "text", "10 yrs", 20s)) << "Space did not play a run";
  ASSERT_TRUE(app.key("ctrl+e"));
  auto written = waitFor<fs::path>(
      [&]() -> std::optional<fs::path> {
        for (const auto& e : fs::directory_iterator(user.documents())) {
          const std::string name = e.path().filename().string();
          if (name.rfind("run-", 0) == 0 && e.path().extension() == ".csv") return e.path();
        }
        return std::nullopt;
      },
      10s);
  ASSERT_TRUE(written.has_value()) << "Ctrl+E wrote no CSV";
  std::ifstream in(*written);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header.rfind(R"x(Year,Salary ($ per year),"Salary, baseline ($ per year)",)x", 0), 0u)
      << header;
  app.stop();
}

// The width of a shown tree entry's bounds, in content units.
std::optional<double> shownWidth(const windowApp& app, const std::string& name) {
  auto o = shown(app.treeFile(), "modelScene", "name", name);
  if (!o) return std::nullopt;
  const auto& b = (*o)["bounds"];
  return b[2].get<double>() - b[0].get<double>();
}

TEST(ModelScreenWindowTest, FastWheelZoomInAndOutBetweenTheLimitsKeepsTheAppRunning) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  returningUser user;
  ASSERT_NO_FATAL_FAILURE(user.startAtTheModel());
  windowApp& app = user.app();
  auto salary = app.waitShown("modelScene", "name", "salary.image", 10s);
  ASSERT_TRUE(salary.has_value()) << "no salary picture on the model screen";
  std::this_thread::sleep_for(700ms);  // the screen fades in
  const double rest = shownWidth(app, "salary.image").value_or(0);
  ASSERT_GT(rest, 0);

  // Four rounds, each some 60 notches a second all the way in (1.1 a notch: 7 is reached
  // after about 21) and all the way out again.
  for (int round = 0; round < 4; ++round) {
    ASSERT_TRUE(app.wheel(*salary, 40, 16));
    if (round == 0) {
      auto zoomed = waitFor<bool>(
          [&]() -> std::optional<bool> {
            if (shownWidth(app, "salary.image").value_or(0) > rest * 3) return true;
            return std::nullopt;
          },
          5s);
      EXPECT_TRUE(zoomed.has_value()) << "the wheel did not zoom the diagram in";
    }
    ASSERT_TRUE(app.wheel(*salary, -40, 16));
    ASSERT_TRUE(app.running()) << "the app ended during round " << round;
  }
  auto back = waitFor<bool>(
      [&]() -> std::optional<bool> {
        const double w = shownWidth(app, "salary.image").value_or(0);
        if (w > 0 && w < rest * 1.05) return true;
        return std::nullopt;
      },
      10s);
  EXPECT_TRUE(back.has_value()) << "the diagram did not come back to its resting size";
  EXPECT_TRUE(app.running());
  app.stop();
}

}  // namespace
