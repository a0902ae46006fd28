// Start-up of the whole app: the stored state, the build flag, the background, the first
// screen and the app-wide key handler.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/shell/appContext.h"
#include "appRun.h"
#include "engine/display/ImageObject.h"
#include "engine/display/Shapes.h"
#include "engine/scenes/SceneManager.h"

namespace app {
namespace {

using testing::startWholeApp;
using testing::storedState;

TEST(StartTest, FirstStartStoresTheFreshStateBeforeAnyScreenThenShowsTheQuotation) {
  bool hookRan = false;
  startHooks hooks;
  hooks.loadSimulationController = [&hookRan](appContext& ctx) {
    hookRan = true;
    // Step 3: the state is already on disk, nothing is laid or shown yet.
    auto state = storedState(ctx.data.documentsDir());
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(*state, nlohmann::json::parse(
                          R"({"chapterUnlockedData":[true],"levelUnlockedData":[true]})"));
    EXPECT_TRUE(ctx.engine.scenes().currentScene().empty());
    EXPECT_EQ(ctx.engine.stage().numChildren(), 3u)
        << "only the scene manager's group and the hidden progress bar";
    // What the controller puts on the stage lies above the background laid later.
    eng::RectShape::create(&ctx.engine.stage(), 0, 0, 10, 10)->name = "controllerView";
  };
  auto app = startWholeApp({}, hooks);
  EXPECT_TRUE(hookRan);
  EXPECT_TRUE(app->services().statusBarHidden);
  EXPECT_EQ(app->scenes().currentScene(), "quoteScene");
  const auto& top = app->stage().children();
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top.front()->name, "background");
  EXPECT_NE(app->find("controllerView"), nullptr);
  ASSERT_NE(appContext::of(app->engine()), nullptr);
}

TEST(StartTest, StageLiesInItsStatedOrderWhateverOrderTheControllerBuildsIn) {
  startHooks hooks;
  hooks.loadSimulationController = [](appContext& ctx) {
    // Made the way the workspace makes them: shared views straight on the stage, the diagram
    // and its sensor in an order of their own.
    eng::Group& stage = ctx.engine.stage();
    eng::Group::create(&stage)->name = "visualsGroup";
    eng::RectShape::create(&stage, 0, 0, ctx.W, ctx.H)->name = "zoomSensor";
    eng::Group::create(&stage)->name = "graphGroup";
    eng::Group::create(&stage)->name = "simUI";
    eng::Group::create(&stage)->name = "laterView";
  };
  auto app = startWholeApp({}, hooks);
  std::vector<std::string> names;
  for (const auto& child : app->stage().children()) names.push_back(child->name);
  const std::vector<std::string> expected = {
      "background", "zoomSensor",        "visualsGroup",     "sceneManager", "simUI",
      "graphGroup", "progressBar.track", "progressBar.fill", "laterView"};
  EXPECT_EQ(names, expected);

  // The first screen lies above the diagram and under the control row.
  const eng::DisplayObject* quote = app->find("quoteScene");
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(quote->parent(), &app->scenes().group());
}

TEST(StartTest, UnreadableStateCountsAsAFirstStart) {
  for (const char* text : {"", "{not json", "[true]"}) {
    eng::HeadlessApp probe;  // only for a fresh folder
    const auto docs = probe.documentsDir() / "app";
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "appData.json") << text;
    auto app = startWholeApp({.documents = docs});
    EXPECT_EQ(app->scenes().currentScene(), "quoteScene") << "file \"" << text << "\"";
    EXPECT_EQ(storedState(docs), appDataModule::freshState()) << "file \"" << text << "\"";
  }
}

