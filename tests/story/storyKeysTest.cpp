// The whole story by keyboard alone: Right through the scenes, Space in the two play scenes,
// Right on the last scene's tick, to the main menu; Left goes back and Escape is the back icon.
#include <gtest/gtest.h>

#include "storyApp.h"

namespace app {
namespace {

using testing::storyApp;

TEST(StoryKeysTest, TheWholeStoryWalkedToTheMainMenuByTheKeyboardAlone) {
  storyApp app;
  app.enterStory();
  ASSERT_EQ(app.current(), "scene1");
  int plays = 0;
  // Every pass must leave the scene it began in, so the 24 scenes take 24 passes; the bound of 40
  // ends a walk that goes back and forth between scenes.
  for (int guard = 0; guard < 40 && app.current() != mainMenu::kName; ++guard) {
    const std::string before = app.current();
    // The null check comes first because the row can be read only from a story scene.
    const bool play = app.scene() != nullptr && app.scene()->row().kind == storyKind::play;
    if (play) {
      app.app().pressKey("space");
      app.app().advance(100);
      ASSERT_TRUE(app.ctx().simController->isSimRunning()) << before << ": Space plays";
      // No key is pressed here: the end of the run itself must change the scene, within 4000 ms.
      app.app().advanceUntil([&] { return app.current() != before; }, 4000);
      ++plays;
    } else {
      app.app().pressKey("right");
    }
    app.app().advance(storyApp::kSettleMs);
    ASSERT_NE(app.current(), before) << "stuck on " << before;
  }
  EXPECT_EQ(app.current(), mainMenu::kName);
  // The play rows are scene9 and scene17, so a skipped or repeated run shows up in this count.
  EXPECT_EQ(plays, 2);
}

TEST(StoryKeysTest, LeftGoesBackSpaceGoesOnAndEscapeIsTheBackIcon) {
  storyApp app;
  app.enterStory();
  app.app().pressKey("space");
  app.app().advance(storyApp::kSettleMs);
  EXPECT_EQ(app.current(), "scene2") << "Space is the next chevron outside the play scenes";
  app.app().pressKey("left");
  app.app().advance(storyApp::kSettleMs);
  EXPECT_EQ(app.current(), "scene1");
  app.app().pressKey("left");
  app.app().advance(storyApp::kSettleMs);
  EXPECT_EQ(app.current(), "scene1") << "no previous chevron on the first scene";
  app.app().pressEscape();
  app.app().advance(storyApp::kSettleMs);
  EXPECT_EQ(app.current(), mainMenu::kName);
  // Escape is used up by the story as a way to the menu and must not also ask the application to
  // quit.
  EXPECT_FALSE(app.app().services().quitRequested);
}

TEST(StoryKeysTest, ADoubleClickOnAPictureDoesNotZoomTheStorysDiagram) {
  storyApp app;
  app.enterStory();
  app.walkTo("scene5");
  ASSERT_EQ(app.current(), "scene5");
  eng::DisplayObject* diagram = app.app().find("visualsGroup");
  // Read after arrival, since scene5 has its own camera zoom and the home scale would be the wrong
  // reference.
  const float scale = diagram->xScale;
  eng::DisplayObject* picture = nullptr;
  // The loop has no break, so the last picture in sight wins; with none shown the pointer stays
  // null and the assertion stops the test before it is dereferenced.
  for (const char* key : {"salary.image", "price.image", "purchasingPower.image"}) {
    if (app.app().isShown(app.app().find(key))) picture = app.app().find(key);
  }
  ASSERT_NE(picture, nullptr);
  app.app().doubleTap(eng::HeadlessApp::centreOf(*picture));
  // A zoom may be animated, so the scale is compared only after the settling time.
  app.app().advance(storyApp::kSettleMs);
  EXPECT_FLOAT_EQ(diagram->xScale, scale) << "zooming is the model screen's";
}

}  // namespace
}  // namespace app
