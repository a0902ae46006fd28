// The opening screens on the virtual clock: the quotation's timeline, the terms screen's
// three controls and the returning user's splash screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/shell/appContext.h"
#include "app/shell/appSettings.h"
#include "appRun.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/Shapes.h"
#include "engine/scenes/SceneManager.h"

namespace app {
namespace {

using testing::kToTermsMs;
using testing::startWholeApp;
using testing::storedFlag;

// Runs the app on a headless harness whose clock moves only when a test advances it, so each check
// falls at an exact moment of a screen's timeline. Most tests start a fresh app, let the quotation
// run out and then touch the terms screen. An agreement is read back from the documents folder,
// and a move to the main menu shows only as a logged line, because that scene is not registered
// here. A returning user is a second app opened on the first one's folder.
constexpr const char* kNoMainMenu = "SceneManager: no scene named \"mainMenu\"";

// How often going to (or building) the main menu was asked for: each ask logs that the
// scene does not exist yet.
int mainMenuAsks(const eng::HeadlessApp& app) {
  int n = 0;
  // Compares the whole line, so a change to the scene manager's wording would leave the count at
  // 0.
  for (const auto& line : app.log().lines()) n += line == kNoMainMenu ? 1 : 0;
  return n;
}

// The fill's right edge in content units serves as the bar's progress. The lookup is not checked
// for null, so call it only while a screen with a timer bar exists.
float fillRight(const eng::HeadlessApp& app) {
  return app.find("timerBar.fill")->contentBounds().xMax;
}

TEST(QuoteSceneTest, BarFillsTextsFadeAndTheTermsScreenArrivesAtSevenAndAHalfSeconds) {
  auto app = startWholeApp();
  const float w = 1080;
  auto* quote = app->find("quotation");
  auto* source = app->find("quoteSource");
  ASSERT_TRUE(quote != nullptr && source != nullptr);
  EXPECT_EQ(quote->alpha, 0);
  EXPECT_FLOAT_EQ(fillRight(*app), 0) << "the fill starts wholly off the left edge";

  // Times from the moment the screen appeared, at the start.
  auto at = [&app](double ms) { app->advance(ms - app->now()); };
  // Halfway through the 700 ms fade in, hence an alpha of about 0.5.
  at(350);
  EXPECT_NEAR(quote->alpha, 0.5, 0.03);
  app->tapOn(quote);  // a touch does not skip the quotation
  at(700);
  EXPECT_FLOAT_EQ(quote->alpha, 1);
  EXPECT_FLOAT_EQ(source->alpha, 1);

  // The fill grows evenly over 7 s: 3500 / 7000 of 1080 is 540.
  at(3500);
  EXPECT_NEAR(fillRight(*app), w / 2, 0.5) << "half full at 3.5 s";
  at(7000);
  EXPECT_FLOAT_EQ(fillRight(*app), w) << "full at 7 s";
  at(7200);
  EXPECT_FLOAT_EQ(quote->alpha, 1) << "the fade out starts at 7.2 s";
  // 250 ms into the fade out both texts are at half strength, and the flag is still unset 50 ms
  // before the screen ends.
  at(7450);
  EXPECT_NEAR(quote->alpha, 0.5, 0.01);
  EXPECT_NEAR(source->alpha, 0.5, 0.01);
  EXPECT_FALSE(storedFlag(app->documentsDir(), "quoteShown"));
  EXPECT_EQ(app->scenes().currentScene(), "quoteScene");

  // Only the quotation's own flag is written at this point; the agreement has to wait for a touch
  // on the terms screen.
  at(7500);
  EXPECT_TRUE(storedFlag(app->documentsDir(), "quoteShown"));
  EXPECT_FALSE(storedFlag(app->documentsDir(), "termsAgreed"));
  // The extra 320 ms let the change of scene finish before the current scene is read.
  at(7500 + 320);
  EXPECT_EQ(app->scenes().currentScene(), "splash_notAgreed");
  EXPECT_TRUE(app->isShown(app->findText("AGREE & CONTINUE")));
  EXPECT_FALSE(app->isShown(quote));
}

// Starts each test on the terms screen of a fresh app with its three controls already looked up. A
// failed assertion in SetUp keeps the test body from running, so the bodies use the pointers
// unchecked.
class TermsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = startWholeApp();
    app->advance(kToTermsMs);
    ASSERT_EQ(app->scenes().currentScene(), "splash_notAgreed");
    arrow = app->find("forwardArrow");
    agree = app->findText("AGREE & CONTINUE");
    link = app->findText("Terms of Service");
    ASSERT_TRUE(arrow != nullptr && agree != nullptr && link != nullptr);
  }
  // Reads the stored state rather than the app's memory, so true means that the agreement was
  // really written.
  bool agreed() const { return storedFlag(app->documentsDir(), "termsAgreed"); }
  eng::Point centre(const eng::DisplayObject* o) const { return eng::HeadlessApp::centreOf(*o); }

