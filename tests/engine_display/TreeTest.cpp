// The display tree without drawing: transforms, conversions, bounds, ordering, removal,
// effective alpha and visibility, listener dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/display/Group.h"
#include "engine/display/LineShape.h"
#include "engine/display/Shapes.h"

namespace eng {
namespace {

// Builds small trees of groups and shapes in memory and checks the numbers and child orders they
// give, with nothing rendered. The placement tests set plain fields on a parent chain or a single
// shape, then compare converted points or content bounds, mostly within kEps because rotations go
// through rounded arithmetic. The ordering tests share a fixture of four named siblings and read
// the child list back as one string. The listener tests dispatch events by hand and follow the
// calls through captured locals.
constexpr float kEps = 1e-3f;

void expectPoint(Point got, Point want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what << ": x";
  EXPECT_NEAR(got.y, want.y, kEps) << what << ": y";
}

// Joins the names in child list order, back to front: the last letter is the topmost sibling.
std::string names(const Group& g) {
  std::string s;
  for (const auto& c : g.children()) s += c->name;
  return s;
}

// A rect inside an inner group inside an outer group, each with its own placement.
struct TransformCase {
  const char* name;
  float outerX, outerY, outerXScale, outerYScale, outerRotation;
  float innerX, innerY, innerScale, innerRotation;
  Point local;
  Point content;
};

// Scale applies before rotation, and rotation before the offset. In "vertical flip under
// rotation", (0, 10) flips to (0, -10), which a clockwise quarter turn takes to (10, 0). In
// "rotation inside scale", the inner turn makes (0, 1) and the outer x scale of 2 then has nothing
// to stretch; the reverse order would give (0, 2).
const TransformCase kTransformCases[] = {
    {"identity", 0, 0, 1, 1, 0, 0, 0, 1, 0, {3, 4}, {3, 4}},
    {"translated twice", 10, 20, 1, 1, 0, 5, 7, 1, 0, {1, 1}, {16, 28}},
    {"nested scale", 10, 0, 2, 2, 0, 5, 0, 3, 0, {1, 1}, {10 + 2 * (5 + 3), 2 * 3}},
    {"per-axis scale", 0, 0, 2, 0.5f, 0, 0, 0, 1, 0, {4, 4}, {8, 2}},
    {"rotation 90 is clockwise", 0, 0, 1, 1, 90, 0, 0, 1, 0, {10, 0}, {0, 10}},
    {"rotation then offset", 100, 100, 1, 1, 0, 0, 0, 1, 180, {10, 5}, {90, 95}},
    {"horizontal flip", 50, 0, -1, 1, 0, 0, 0, 1, 0, {10, 3}, {40, 3}},
    {"vertical flip under rotation", 0, 0, 1, -1, 90, 0, 0, 1, 0, {0, 10}, {10, 0}},
    {"rotation inside scale", 0, 0, 2, 1, 0, 0, 0, 1, 90, {1, 0}, {0, 1}},
};

TEST(Transform, LocalToContentAndBack) {
  for (const auto& tc : kTransformCases) {
    auto outer = Group::create();
    outer->x = tc.outerX;
    outer->y = tc.outerY;
    outer->xScale = tc.outerXScale;
    outer->yScale = tc.outerYScale;
    outer->rotation = tc.outerRotation;
    auto inner = Group::create(outer.get());
    inner->x = tc.innerX;
    inner->y = tc.innerY;
    inner->setScale(tc.innerScale);
    inner->rotation = tc.innerRotation;
    // Local points count from the rect's position, not from a corner, so its 10 x 10 size does not
    // enter the expected values.
    auto rect = RectShape::create(inner.get(), 0, 0, 10, 10);
    expectPoint(rect->localToContent(tc.local), tc.content, tc.name);
    expectPoint(rect->contentToLocal(tc.content), tc.local, std::string(tc.name) + " (back)");
  }
}

// A squashed transform has no inverse: it must not pretend to be the identity, which would map
// every content point back onto itself.
TEST(Transform, ASquashedTransformHasNoInverse) {
  const struct {
    const char* what;
    float xScale, yScale;
    bool invertible;
  } cases[] = {{"both 0", 0, 0, false},
               {"x 0", 0, 1, false},
               {"y 0", 1, 0, false},
               {"flipped", -1, 2, true}};
  for (const auto& c : cases) {
    // Placed far from the origin so that the possible answers differ: for content point (10, 10),
    // an identity would return (10, 10) and undoing the offset alone (-490, -490), while the
    // expected fallback is exactly (0, 0).
    auto rect = RectShape::create(nullptr, 500, 500, 10, 10);
    rect->xScale = c.xScale;
    rect->yScale = c.yScale;
    EXPECT_EQ(rect->localToContentTransform().inverse().has_value(), c.invertible) << c.what;
    if (!c.invertible) {
      const Point p = rect->contentToLocal({10, 10});
      EXPECT_EQ(p.x, 0) << c.what;
      EXPECT_EQ(p.y, 0) << c.what;
    }
  }
}

// One placement of a 40 x 20 rect at (100, 100); want lists xMin, yMin, xMax, yMax.
struct BoundsCase {
  const char* name;
  float anchorX, anchorY, rotation, xScale;
  Bounds want;
};

TEST(Bounds, AnchorsRotationAndFlip) {
  // An anchor is the fraction of the size that lies on the position: with 1, 1 the box starts at
  // 100 - 40 = 60 and 100 - 20 = 80. A flip mirrors about that same point, so 100..140 becomes
  // 60..100. At 45 degrees the half extent is (20 + 10) * 0.70711 = 21.2132 on both axes.
  const BoundsCase cases[] = {
      {"centred", 0.5f, 0.5f, 0, 1, {80, 90, 120, 110}},
      {"top-left anchor", 0, 0, 0, 1, {100, 100, 140, 120}},
      {"bottom-right anchor", 1, 1, 0, 1, {60, 80, 100, 100}},
      {"rotated 90 about the centre", 0.5f, 0.5f, 90, 1, {90, 80, 110, 120}},
      {"top-left anchor flipped", 0, 0, 0, -1, {60, 100, 100, 120}},
      {"rotated 45",
       0.5f,
       0.5f,
       45,
       1,
       {100 - 21.2132f, 100 - 21.2132f, 100 + 21.2132f, 100 + 21.2132f}},
  };
  for (const auto& bc : cases) {
    auto rect = RectShape::create(nullptr, 100, 100, 40, 20);
    rect->anchorX = bc.anchorX;
    rect->anchorY = bc.anchorY;
    rect->rotation = bc.rotation;
    rect->xScale = bc.xScale;
    const Bounds b = rect->contentBounds();
    EXPECT_NEAR(b.xMin, bc.want.xMin, kEps) << bc.name;
    EXPECT_NEAR(b.yMin, bc.want.yMin, kEps) << bc.name;
    EXPECT_NEAR(b.xMax, bc.want.xMax, kEps) << bc.name;
    EXPECT_NEAR(b.yMax, bc.want.yMax, kEps) << bc.name;
  }
}

TEST(Bounds, GroupIsTheUnionOfItsChildren) {
  auto g = Group::create();
  g->x = 10;
  RectShape::create(g.get(), 0, 0, 20, 20);    // -10..10
  RectShape::create(g.get(), 50, 30, 10, 40);  // 45..55, 10..50
  // The size spans the outermost edges, gaps included: -10 to 55 across and -10 to 50 down.
  EXPECT_FLOAT_EQ(g->width(), 65);
  EXPECT_FLOAT_EQ(g->height(), 60);
  // Only x moves between group and content space, by the group's 10.
  const Bounds b = g->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 0);
  EXPECT_FLOAT_EQ(b.xMax, 65);
  EXPECT_FLOAT_EQ(b.yMin, -10);
  EXPECT_FLOAT_EQ(b.yMax, 50);
}

TEST(Bounds, AnchoredGroupPutsItsAnchorOnItsPosition) {
  auto g = Group::create();
  g->x = 100;
  g->y = 100;
  auto r = RectShape::create(g.get(), 0, 0, 20, 20);
  r->anchorX = r->anchorY = 0;  // union is 0..20 in group space
  g->anchorChildren = true;
  // The anchor picks the point (10, 20) of the 0..20 union, and the children shift so that it
  // falls on (100, 100). This gives x from 90 to 110 and y from 80 to 100.
  g->anchorX = 0.5f;
  g->anchorY = 1;
  const Bounds b = r->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 90);
  EXPECT_FLOAT_EQ(b.xMax, 110);
  EXPECT_FLOAT_EQ(b.yMin, 80);
  EXPECT_FLOAT_EQ(b.yMax, 100);
  expectPoint(r->contentToLocal({90, 80}), {0, 0}, "anchored group back");
  const Bounds gb = g->contentBounds();
  EXPECT_FLOAT_EQ(gb.xMin, 90);
  EXPECT_FLOAT_EQ(gb.yMax, 100);
}

