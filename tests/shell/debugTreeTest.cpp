// The developer's view of the display tree (--debug-tree) follows what is drawn: it is written
// again at the next beat after a frame, and while nothing is drawn it is left alone and its
// beat wakes no frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "engine/display/TextObject.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Viewport.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/testing/TempDir.h"

namespace app {
namespace {

nlohmann::json readTree(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

bool showsText(const nlohmann::json& tree, const std::string& text) {
  if (!tree.is_object()) return false;
  for (const auto& o : tree["objects"]) {
    if (o.value("text", "") == text && o.value("shown", false)) return true;
  }
  return false;
}

TEST(DebugTreeTest, IsWrittenAfterAFrameAndLeftAloneWhileNothingIsDrawn) {
  eng::HeadlessApp harness{{}, {.width = 540, .height = 960}};
  appContext ctx{harness.engine()};
  eng::TempDir dir;
  const std::filesystem::path file = dir.path() / "tree.json";
  eng::HeadlessCanvas canvas(540, 960);
  const eng::Viewport viewport{1, 0, 0, 540, 960};
  harness.setAfterFrame([&] {
    if (harness.engine().needsRedraw()) harness.engine().draw(canvas.renderer(), viewport);
  });
  auto label = eng::TextObject::create(&harness.stage(), "first", 270, 300, kRoboto, 30);
  ctx.debugTreeFile = file;
  ctx.startDebugTree();

  harness.advance(2 * appContext::kDebugTreeMs);
  nlohmann::json tree = readTree(file);
  EXPECT_TRUE(showsText(tree, "first")) << "the first frame's tree was not written";
  const long drawn = harness.engine().framesDrawn();
  EXPECT_EQ(tree.value("framesDrawn", -1L), drawn);

  std::filesystem::remove(file);
  harness.advance(8 * appContext::kDebugTreeMs);
  EXPECT_FALSE(std::filesystem::exists(file)) << "written again while nothing was drawn";
  EXPECT_EQ(harness.engine().framesDrawn(), drawn) << "the tree's beat woke a frame";

  const double changedAt = harness.engine().now() + 10;
  harness.engine().timers().after(10, [&] { label->setText("second"); });
  harness.advance(2 * appContext::kDebugTreeMs);
  tree = readTree(file);
  EXPECT_TRUE(showsText(tree, "second")) << "a change drawn was not written";
  EXPECT_EQ(tree.value("framesDrawn", -1L), drawn + 1);
  // When that frame was drawn, on the clock the tree gives: the end of the frames it counts.
  EXPECT_GE(tree.value("lastFrameClockMs", -1.0), changedAt);
  EXPECT_LT(tree.value("lastFrameClockMs", -1.0), changedAt + appContext::kDebugTreeMs);
  EXPECT_LE(tree.value("lastFrameClockMs", -1.0), tree.value("clockMs", -1.0));
}

}  // namespace
}  // namespace app