  std::unique_ptr<eng::HeadlessApp> app;
  // These point at objects that belong to the app's stage, and must not be used once the app is
  // gone.
  eng::DisplayObject* arrow = nullptr;
  eng::TextObject* agree = nullptr;
  eng::TextObject* link = nullptr;
};

TEST_F(TermsTest, ControlsStandWhereTheLayoutPutsThem) {
  const float w = 1080;
  const float h = 1920;
  // Positions are fractions of the content size: the arrow's centre is at 324, 1574.4.
  EXPECT_NEAR(centre(arrow).x, 0.3f * w, 0.5);
  EXPECT_NEAR(centre(arrow).y, 0.82f * h, 0.5);
  EXPECT_EQ(arrow->rotation, 180);
  EXPECT_GT(arrow->width(), 0) << "the backIcon frame was found";
  // Texts are checked by their left edge, 399.6 here, so the length of the wording does not
  // matter.
  EXPECT_NEAR(agree->contentBounds().xMin, 0.37f * w, 0.5);
  EXPECT_NEAR(centre(agree).y, 0.82f * h, 0.5);
  EXPECT_NEAR(link->contentBounds().xMin, 0.26f * w, 0.5);
  EXPECT_NEAR(centre(link).y, 0.7f * h, 0.5);
  auto* line = app->find("termsLink.line");
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->contentBounds().xMin, 0.26f * w, 0.5);
  EXPECT_NEAR(line->contentBounds().width(), link->width(), 0.5);
  // The underline lies 54 units below the link's centre: 1344 + 54 = 1398.
  EXPECT_NEAR(centre(line).y, 0.7f * h + 0.05f * w, 0.5);
}

TEST_F(TermsTest, TouchStartedOnTheArrowAgreesWhereverItIsLifted) {
  app->touchBegan(centre(arrow));
  const float s = 0.675f;  // ARScaleFactor at 1080 x 1920
  EXPECT_FLOAT_EQ(arrow->xScale, 0.9f * s) << "shrunk while pressed";
  app->touchMoved({1000, 300});
  app->frames(1);
  EXPECT_FALSE(agreed());
  // Counted before the release, since the main menu may already have been asked for; only the
  // difference matters.
  const int asked = mainMenuAsks(*app);
  app->touchEnded({1000, 300});
  EXPECT_TRUE(agreed());
  app->advance(300);
  EXPECT_EQ(mainMenuAsks(*app), asked + 1) << "went for the main menu";
  EXPECT_FLOAT_EQ(arrow->xScale, s);
  EXPECT_EQ(app->scenes().currentScene(), "splash_notAgreed") << "the terms screen stays";
}

// The opposite rule to the arrow's: where the touch began is irrelevant, and only the place where
// it is lifted decides.
TEST_F(TermsTest, AgreeTextAgreesOnlyWhenTheTouchEndsOverIt) {
  app->touchBegan(centre(agree));
  app->touchMoved({540, 300});
  app->touchEnded({540, 300});
  EXPECT_FALSE(agreed()) << "started on the text, lifted elsewhere";

  app->touchBegan({900, 1200});
  app->touchMoved(centre(agree));
  app->touchEnded(centre(agree));
  EXPECT_TRUE(agreed()) << "lifted over the text";
  EXPECT_FLOAT_EQ(agree->xScale, 1) << "no shrink feedback";
}

TEST_F(TermsTest, TermsLinkOpensThePageAndChangesNothing) {
  const auto before = testing::storedState(app->documentsDir());
  app->tapOn(link);
  app->advance(500);
  // Has to be fatal, because the next line indexes the list.
  ASSERT_EQ(app->openedURLs().size(), 1u);
  EXPECT_EQ(app->openedURLs()[0], settings::kTermsOfServiceURL);
  EXPECT_EQ(testing::storedState(app->documentsDir()), before);
  EXPECT_EQ(app->scenes().currentScene(), "splash_notAgreed");
}