// A square of 10 units that counts how often its size is asked for.
class CountedSquare : public DisplayObject {
 public:
  // Width and height share one counter, so measuring the square once in full costs two.
  float width() const override {
    ++asked;
    return 10;
  }
  float height() const override {
    ++asked;
    return 10;
  }
  mutable long asked = 0;
};

TEST(Bounds, NestedGroupsMeasureWhatTheyHoldOnceAQuery) {
  // Twelve groups deep, every other one anchoring its children, each shifted by one unit: a
  // group that measured its children once for each of its origin, width and height would ask
  // the square 3^12 times.
  auto top = Group::create();
  Group* g = top.get();
  for (int depth = 0; depth < 12; ++depth) {
    auto inner = Group::create(g);
    inner->x = 1;
    // Odd depths anchor, so the outermost anchoring group is the second one down, at x = 1 + 1 =
    // 2.
    inner->anchorChildren = depth % 2 == 1;
    inner->anchorX = inner->anchorY = 0;
    g = inner.get();
  }
  auto square = std::make_shared<CountedSquare>();
  square->anchorX = square->anchorY = 0;
  g->insertObject(square);
  // Narrower but taller than the square, so the union takes its width of 10 from the square and
  // its height of 20 from the line.
  LineShape::create(g, {0, 0}, {4, 20});

  // Whatever building the tree asked for is not charged to the query.
  square->asked = 0;
  const Bounds b = top->contentBounds();
  // Each anchoring group moves what it holds back onto its own origin, so only the shifts of
  // the two groups outside the outermost one remain.
  EXPECT_NEAR(b.xMin, 2, kEps);
  EXPECT_NEAR(b.xMax, 12, kEps);
  EXPECT_NEAR(b.yMin, 0, kEps);
  EXPECT_NEAR(b.yMax, 20, kEps);
  // Has to be checked before the comparisons below, which measure the tree again and raise the
  // count.
  EXPECT_LE(square->asked, 4) << "the square's size asked for by one bounds query";
  // The one walk gives what the three separate questions give.
  const DisplayObject::LocalBox box = top->localBox();
  EXPECT_EQ(box.origin.x, top->rectOrigin().x);
  EXPECT_EQ(box.origin.y, top->rectOrigin().y);
  EXPECT_EQ(box.width, top->width());
  EXPECT_EQ(box.height, top->height());
}

