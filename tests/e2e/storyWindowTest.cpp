// The whole story in a real window under Xvfb: from the main menu's "the Story" through every
// scene with real mouse clicks on the chevrons, the play button in the two play scenes and the
// tick of the last scene, each found in the display tree the app writes, ending on the menu.
#include <gtest/gtest.h>

#include <fstream>

#include "windowDriver.h"

namespace {

using namespace e2e;

const char* const kScenes[] = {"scene1",  "scene2",  "scene3",  "scene3b", "scene4",  "scene5",
                               "scene6",  "scene7",  "scene8",  "scene9",  "scene10", "scene11",
                               "scene12", "scene13", "scene14", "scene15", "scene16", "scene17",
                               "scene18", "scene19", "scene20", "scene21", "scene22", "scene23"};

// The story in each language the walk is run in: the launcher's --lang, and the main menu's
// two buttons in it.
struct storyLanguage {
  const char* code;
  const char* story;
  const char* model;
};

void PrintTo(const storyLanguage& l, std::ostream* out) { *out << l.code; }

class StoryWindowTest : public ::testing::TestWithParam<storyLanguage> {};

TEST_P(StoryWindowTest, TheWholeStoryWithRealClicksEndsOnTheMainMenu) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  tempFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  fs::create_directories(docs);
  // A returning user: terms agreed, so the app opens on the splash screen and then the menu.
  std::ofstream(docs / "appData.json") << R"({"termsAgreed": true, "quoteShown": true})";
  windowApp app(scratch,
                {"--size", "1080x1920", "--documents", docs.string(), "--lang", GetParam().code});
  ASSERT_TRUE(app.started());

  auto story = app.waitShown("mainMenu", "text", GetParam().story, 30s);
  ASSERT_TRUE(story.has_value()) << "the main menu never came";
  ASSERT_TRUE(app.click(*story)) << "no window named Pennyrise";

  for (const char* scene : kScenes) {
    const std::string name = std::string("storyScenes.") + scene;
    const std::string id(scene);
    auto text = app.waitShown(name, "name", "storyText1", 10s);
    ASSERT_TRUE(text.has_value()) << scene << " never showed";
    if (id == "scene9" || id == "scene17") {
      // Play, then the run's end moves the story on by itself.
      auto play = app.waitShown(name, "name", "playIcon", 10s);
      ASSERT_TRUE(play.has_value()) << "no play button in " << scene;
      app.click(*play);
      continue;
    }
    if (id == "scene23") {
      auto tick = app.waitShown(name, "name", "tickButton", 10s);
      ASSERT_TRUE(tick.has_value()) << "no tick button";
      app.click(*tick);
      break;
    }
    auto next = app.waitShown(name, "name", "nextChevron", 10s);
    ASSERT_TRUE(next.has_value()) << "no next chevron in " << scene;
    app.click(*next);
  }
  EXPECT_TRUE(app.waitShown("mainMenu", "text", GetParam().model, 10s)) << "not back on the menu";
  app.stop();
}

INSTANTIATE_TEST_SUITE_P(Languages, StoryWindowTest,
                         ::testing::Values(storyLanguage{"en", "the Story", "the Model"},
                                           storyLanguage{"de", "die Geschichte", "das Modell"}),
                         [](const ::testing::TestParamInfo<storyLanguage>& info) {
                           return std::string(info.param.code);
                         });

}  // namespace