// The quotation's flag is already stored by now, so this shows that it does not skip the quotation
// by itself; the missing agreement decides.
TEST_F(TermsTest, QuittingBeforeAgreeingShowsTheQuotationAgain) {
  const auto docs = app->documentsDir();
  eng::HeadlessApp again(mainModule::entry(), {.width = 1080, .height = 1920, .documents = docs});
  EXPECT_EQ(again.scenes().currentScene(), "quoteScene");
}

TEST(OpeningFlowTest, ScreensMoveOnWhenTheStateCannotBeWritten) {
  eng::HeadlessApp probe;  // only for a fresh folder
  const auto docs = probe.documentsDir() / "app";
  auto app = startWholeApp({.documents = docs});
  // A folder where the state file should be, put there after start-up: the state cannot be
  // replaced. (One found there at start-up is moved aside as appData.json.bad.)
  std::filesystem::remove(docs / "appData.json");
  // The inner folder keeps the directory from being empty, so neither renaming a file over it nor
  // a plain remove can clear it.
  std::filesystem::create_directories(docs / "appData.json" / "inner");
  EXPECT_EQ(app->scenes().currentScene(), "quoteScene");
  app->advance(kToTermsMs);
  EXPECT_EQ(app->scenes().currentScene(), "splash_notAgreed");
  const int asked = mainMenuAsks(*app);
  app->tapOn(app->findText("AGREE & CONTINUE"));
  app->advance(200);
  EXPECT_EQ(mainMenuAsks(*app), asked + 1) << "agreeing still moves on";
  // Asked of the context because nothing could reach the disk.
  EXPECT_TRUE(appContext::of(app->engine())->appData.get("termsAgreed")) << "held in memory";
  EXPECT_TRUE(std::filesystem::is_directory(docs / "appData.json"));
}

TEST(SplashAgreedTest, ReturningUserSeesTheSplashWithFullBarAtTwoAndAHalfSeconds) {
  std::unique_ptr<eng::HeadlessApp> first = startWholeApp();
  first->advance(kToTermsMs);
  first->tapOn(first->findText("AGREE & CONTINUE"));
  // Without the stored flag the second app would open the quotation and every later check would
  // fail confusingly.
  ASSERT_TRUE(storedFlag(first->documentsDir(), "termsAgreed"));

  eng::HeadlessApp app(mainModule::entry(),
                       {.width = 1080, .height = 1920, .documents = first->documentsDir()});
  EXPECT_EQ(app.scenes().currentScene(), "splash_agreed");
  for (const char* logo : {"korvelLogo", "tavrinLogo", "meskaroLogo"}) {
    auto* image = app.find(logo);
    ASSERT_NE(image, nullptr) << logo;
    EXPECT_GT(image->width(), 0) << logo << " loaded";
    EXPECT_NEAR(eng::HeadlessApp::centreOf(*image).y, 0.82f * 1920, 0.5) << logo;
  }
  EXPECT_NEAR(eng::HeadlessApp::centreOf(*app.find("korvelLogo")).x, 0.2f * 1080, 0.5);
  // The expected scale is 0.9 * 2.8 * 1080 / 3200 = 0.8505, and 0.637875 for the next logo.
  EXPECT_NEAR(app.find("tavrinLogo")->xScale, 0.9f * 2.8f * 1080 / 3200, 1e-5);
  EXPECT_NEAR(app.find("meskaroLogo")->xScale, 0.9f * 2.1f * 1080 / 3200, 1e-5);

  app.advance(1250);
  EXPECT_NEAR(fillRight(app), 540, 2);
  app.advance(1250);
  EXPECT_FLOAT_EQ(fillRight(app), 1080) << "full at 2.5 s";
  // Now at 3490 ms, 10 ms before the move. The one ask so far comes from building the menu ahead;
  // the step to 3510 ms adds the real one.
  app.advance(990);
  EXPECT_EQ(mainMenuAsks(app), 1) << "built in advance only";
  app.advance(20);  // 3.5 s: on to the main menu, which does not exist yet
  EXPECT_EQ(mainMenuAsks(app), 2);
  EXPECT_EQ(app.scenes().currentScene(), "splash_agreed");
}

}  // namespace
}  // namespace app