// A state file that only looks as if the terms were agreed (a string or number for the flag,
// an object followed by a NUL and garbage, a named pipe) is not taken for an agreement, and
// the start never waits on the file.
TEST(StartTest, StateThatOnlyLooksAgreedStillOpensTheQuotation) {
  struct Case {
    const char* what;
    std::string text;  // empty: a named pipe instead of a file
    const char* scene;
  };
  const Case cases[] = {
      {"the string false", R"({"termsAgreed":"false"})", "quoteScene"},
      {"the number 0", R"({"termsAgreed":0})", "quoteScene"},
      {"the string no", R"({"termsAgreed":"no"})", "quoteScene"},
      {"garbage after a NUL", std::string(R"({"termsAgreed":true})") + std::string("\0\0x", 3),
       "quoteScene"},
      {"a named pipe", "", "quoteScene"},
      {"a wrong type beside an agreement", R"({"termsAgreed":true,"helpShown":"yes"})",
       "splash_agreed"},
  };
  ::alarm(120);  // an open that waited on the pipe would hang here
  for (const Case& c : cases) {
    eng::HeadlessApp probe;  // only for a fresh folder
    const auto docs = probe.documentsDir() / "app";
    std::filesystem::create_directories(docs);
    if (c.text.empty()) {
      ASSERT_EQ(::mkfifo((docs / "appData.json").c_str(), 0600), 0);
    } else {
      std::ofstream(docs / "appData.json", std::ios::binary) << c.text;
    }
    auto app = startWholeApp({.documents = docs});
    EXPECT_EQ(app->scenes().currentScene(), c.scene) << c.what;
    EXPECT_TRUE(app->log().contains("appData: ")) << c.what;
  }
  ::alarm(0);
}

TEST(StartTest, ChromeBuildIsTheStorelessBuildOnADevice) {
  struct caseRow {
    const char* store;
    const char* environment;
    bool chrome;
  };
  for (const caseRow& row :
       {caseRow{"none", "device", true}, caseRow{"none", "simulator", false},
        caseRow{"apple", "device", false}, caseRow{"google", "simulator", false}}) {
    auto app = startWholeApp({.environment = row.environment, .store = row.store});
    EXPECT_EQ(appContext::of(app->engine())->isChromeBuild, row.chrome)
        << "store " << row.store << ", environment " << row.environment;
  }
}

TEST(StartTest, BackgroundIsWhiteThenThePaperOfTheSizeClassOverTheWholeContent) {
  struct caseRow {
    int w;
    int h;
    const char* paper;
  };
  for (const caseRow& row : {caseRow{640, 1136, "images/800plainPaper.jpg"},
                             caseRow{1536, 2048, "images/1600plainPaper.jpg"},
                             caseRow{1800, 2880, "images/3200plainPaper.jpg"}}) {
    eng::HeadlessApp app(mainModule::entry(), {.width = row.w, .height = row.h});
    auto* white = app.findAs<eng::RectShape>("background.white");
    auto* paper = app.findAs<eng::ImageObject>("background.paper");
    ASSERT_TRUE(white != nullptr && paper != nullptr) << row.w;
    EXPECT_EQ(white->fillColor.r + white->fillColor.g + white->fillColor.b, 3) << row.w;
    EXPECT_EQ(paper->file(), row.paper) << row.w;
    EXPECT_EQ(mainModule::backgroundFile(row.w), row.paper) << "what the launcher decodes ahead";
    EXPECT_TRUE(paper->loaded()) << row.paper;
    EXPECT_FLOAT_EQ(paper->alpha, 0.7f) << row.w;
    const eng::Bounds b = paper->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, 0);
    EXPECT_FLOAT_EQ(b.yMin, 0);
    EXPECT_FLOAT_EQ(b.xMax, static_cast<float>(row.w)) << "stretched over the whole width";
    EXPECT_FLOAT_EQ(b.yMax, static_cast<float>(row.h));
  }
}

TEST(StartTest, BackKeysAreConsumedAndDoNothingElse) {
  auto app = startWholeApp();
  app->advance(1000);
  struct caseRow {
    const char* key;
    eng::KeyPhase phase;
    bool handled;
  };
  for (const caseRow& row :
       {caseRow{"back", eng::KeyPhase::Down, true}, caseRow{"back", eng::KeyPhase::Up, true},
        caseRow{"b", eng::KeyPhase::Down, true}, caseRow{"b", eng::KeyPhase::Up, true},
        caseRow{"a", eng::KeyPhase::Down, false}, caseRow{"left", eng::KeyPhase::Up, false}}) {
    EXPECT_EQ(app->key(row.key, row.phase), row.handled) << "key " << row.key;
  }
  app->advance(testing::kToTermsMs);
  EXPECT_TRUE(app->pressKey("back"));
  app->advance(500);
  EXPECT_FALSE(app->services().quitRequested);
  EXPECT_EQ(app->scenes().currentScene(), "splash_notAgreed") << "the back key moves nothing";
}

}  // namespace
}  // namespace app
