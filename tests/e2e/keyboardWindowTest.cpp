// The app by keyboard alone in a real window: from the terms screen to "10 yrs" on the model
// screen with Tab, Enter, the arrow keys and Space, finding the focus ring in the display tree.
#include <gtest/gtest.h>

#include "windowDriver.h"

namespace {

using namespace e2e;

// Whether the tree's focus ring lies around the named object of the scene.
bool ringAround(const fs::path& treeFile, const std::string& scene, const std::string& name) {
  auto tree = readJSON(treeFile);
  if (!tree || tree->value("scene", "") != scene) return false;
  std::optional<nlohmann::json> ring;
  std::optional<nlohmann::json> target;
  for (const auto& o : (*tree)["objects"]) {
    if (!o.value("shown", false)) continue;
    if (o.value("name", "") == "focusRing") ring = o;
    if (o.value("name", "") == name) target = o;
  }
  if (!ring || !target) return false;
  const auto& r = (*ring)["bounds"];
  const auto& t = (*target)["bounds"];
  return r[0].get<double>() <= t[0].get<double>() && r[1].get<double>() <= t[1].get<double>() &&
         r[2].get<double>() >= t[2].get<double>() && r[3].get<double>() >= t[3].get<double>();
}

// Tabs until the ring is around the object (the tree is written every 250 ms).
bool tabTo(windowApp& app, const std::string& scene, const std::string& name) {
  for (int i = 0; i < 20; ++i) {
    app.key("Tab");
    std::this_thread::sleep_for(400ms);
    if (ringAround(app.treeFile(), scene, name)) return true;
  }
  return false;
}

TEST(KeyboardWindowTest, FromTheTermsScreenToTenYearsByTheKeyboardAlone) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under Xvfb)";
  tempFolder scratch;
  const fs::path docs = scratch.path() / "documents";
  windowApp app(scratch, {"--size", "1080x1920", "--documents", docs.string()});
  ASSERT_TRUE(app.started());

  ASSERT_TRUE(app.waitShown("splash_notAgreed", "name", "agreeButton")) << "no terms screen";
  ASSERT_TRUE(tabTo(app, "splash_notAgreed", "agreeButton")) << "Tab never reached AGREE";
  app.key("Return");
  ASSERT_TRUE(app.waitShown("mainMenu", "name", "modelButton", 10s)) << "no main menu";
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(tabTo(app, "mainMenu", "modelButton")) << "Tab never reached the Model";
  app.key("Return");

  // The tour opens by itself on the first visit: three pages by Right, then Enter.
  ASSERT_TRUE(app.waitShown("modelScene", "name", "nextChevron", 10s)) << "no help tour";
  for (int page = 1; page <= 3; ++page) {
    std::this_thread::sleep_for(700ms);  // a page takes no action in its first half second
    app.key("Right");
  }
  ASSERT_TRUE(app.waitShown("modelScene", "name", "gotIt", 10s)) << "the last page never came";
  std::this_thread::sleep_for(700ms);
  app.key("Return");
  auto stored = waitForStoredFlag(docs, "helpShown", 10s);
  ASSERT_TRUE(stored.has_value()) << "Enter did not end the tour";

  std::this_thread::sleep_for(700ms);  // the tour fades out
  app.key("space");
  EXPECT_TRUE(app.waitShown("modelScene", "text", "10 yrs", 20s)) << "Space did not play";
  app.stop();
}

}  // namespace
