// The info menu, its two pages and the about overlay on the virtual clock, reached by scene
// changes from a bare test screen (the main menu lives in another module).
#include <gtest/gtest.h>

#include <string>

#include "app/shell/appName.h"
#include "app/shell/appNameOverlay.h"
#include "app/shell/appSettings.h"
#include "app/shell/limitationsScene.h"
#include "appRun.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/scenes/SceneManager.h"
#include "engine/widgets/TableView.h"

namespace app {
namespace {

using testing::startWholeApp;

// A screen standing in for the main menu, so that the back buttons have somewhere to go.
class standInMenu : public eng::Scene {};

// Starts a fresh app in the given environment and opens the scene by name, skipping the way a user
// would take. The 100 ms let the scene settle before a test looks at it.
std::unique_ptr<eng::HeadlessApp> appOn(const std::string& scene, const std::string& environment) {
  auto app = startWholeApp({.environment = environment});
  if (!app->scenes().isRegistered("mainMenu")) {
    app->scenes().registerScene("mainMenu", [] { return std::make_unique<standInMenu>(); });
  }
  app->scenes().gotoScene(scene);
  app->advance(100);
  return app;
}

// The content width that the expected sizes and positions below are worked out from; the matching
// height is 1920.
constexpr float kW = 1080;

TEST(InfoMenuTest, EntriesLeadToTheirPagesAndTheBackButtonToTheMainMenu) {
  struct Case {
    const char* tap;
    const char* scene;  // where it leads; nullptr: opens the terms page and stays
  } cases[] = {
      {"Key Limitations", "limitationsScene"},
      {"Terms of Service", nullptr},
      {"Contact Us", "logosScene"},
      {"backIcon", "mainMenu"},
  };
  // Each entry gets its own app, so the list of opened addresses starts empty and no scene change
  // carries over to the next case.
  for (const Case& c : cases) {
    auto app = appOn("infoMenu", "device");
    // The first three entries are found by the text they show. The back button shows none and is
    // found by its object name instead.
    eng::DisplayObject* control = app->findText(c.tap);
    if (control == nullptr) control = app->find(c.tap);
    ASSERT_NE(control, nullptr) << c.tap;
    app->tapOn(control);
    app->advance(200);
    if (c.scene != nullptr) {
      EXPECT_EQ(app->scenes().currentScene(), c.scene) << c.tap;
      EXPECT_TRUE(app->openedURLs().empty()) << c.tap;
    } else {
      EXPECT_EQ(app->scenes().currentScene(), "infoMenu") << c.tap;
      ASSERT_EQ(app->openedURLs().size(), 1u) << c.tap;
      EXPECT_EQ(app->openedURLs()[0], settings::kTermsOfServiceURL);
    }
  }
}

TEST(InfoMenuTest, EntriesStandAtTheirHeightsWithTwoColourUnderlines) {
  auto app = appOn("infoMenu", "device");
  const struct {
    const char* text;
    float share;
  } entries[] = {{"Key Limitations", 0.2f}, {"Terms of Service", 0.45f}, {"Contact Us", 0.7f}};
  for (const auto& entry : entries) {
    auto* text = app->findText(entry.text);
    ASSERT_NE(text, nullptr) << entry.text;
    // The shares are of the content height: 0.2, 0.45 and 0.7 put the centres at 384, 864 and
    // 1344.
    EXPECT_NEAR(eng::HeadlessApp::centreOf(*text).y, entry.share * 1920, 1) << entry.text;
    EXPECT_TRUE(app->isShown(text)) << entry.text;
  }
}

TEST(InfoScreensTest, TheBackKeyChangesNothingOnAnyOfThem) {
  for (const char* scene : {"infoMenu", "limitationsScene", "logosScene"}) {
    auto app = appOn(scene, "device");
    // The key counts as handled although nothing happens. Were it passed on, the platform's
    // default could leave the app, which the quit check below would show.
    EXPECT_TRUE(app->pressKey("back")) << "consumed by the entry module";
    app->advance(300);
    EXPECT_EQ(app->scenes().currentScene(), scene);
    EXPECT_FALSE(app->services().quitRequested) << scene;
  }
}

TEST(LimitationsTest, FiveRowsInOrderEachAsHighAsItsTextPlusAMarginWithSeparatorsButTheLast) {
  auto app = appOn("limitationsScene", "device");
  auto* list = app->findAs<eng::TableView>("limitationsList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->numRows(), 5u);
  const float c = appContext::of(app->engine())->ARCorrection();
  EXPECT_FALSE(list->isBounceEnabled()) << "the desktop build does not bounce";
  list->reloadData();
  // Running sum of the heights expected so far. Each row's top must equal it, so a wrong height
  // shows at the next row, and for the last row in the content height.
  float top = 0;
  for (size_t i = 0; i < 5; ++i) {
    const limitationEntry& entry = limitationsScene::kLimitations[i];
    eng::Group* row = list->rowGroup(i);
    ASSERT_NE(row, nullptr) << i;
    eng::TextObject* title = nullptr;
    eng::TextObject* text = nullptr;
    bool line = false;
    // The parts of a row are picked out by name, not by position, so their order in the group is
    // free. The flag stays set once a separator has been seen.
    for (size_t k = 0; k < row->numChildren(); ++k) {
      auto* child = row->children()[k].get();
      if (child->name == "limitationTitle") title = dynamic_cast<eng::TextObject*>(child);
      if (child->name == "limitationText") text = dynamic_cast<eng::TextObject*>(child);
      line = line || child->name == "limitationLine";
    }
    ASSERT_TRUE(title != nullptr && text != nullptr) << i;
    EXPECT_EQ(title->text(), appContext::of(app->engine())->text(entry.limitationTitle));
    // Rows 0 to 3 have a separator; row 4, the last, must have none.
    EXPECT_EQ(line, i < 4) << "separator under row " << i;
    EXPECT_FLOAT_EQ(list->rowTop(i), top) << "row " << i;
    // The height follows the body text alone, plus 15% of the width times the correction, which is
    // 162 units at a correction of 1. The title's height does not enter.
    const float height = text->height() + 0.15f * kW * c;
    top += height;
  }
  EXPECT_NEAR(list->contentHeight(), top, 0.5);
}

// The counterpart of the bounce check in the test above: the same list, with only the environment
// changed.
TEST(LimitationsTest, ThePhoneBuildBounces) {
  auto app = appOn("limitationsScene", "simulator");
  EXPECT_TRUE(app->findAs<eng::TableView>("limitationsList")->isBounceEnabled());
}

// The third logo depends on the environment: in the simulator it opens a mail address, on the
// device it shows an alert with that address and opens nothing. The other two open a site.
TEST(LogosTest, LogosOpenTheirSitesAfterTenMillisecondsAndMeskaroByBuild) {
  struct Case {
    const char* environment;
    const char* logo;
    std::string url;  // empty: no address opened
    bool alert;
  } cases[] = {
      {"device", "images/korvelLogo.png", settings::kMakerSite, false},
      {"device", "images/tavrinLogo.png", settings::kTavrinSite, false},
      {"device", "images/meskaroLogo.png", "", true},
      {"simulator", "images/meskaroLogo.png",
       std::string("mailto:") + settings::kMeskaroMail + "?subject=Hello%20MESKARO", false},
  };
  for (const Case& c : cases) {
    auto app = appOn("logosScene", c.environment);
    auto* logo = app->find(c.logo);
    ASSERT_NE(logo, nullptr) << c.logo;
    EXPECT_GT(logo->contentBounds().width(), 0) << c.logo << " was found";
    app->tapOn(logo);
    // Checked straight after the tap, before the clock is moved on: the logo's action waits on a
    // timer. The 20 ms that follow take the clock safely past its 10 ms.
    EXPECT_TRUE(app->openedURLs().empty()) << "not before 10 ms";
    app->advance(20);
    if (c.url.empty()) {
      EXPECT_TRUE(app->openedURLs().empty()) << c.logo;
    } else {
      ASSERT_EQ(app->openedURLs().size(), 1u) << c.logo << " " << c.environment;
      EXPECT_EQ(app->openedURLs()[0], c.url);
    }
    // An alert and an opened address exclude each other, so the count is checked in every case,
    // also where no alert is expected.
    ASSERT_EQ(app->alerts().size(), c.alert ? 1u : 0u) << c.logo << " " << c.environment;
    if (c.alert) {
      EXPECT_EQ(app->alerts()[0].title, "Get in Touch!");
      EXPECT_EQ(app->alerts()[0].message,
                std::string("Email MESKARO at ") + settings::kMeskaroMail);
      EXPECT_EQ(app->alerts()[0].buttons, std::vector<std::string>{"OK"});
    }
  }
}

TEST(LogosTest, LogosStandAtTheirHeightsAndScales) {
  auto app = appOn("logosScene", "device");
  const float c = appContext::of(app->engine())->ARCorrection();
  const struct {
    const char* file;
    float share;
    float scale;
  } logos[] = {{"images/korvelLogo.png", 0.2f, 1.3f * 2.8f},
               {"images/tavrinLogo.png", 0.5f, 1.3f * 2.8f},
               {"images/meskaroLogo.png", 0.8f, 1.3f * 2.1f}};
  for (const auto& logo : logos) {
    auto* image = app->find(logo.file);
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(eng::HeadlessApp::centreOf(*image).y, logo.share * 1920, 1) << logo.file;
    // The scale is worked out from a base width of 3200: the first two logos get 3.64 x 1080 /
    // 3200, about 1.23, and the third about 0.92, each times the correction.
    EXPECT_FLOAT_EQ(image->xScale, logo.scale * c * kW / 3200) << logo.file;
  }
}

// A screen holding the app-name badge at the bottom edge, as the main menu does.
class badgeScene : public eng::Scene {
 public:
  explicit badgeScene(appContext& ctx) : ctx_(ctx) {}
  void create(eng::SceneEvent&) override {
    // The module is a temporary that is gone after this statement, so the badge must work without
    // it. The view holds the badge from the insert on.
    auto badge = appNameModule(ctx_).makeButton();
    badge->x = ctx_.W / 2;
    // The badge's middle lies on the bottom edge, so half of it hangs off the screen.
    badge->y = ctx_.H;
    view().insertObject(badge);
  }

 private:
  appContext& ctx_;
};

class AboutOverlayTest : public ::testing::Test {
 protected:
  // The scene can be registered only after the app has started, for the context it is built with
  // comes from the running engine. The app outlives the scene, so the captured pointer stays good.
  void SetUp() override {
    app = startWholeApp();
    appContext* ctx = appContext::of(app->engine());
    app->scenes().registerScene("badgeScene", [ctx] { return std::make_unique<badgeScene>(*ctx); });
    app->scenes().gotoScene("badgeScene");
    app->advance(100);
  }
  // Opens the overlay as a user does and checks that it is the one showing. It expects the badge
  // scene to be in front with no overlay open.
  void openOverlay() {
    auto* badge = app->find("appNameBadge");
    ASSERT_NE(badge, nullptr);
    auto bounds = badge->contentBounds();
    EXPECT_NEAR(bounds.yMin, 1920 - 0.1f * kW * appContext::of(app->engine())->ARCorrection(), 1)
        << "only the upper half shows";
    // The tap goes just under the badge's top edge, since its centre is at the edge of the screen.
    // The 450 ms leave time for the overlay to open.
    app->tap({kW / 2, bounds.yMin + 10});
    app->advance(450);
    ASSERT_EQ(app->scenes().overlayName(), appNameOverlay::kName);
  }
  std::unique_ptr<eng::HeadlessApp> app;
};

TEST_F(AboutOverlayTest, OpensFromTheBadgeClosesOnceAndIsBuiltAfreshEachTime) {
  openOverlay();
  auto* closeButton = app->find("aboutCloseButton");
  ASSERT_NE(closeButton, nullptr);
  EXPECT_TRUE(app->isShown(app->findText("Get More Apps")));
  // The second tap arrives while the overlay is already closing. It must neither fail nor reach
  // the badge beneath and open the overlay again.
  app->doubleTap(eng::HeadlessApp::centreOf(*closeButton));
  app->advance(450);
  EXPECT_EQ(app->scenes().overlayName(), "");
  // The overlay's objects are gone by now, so the button is looked up by name again; the earlier
  // pointer must not be used any more.
  EXPECT_EQ(app->find("aboutCloseButton"), nullptr) << "discarded when closed";
  EXPECT_EQ(app->scenes().currentScene(), "badgeScene");

  openOverlay();
  EXPECT_NE(app->find("aboutCloseButton"), nullptr) << "built again";
}

TEST_F(AboutOverlayTest, GetMoreAppsOpensTheSeriesPageInEveryBuild) {
  openOverlay();
  app->tapOn(app->find("getMoreAppsButton"));
  // No time passes between the tap and this check: unlike the logos, this button opens its address
  // at once.
  ASSERT_EQ(app->openedURLs().size(), 1u);
  EXPECT_EQ(app->openedURLs()[0], settings::kSeriesPage);
}

TEST_F(AboutOverlayTest, TheTextsSitOnTheCardInOrder) {
  openOverlay();
  const char* order[] = {"aboutQuotation", "aboutAttribution", "aboutDescription",
                         "aboutDivider",   "aboutSeries",      "getMoreAppsButton"};
  // Starts below zero so that a first text right at the top edge would still pass. Only the top
  // edges are compared, and each must lie strictly lower than the one before.
  float last = -1;
  for (const char* name : order) {
    auto* object = app->find(name);
    ASSERT_NE(object, nullptr) << name;
    const auto bounds = object->contentBounds();
    EXPECT_GT(bounds.yMin, last) << name << " lies below the one before";
    EXPECT_GE(bounds.xMin, 0) << name;
    EXPECT_LE(bounds.xMax, kW) << name;
    last = bounds.yMin;
  }
  auto* description = app->findAs<eng::TextObject>("aboutDescription");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "begins with".
  EXPECT_EQ(description->text().rfind(appNameModule::nameString, 0), 0u)
      << "the description begins with the title";
}

}  // namespace
}  // namespace app