TEST(Bounds, LineIgnoresAnchorsAndCoversItsPoints) {
  auto line = LineShape::create(nullptr, {10, 10}, {30, 5});
  line->append({20, 40});
  // The box is 20 x 35; a centred anchor would have shifted it by 10 and 17.5.
  const Bounds b = line->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 10);
  EXPECT_FLOAT_EQ(b.yMin, 5);
  EXPECT_FLOAT_EQ(b.xMax, 30);
  EXPECT_FLOAT_EQ(b.yMax, 40);
}

TEST(Shapes, SizeChangesLaterAndCircleHitsOnlyInsideItsDisc) {
  auto rect = RectShape::create(nullptr, 0, 0, 10, 2);
  rect->setWidth(300);
  EXPECT_FLOAT_EQ(rect->contentBounds().width(), 300);
  rect->setHeight(-5);  // a negative size is no size
  EXPECT_FLOAT_EQ(rect->height(), 0);

  auto circle = CircleShape::create(nullptr, 0, 0, 10);
  EXPECT_TRUE(circle->hitsLocal({0, 9}));
  // 8² + 8² = 128 is more than 10² = 100. With radius 20 the limit is 400, so (12, 12) at 288 is
  // inside.
  EXPECT_FALSE(circle->hitsLocal({8, 8}));  // inside the square, outside the disc
  circle->setRadius(20);
  EXPECT_TRUE(circle->hitsLocal({12, 12}));
}

