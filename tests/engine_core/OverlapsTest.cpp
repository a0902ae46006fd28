// Which drawn objects lie over which: only covers drawn above count, hidden or faded-out
// objects take no part, slivers pass, and a screen rectangle leaves out what lies beyond it.
#include "engine/testing/Overlaps.h"

#include <gtest/gtest.h>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"

namespace eng {
namespace {

bool named(const DisplayObject& o, const char* prefix) { return o.name.rfind(prefix, 0) == 0; }

struct OverlapsTest : ::testing::Test {
  std::shared_ptr<Group> root = Group::create();
  OverlapRules rules{.isCover = [](const DisplayObject& o) { return named(o, "cover"); },
                     .isCovered = [](const DisplayObject& o) { return named(o, "picture"); }};
  // A 100 x 100 picture with its top-left corner at (0, 0).
  std::shared_ptr<RectShape> picture = [this] {
    auto p = RectShape::create(root.get(), 50, 50, 100, 100);
    p->name = "picture";
    return p;
  }();
  std::shared_ptr<RectShape> cover(float x, float y, float w, float h) {
    auto c = RectShape::create(root.get(), x, y, w, h);
    c->name = "cover";
    return c;
  }
};

TEST_F(OverlapsTest, ACoverAboveCountsByTheShareOfThePictureItHidesOrOfItself) {
  cover(50, 0, 100, 100);  // half on the top half of the picture, half above it
  auto found = findOverlaps(*root, rules);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].over, "cover");
  EXPECT_EQ(found[0].under, "picture");
  EXPECT_NEAR(found[0].share, 0.5f, 1e-4f);

  // A small cover wholly on the picture hides 1 % of it, and lies on it with all of itself.
  root = Group::create();
  picture = RectShape::create(root.get(), 50, 50, 100, 100);
  picture->name = "picture";
  cover(50, 50, 10, 10);
  found = findOverlaps(*root, rules);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].share, 1.0f, 1e-4f);
}

TEST_F(OverlapsTest, CoversBeneathHiddenFadedOrSliversDoNotCount) {
  struct caseOf {
    const char* what;
    std::function<void(OverlapsTest&)> make;
  };
  const caseOf cases[] = {
      {"beneath", [](OverlapsTest& t) { t.cover(50, 50, 100, 100)->toBack(); }},
      {"hidden", [](OverlapsTest& t) { t.cover(50, 50, 100, 100)->isVisible = false; }},
      {"faded out", [](OverlapsTest& t) { t.cover(50, 50, 100, 100)->alpha = 0.01f; }},
      {"a sliver", [](OverlapsTest& t) { t.cover(50, -19.5f, 100, 40); }},
      {"picture hidden", [](OverlapsTest& t) {
         t.cover(50, 50, 100, 100);
         t.picture->isVisible = false;
       }}};
  for (const caseOf& c : cases) {
    root = Group::create();
    picture = RectShape::create(root.get(), 50, 50, 100, 100);
    picture->name = "picture";
    c.make(*this);
    EXPECT_TRUE(findOverlaps(*root, rules).empty()) << c.what;
  }
}

TEST_F(OverlapsTest, AScreenLeavesOutWhatLiesBeyondIt) {
  cover(50, 75, 100, 50);  // the bottom half, which the screen cuts off
  rules.screen = Bounds{0, 0, 200, 50};
  EXPECT_TRUE(findOverlaps(*root, rules).empty());
  EXPECT_NEAR(offScreenShare(drawnBounds(*picture), *rules.screen), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace eng
