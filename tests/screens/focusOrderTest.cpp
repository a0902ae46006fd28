// The focus ring's order on the screens not covered by keyboardTest: the terms screen, the info
// pages and the about overlay over the menu. Each visits every control it shows once, in
// reading order, and nothing that lies beneath a modal overlay.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/shell/appNameOverlay.h"
#include "app/shell/splash_notAgreed.h"
#include "engine/scenes/SceneManager.h"
#include "wholeApp.h"

namespace app {
namespace {

using Names = std::vector<std::string>;
using testing::wholeApp;

Names order(eng::HeadlessApp& h) {
  Names names;
  for (const eng::DisplayObject* o : h.engine().focus().controls()) names.push_back(o->name);
  return names;
}

// Tab once round from nothing focused: each control once, then the first again.
Names round(eng::HeadlessApp& h) {
  h.engine().focus().clear();
  Names seen;
  for (int i = 0; i < 30; ++i) {
    h.pressKey("tab");
    const eng::DisplayObject* o = h.engine().focus().focused();
    const std::string name = o != nullptr ? o->name : "";
    if (!seen.empty() && name == seen.front()) break;
    seen.push_back(name);
  }
  return seen;
}

TEST(FocusOrderTest, TheTermsScreenOffersItsLinkAndBothWaysToAgree) {
  wholeApp app({}, false);
  eng::HeadlessApp& h = app.app();
  ASSERT_TRUE(
      h.advanceUntil([&] { return h.scenes().currentScene() == splash_notAgreed::kName; }, 20000));
  h.advance(1000);
  EXPECT_EQ(round(h), (Names{"termsLink", "forwardArrow", "agreeButton"}));
  EXPECT_EQ(round(h), order(h));
  h.engine().focus().clear();
  h.pressKey("tab");
  h.pressKey("tab");
  h.pressKey("tab");
  h.pressKey("return");
  h.advance(600);
  EXPECT_TRUE(app.storedFlag("termsAgreed")) << "Enter on AGREE & CONTINUE agrees";
}

TEST(FocusOrderTest, InfoPagesOfferTheirBackButtonEntriesAndLists) {
  wholeApp app;
  eng::HeadlessApp& h = app.app();
  h.scenes().gotoScene("infoMenu");
  h.advance(600);
  // Then the language row: the languages not in use.
  EXPECT_EQ(round(h), (Names{"backIcon", "keyLimitations", "termsOfService", "contactUs",
                             "language.es", "language.de"}));

  h.scenes().gotoScene("limitationsScene");
  h.advance(600);
  const Names page = round(h);
  EXPECT_EQ(page, (Names{"backIcon", "limitationsList"})) << "the list scrolls, so it is a stop";
  h.pressKey("end");
  h.advance(100);
  h.pressEscape();
  h.advance(600);
  EXPECT_EQ(h.scenes().currentScene(), "infoMenu") << "Escape is the page's back button";
}

TEST(FocusOrderTest, TheAboutOverlayCoversTheMenu) {
  wholeApp app;
  eng::HeadlessApp& h = app.app();
  const eng::Bounds badge = h.find("appNameBadge")->contentBounds();
  h.tap({badge.centre().x, badge.yMin + 10});
  h.advance(600);
  ASSERT_EQ(h.scenes().overlayName(), appNameOverlay::kName);
  const Names about = round(h);
  for (const char* menu : {"storyButton", "modelButton", "infoIcon", "rateIcon"}) {
    EXPECT_EQ(std::count(about.begin(), about.end(), menu), 0) << menu << " lies beneath";
  }
  EXPECT_EQ(std::count(about.begin(), about.end(), "aboutCloseButton"), 1);
  EXPECT_EQ(about, order(h));
}

}  // namespace
}  // namespace app