// Four siblings created in the order "abcd". The objects vector holds its own reference to each,
// so a child can leave the group, or outlive it, and still be examined.
class Ordering : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"a", "b", "c", "d"}) {
      auto r = RectShape::create(group.get(), 0, 0, 1, 1);
      r->name = n;
      objects.push_back(r);
    }
  }
  std::shared_ptr<Group> group = Group::create();
  std::vector<std::shared_ptr<RectShape>> objects;
};

TEST_F(Ordering, ToFrontAndToBackMoveOnlyAmongSiblings) {
  // Indices into objects stay fixed while the group's order changes: 1 is still "b" and 2 still
  // "c" after every move.
  objects[1]->toFront();
  EXPECT_EQ(names(*group), "acdb");
  objects[2]->toBack();
  EXPECT_EQ(names(*group), "cadb");
  objects[2]->toBack();  // already first
  EXPECT_EQ(names(*group), "cadb");
  auto loose = RectShape::create(nullptr, 0, 0, 1, 1);
  loose->toFront();  // detached: nothing happens
  EXPECT_EQ(names(*group), "cadb");
}

TEST_F(Ordering, RemoveSelfKeepsTheHandleAndInsertMovesBetweenParents) {
  std::weak_ptr<RectShape> weak = objects[0];
  objects[0]->removeSelf();
  EXPECT_EQ(names(*group), "bcd");
  EXPECT_EQ(objects[0]->parent(), nullptr);
  objects[0]->removeSelf();  // again: a no-op
  // Drops the last handle to "a". The remaining handles move down, so from here objects[0] is "b"
  // and objects[1] is "c".
  objects.erase(objects.begin());
  EXPECT_TRUE(weak.expired()) << "the group must not keep a removed object alive";

  auto other = Group::create();
  other->insert(objects[0]);  // "b" moves
  EXPECT_EQ(names(*group), "cd");
  EXPECT_EQ(names(*other), "b");
  EXPECT_EQ(objects[0]->parent(), other.get());

  group->insertAt(0, objects[0]);
  EXPECT_EQ(names(*group), "bcd");
  group->insertAt(99, objects[0]);  // an index past the end appends
  EXPECT_EQ(names(*group), "cdb");
  group->insert(objects[1]);  // re-inserting a child moves it on top
  EXPECT_EQ(names(*group), "dbc");
  // The argument names the slot of "d", which the move itself empties. Without its own pointer
  // taken before the removal, the insert could find "b" there instead.
  other->insertObject(group->children()[0]);  // a reference into the list it leaves
  EXPECT_EQ(names(*group), "bc");
  EXPECT_EQ(names(*other), "d");
}

TEST_F(Ordering, ChildrenThatOutliveTheirGroupAreLeftWithoutAParent) {
  // Releases the fixture's only handle to the group, while the children live on through objects.
  // Their parent pointers must be cleared as it goes, since the visibility check below climbs
  // through them.
  group.reset();
  for (const auto& object : objects) {
    EXPECT_EQ(object->parent(), nullptr) << object->name;
    EXPECT_TRUE(object->effectivelyVisible()) << object->name;
    object->removeSelf();  // a no-op, not a call into the group that is gone
  }
}

TEST_F(Ordering, InsertingAGroupIntoItselfOrItsDescendantIsRefused) {
  auto inner = Group::create(group.get());
  auto innermost = Group::create(inner.get());
  // Accepting this would close a loop of parents: walks up the ancestors would not end, and groups
  // owning each other would not be freed.
  innermost->insert(group);
  inner->insert(inner);
  EXPECT_EQ(group->parent(), nullptr);
  EXPECT_EQ(inner->parent(), group.get());
  EXPECT_EQ(innermost->numChildren(), 0u);
}

TEST(Effective, AlphaMultipliesAndVisibilityNeedsEveryAncestor) {
  auto outer = Group::create();
  auto inner = Group::create(outer.get());
  auto rect = RectShape::create(inner.get(), 0, 0, 1, 1);
  outer->alpha = 0.5f;
  inner->alpha = 0.5f;
  rect->alpha = 0.8f;
  // 0.5 * 0.5 * 0.8 = 0.2.
  EXPECT_NEAR(rect->effectiveAlpha(), 0.2f, 1e-6);
  EXPECT_TRUE(rect->effectivelyVisible());
  // The rect's own flag stays set; only the ancestor's decides the result.
  outer->isVisible = false;
  EXPECT_FALSE(rect->effectivelyVisible());
  EXPECT_TRUE(outer->parent() == nullptr);
}

TEST(Listeners, RunInOrderUntilOneHandlesIt) {
  auto rect = RectShape::create(nullptr, 0, 0, 1, 1);
  std::string calls;
  rect->addTouchListener([&](TouchEvent&) {
    calls += "1";
    return false;
  });
  rect->addTouchListener([&](TouchEvent& e) {
    calls += "2";
    return e.phase == TouchPhase::Ended;
  });
  rect->addTouchListener([&](TouchEvent&) {
    calls += "3";
    return true;
  });
  // The default phase is not Ended, so the second listener declines and the third handles it,
  // giving "123". The Ended event stops at the second, adding "12".
  TouchEvent began;
  EXPECT_TRUE(rect->dispatchTouch(began));
  EXPECT_EQ(began.target, rect.get());
  TouchEvent ended;
  ended.phase = TouchPhase::Ended;
  EXPECT_TRUE(rect->dispatchTouch(ended));
  EXPECT_EQ(calls, "12312");
  TapEvent tap;
  EXPECT_FALSE(rect->dispatchTap(tap));  // no tap listeners
}

TEST(Listeners, AListenerMayClearOrAddListenersWhileItRuns) {
  auto rect = RectShape::create(nullptr, 0, 0, 1, 1);
  int added = 0;
  // Captures a raw pointer: a shared one, stored in the rect's own listener list, would keep the
  // rect alive through itself.
  rect->addTapListener([&, r = rect.get()](TapEvent&) {
    // This drops the list's hold on the closure that is running, and the next statement still
    // reads r from it, so the dispatch must keep the closure alive until it returns.
    r->clearTapListeners();
    r->addTapListener([&](TapEvent&) {
      ++added;
      return true;
    });
    return false;
  });
  TapEvent first;
  EXPECT_FALSE(rect->dispatchTap(first));  // the one added during the dispatch waits
  EXPECT_EQ(added, 0);
  TapEvent second;
  // The first listener is gone by now, so the added one runs alone and its true becomes the
  // result.
  EXPECT_TRUE(rect->dispatchTap(second));
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace eng
