// Table view and scroll view: lazy row drawing, reloading, following the finger, momentum,
// bounce, taps on row controls, sliders inside rows, clipping and rest without frame work.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/Shapes.h"
#include "engine/render/HeadlessCanvas.h"
#include "engine/render/Viewport.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/TableView.h"

namespace eng {
namespace {

TableRowOptions rowOf(float height) {
  TableRowOptions r;
  r.height = height;
  return r;
}

// A 1000 x 1000 stage with a table view of 800 x 450 whose top-left corner is at (100, 100):
// the viewport spans y = 100 to 550 on the stage.
class TableTest : public ::testing::Test {
 protected:
  HeadlessApp app{{}, {.width = 1000, .height = 1000}};
  std::vector<size_t> drawn;  // row indices, in the order the callback drew them
  std::shared_ptr<TableView> table;

  std::shared_ptr<TableView> make(bool bounce, size_t rows, float rowHeight,
                                  const RowRenderer& extra = {}) {
    if (table) table->removeSelf();
    drawn.clear();
    TableViewOptions o;
    o.left = 100;
    o.top = 100;
    o.width = 800;
    o.height = 450;
    o.isBounceEnabled = bounce;
    o.onRowRender = [this, extra](TableRowEvent& e) {
      drawn.push_back(e.index);
      if (extra) extra(e);
    };
    auto t = TableView::create(app.engine(), &app.stage(), o);
    for (size_t i = 0; i < rows; ++i) t->insertRow(rowOf(rowHeight));
    return t;
  }

  bool atRest() { return !table->isMoving() && app.engine().frames().empty(); }

  // Runs frames until the list rests (at most 10 s), noting the extremes of its position.
  void settle(float* highest = nullptr, float* lowest = nullptr) {
    for (int i = 0; i < 600 && !atRest(); ++i) {
      app.frames(1);
      if (highest) *highest = std::max(*highest, table->scrollY());
      if (lowest) *lowest = std::min(*lowest, table->scrollY());
    }
  }
};

TEST_F(TableTest, DrawsRowsAsTheyComeIntoViewAndReloadDrawsThemAll) {
  table = make(true, 20, 100);
  EXPECT_EQ(drawn, (std::vector<size_t>{0, 1, 2, 3, 4})) << "rows 0-4 touch the 450-high view";
  EXPECT_NE(table->rowGroup(4), nullptr);
  EXPECT_EQ(table->rowGroup(5), nullptr);

  // Scroll by 300 (slowly, so no momentum): rows 5 to 7 come into view, each drawn once.
  drawn.clear();
  app.touchBegan({500, 500});
  for (int y = 490; y >= 170; y -= 10) {
    app.frames(6);
    app.touchMoved({500, static_cast<float>(y)});
  }
  app.frames(30);
  app.touchEnded({500, 170});
  settle();
  const float moved = -table->scrollY();
  EXPECT_GT(moved, 250);
  EXPECT_EQ(drawn, (std::vector<size_t>{5, 6, 7})) << "scrolled by " << moved;
  EXPECT_FALSE(table->rowGroup(0)->isVisible) << "a row out of view is hidden";
  EXPECT_TRUE(table->rowGroup(5)->isVisible);

  drawn.clear();
  table->reloadData();
  ASSERT_EQ(drawn.size(), 20u) << "reloadData draws every row, in view or not";
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], i);
  EXPECT_FALSE(table->rowGroup(19)->isVisible);
  EXPECT_TRUE(table->rowGroup(6)->isVisible);
}

TEST_F(TableTest, RowsStackByTheirHeights) {
  table = make(true, 0, 0);
  for (float h : {50.0f, 120.0f, 30.0f}) table->insertRow(rowOf(h));
  EXPECT_FLOAT_EQ(table->rowTop(1), 50);
  EXPECT_FLOAT_EQ(table->rowTop(2), 170);
  EXPECT_FLOAT_EQ(table->contentHeight(), 200);
  EXPECT_FLOAT_EQ(table->minScrollY(), 0) << "content shorter than the view does not scroll";
}

TEST_F(TableTest, DragFollowsTheFinger) {
  table = make(false, 20, 100);
  app.touchBegan({500, 500});
  app.frames(1);
  app.touchMoved({500, 450});  // past the slop: following starts here
  app.frames(1);
  app.touchMoved({500, 250});
  EXPECT_FLOAT_EQ(table->scrollY(), -200);
  app.frames(1);
  app.touchMoved({500, 300});
  EXPECT_FLOAT_EQ(table->scrollY(), -150);
  app.frames(20);
  app.touchEnded({500, 300});
  settle();
  EXPECT_FLOAT_EQ(table->scrollY(), -150) << "a finger that stopped leaves no momentum";
}

TEST_F(TableTest, ScaledListStillMovesWithTheFinger) {
  table = make(false, 20, 100);
  table->setScale(0.5f);  // the view now spans y = 100 to 325 on the stage
  app.touchBegan({300, 300});
  app.frames(1);
  app.touchMoved({300, 250});
  app.frames(1);
  app.touchMoved({300, 150});
  EXPECT_FLOAT_EQ(table->scrollY(), -200) << "100 on the stage is 200 in the list";
  app.frames(20);
  app.touchEnded({300, 150});
}

// A quick flick up carries on after release and rests inside the bounds; with bounce it
// overshoots the bottom end on the way, without bounce it never leaves the bounds.
TEST_F(TableTest, FlickCarriesOnAndComesToRestInsideTheBounds) {
  struct Case {
    const char* what;
    bool bounce;
    size_t rows;
    float flick;  // finger travel up, in 5 frames
    bool reachesEnd;
  };
  const Case cases[] = {
      {"long list, bounce", true, 100, 400, false},
      {"long list, no bounce", false, 100, 400, false},
      {"short list, bounce", true, 12, 400, true},
      {"short list, no bounce", false, 12, 400, true},
  };
  for (const Case& c : cases) {
    table = make(c.bounce, c.rows, 100);
    const float minY = table->minScrollY();
    app.drag({500, 520}, {500, 520 - c.flick}, 5);
    const float atRelease = table->scrollY();
    EXPECT_TRUE(table->isMoving()) << c.what << ": the list glides on";
    EXPECT_FALSE(app.engine().frames().empty()) << c.what;
    float highest = atRelease;
    float lowest = atRelease;
    settle(&highest, &lowest);
    ASSERT_TRUE(atRest()) << c.what << ": comes to rest";
    EXPECT_FALSE(app.engine().isAnimating()) << c.what << ": no per-frame work at rest";
    EXPECT_FALSE(table->scrollBar().isVisible) << c.what << ": the scroll bar goes at rest";
    const float y = table->scrollY();
    EXPECT_LT(y, atRelease - 200) << c.what << ": momentum carried it further";
    EXPECT_GE(y, minY) << c.what;
    EXPECT_LE(y, 0) << c.what;
    EXPECT_LE(highest, 0) << c.what;
    if (c.reachesEnd) {
      EXPECT_FLOAT_EQ(y, minY) << c.what << ": rests exactly at the end";
      if (c.bounce) {
        EXPECT_LT(lowest, minY - 5) << c.what << ": overshoots the end, then springs back";
      } else {
        EXPECT_GE(lowest, minY) << c.what << ": never past the end";
      }
    }
  }
}

TEST_F(TableTest, PullingPastTheTopBouncesBackOnlyWithBounce) {
  for (bool bounce : {true, false}) {
    table = make(bounce, 20, 100);
    app.touchBegan({500, 200});
    for (int i = 1; i <= 10; ++i) {
      app.frames(3);
      app.touchMoved({500, 200 + 30.0f * i});
    }
    const float pulled = table->scrollY();
    app.frames(20);
    app.touchEnded({500, 500});
    if (bounce) {
      EXPECT_GT(pulled, 20) << "follows past the top";
      EXPECT_LT(pulled, 300 - 45) << "with resistance: less than the finger's travel";
    } else {
      EXPECT_FLOAT_EQ(pulled, 0) << "no bounce: stops at the top";
    }
    settle();
    EXPECT_TRUE(atRest());
    EXPECT_FLOAT_EQ(table->scrollY(), 0) << (bounce ? "springs back" : "stays");
  }
}

TEST_F(TableTest, TouchStopsAGlide) {
  table = make(true, 100, 100);
  app.drag({500, 520}, {500, 120}, 5);
  app.frames(5);
  ASSERT_TRUE(table->isMoving());
  app.touchBegan({500, 300});
  const float held = table->scrollY();
  EXPECT_TRUE(app.engine().frames().empty()) << "the glide's frame callback is gone";
  app.frames(10);
  EXPECT_FLOAT_EQ(table->scrollY(), held);
  app.touchEnded({500, 300});
  EXPECT_FALSE(app.engine().isAnimating());
}

// Each row holds a button (tap listener) on its left; a short tap reaches it, a drag that
// starts on it scrolls instead.
TEST_F(TableTest, ShortTapReachesARowControlAndADragDoesNot) {
  std::vector<size_t> tapped;
  table = make(true, 20, 100, [&tapped](TableRowEvent& e) {
    auto button = RectShape::create(&e.row, 100, 50, 150, 80);
    button->name = "rowButton";
    button->addTapListener([&tapped, index = e.index](TapEvent&) {
      tapped.push_back(index);
      return true;
    });
  });
  // Row 2 spans y = 300 to 400 on the stage; its button is centred at (200, 350).
  app.tap({200, 350});
  EXPECT_EQ(tapped, (std::vector<size_t>{2}));
  EXPECT_FLOAT_EQ(table->scrollY(), 0);

  app.drag({200, 350}, {200, 250}, 10);
  settle();
  EXPECT_EQ(tapped.size(), 1u) << "a drag is no tap";
  EXPECT_LT(table->scrollY(), -50);
}

// A row with a slider of length 500 centred in it (x from 150 to 650 on the stage, 5 units per
// position), starting at 50. Row 0 spans y = 100 to 200; its slider sits at y = 150.
TEST_F(TableTest, SliderInARowMovesSidewaysAndTheListScrollsUpAndDown) {
  std::vector<std::string> phases;
  std::vector<Slider*> sliders;
  auto withSlider = [&](TableRowEvent& e) {
    auto s = Slider::create(app.engine(), &e.row,
                            {.x = 300,
                             .y = 50,
                             .length = 500,
                             .value = 50,
                             .onChange = [&phases](const SliderEvent& ev) {
                               phases.emplace_back(sliderPhaseName(ev.phase));
                             }});
    sliders.push_back(s.get());
  };
  struct Case {
    const char* what;
    Point to;            // the finger goes from the handle at (400, 150) to here
    double sliderAfter;  // position once the touch ended
    bool scrolls;
    std::vector<std::string> reported;
  };
  const Case cases[] = {
      {"horizontal", {500, 150}, 70, false, {"began", "moved", "ended"}},
      {"mostly horizontal", {500, 190}, 70, false, {"began", "moved", "ended"}},
      {"vertical", {400, 40}, 50, true, {}},
      {"mostly vertical", {440, 40}, 50, true, {}},
  };
  for (const Case& c : cases) {
    sliders.clear();
    phases.clear();
    table = make(true, 20, 100, withSlider);
    ASSERT_FALSE(sliders.empty());
    Slider* first = sliders.front();
    app.drag({400, 150}, c.to, 10);
    EXPECT_DOUBLE_EQ(first->value(), c.sliderAfter) << c.what;
    EXPECT_EQ(table->scrollY() != 0, c.scrolls) << c.what << ": scrollY " << table->scrollY();
    phases.erase(std::unique(phases.begin(), phases.end()), phases.end());
    EXPECT_EQ(phases, c.reported) << c.what;
    settle();
  }

  // A horizontal start keeps the touch for the slider even when it later turns vertical.
  sliders.clear();
  phases.clear();
  table = make(true, 20, 100, withSlider);
  app.touchBegan({400, 150});
  app.frames(1);
  app.touchMoved({450, 150});
  app.frames(1);
  app.touchMoved({450, 400});
  app.frames(1);
  app.touchEnded({450, 400});
  EXPECT_FLOAT_EQ(table->scrollY(), 0);
  EXPECT_DOUBLE_EQ(sliders.front()->value(), 60);

  // A tap on the slider's track inside the list still jumps there.
  phases.clear();
  app.tap({200, 150});
  EXPECT_DOUBLE_EQ(sliders.front()->value(), 10);
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TableTest, ReloadWhileRowsAreOffScreenKeepsThemHidden) {
  table = make(true, 10, 100);
  table->scrollTo(-400);
  table->reloadData();
  EXPECT_FALSE(table->rowGroup(0)->isVisible);
  EXPECT_TRUE(table->rowGroup(5)->isVisible);
  EXPECT_FALSE(table->isMoving());
}

TEST_F(TableTest, RowsAreClippedToTheViewInDrawingAndInHitTests) {
  int hits = 0;
  table = make(false, 3, 400, [&hits](TableRowEvent& e) {
    auto red = RectShape::create(&e.row, 400, 200, 800, 400);
    red->setFillColor({1, 0, 0, 1});
    red->addTouchListener([&hits](TouchEvent& t) {
      if (t.phase == TouchPhase::Began) ++hits;
      return true;
    });
  });
  // Row 1 spans y = 500 to 900 on the stage; the view ends at 550.
  HeadlessCanvas canvas(1000, 1000);
  ASSERT_TRUE(canvas.ok());
  for (int i = 0; i < 2; ++i) {  // twice: the second frame copies finished textures
    app.engine().draw(canvas.renderer(), Viewport{1, 0, 0, 1000, 1000});
  }
  const Color inside = canvas.pixel(500, 530);
  const Color below = canvas.pixel(500, 700);
  EXPECT_GT(inside.r, 0.9f);
  EXPECT_LT(inside.g, 0.1f) << "row 1 shows inside the view";
  EXPECT_GT(below.g, 0.9f) << "and not below it, where the stage shows";

  app.tap({500, 700});
  EXPECT_EQ(hits, 0) << "the clipped part of a row takes no touches";
  app.tap({500, 530});
  EXPECT_EQ(hits, 1);
}

TEST(ScrollViewTest, ScrollsItsContentVerticallyOnly) {
  for (bool bounce : {false, true}) {
    HeadlessApp app{{}, {.width = 1000, .height = 1000}};
    ScrollViewOptions o;
    o.left = 0;
    o.top = 100;
    o.width = 1000;
    o.height = 500;
    o.hideBackground = true;
    o.isBounceEnabled = bounce;
    auto view = ScrollView::create(app.engine(), &app.stage(), o);
    auto top = view->insert(RectShape::create(nullptr, 500, 100, 200, 200));
    auto bottom = view->insert(RectShape::create(nullptr, 500, 1100, 200, 200));
    EXPECT_FLOAT_EQ(view->contentHeight(), 1200) << "from the content's bounds";
    EXPECT_FLOAT_EQ(view->minScrollY(), -700);
    EXPECT_FALSE(view->background().isVisible) << "transparent";

    // A sideways drag on an empty part moves nothing.
    app.drag({100, 400}, {900, 420}, 10);
    EXPECT_FLOAT_EQ(view->scrollY(), 0);
    EXPECT_FLOAT_EQ(view->content().x, 0);

    // A long hard flick ends at the bottom, whatever the bounce.
    for (int i = 0; i < 3; ++i) {
      app.drag({100, 580}, {100, 120}, 4);
      app.advance(100);
    }
    for (int i = 0; i < 600 && view->isMoving(); ++i) app.frames(1);
    EXPECT_FALSE(view->isMoving());
    EXPECT_FALSE(app.engine().isAnimating());
    EXPECT_FLOAT_EQ(view->scrollY(), -700) << (bounce ? "bounce" : "no bounce");
    EXPECT_FLOAT_EQ(HeadlessApp::centreOf(*bottom).y, 100 + 1100 - 700);
    EXPECT_FALSE(app.isShown(top.get()) && HeadlessApp::centreOf(*top).y > 100);
  }
}

// However an object is put into a scrolling list, it lands in the content and scrolls with it.
TEST(ScrollViewTest, EveryWayOfInsertingGoesIntoTheContent) {
  using Insert = std::function<std::shared_ptr<DisplayObject>(ScrollArea&)>;
  const struct {
    const char* what;
    Insert insert;
  } ways[] = {
      {"created with the view as parent",
       [](ScrollArea& v) { return RectShape::create(&v, 500, 300, 100, 100); }},
      {"Group::insertObject",
       [](ScrollArea& v) {
         auto r = RectShape::create(nullptr, 500, 300, 100, 100);
         v.insertObject(r);
         return r;
       }},
      {"Group::insertAt front",
       [](ScrollArea& v) {
         auto r = RectShape::create(nullptr, 500, 300, 100, 100);
         v.insertAt(0, r);
         return r;
       }},
      {"moved from another group",
       [](ScrollArea& v) {
         auto other = Group::create(nullptr);
         auto r = RectShape::create(other.get(), 500, 300, 100, 100);
         static_cast<Group&>(v).insert(r);
         return r;
       }},
  };
  for (const auto& w : ways) {
    for (bool table : {false, true}) {
      HeadlessApp app{{}, {.width = 1000, .height = 1000}};
      ScrollViewOptions o;
      o.top = 100;
      o.width = 1000;
      o.height = 500;
      o.scrollHeight = 2000;
      std::shared_ptr<ScrollArea> view;
      if (table) {
        TableViewOptions t;
        static_cast<ScrollAreaOptions&>(t) = o;
        auto tv = TableView::create(app.engine(), &app.stage(), t);
        for (int i = 0; i < 40; ++i) tv->insertRow(rowOf(50));
        view = tv;
      } else {
        view = ScrollView::create(app.engine(), &app.stage(), o);
      }
      const std::string what = std::string(w.what) + (table ? " (table)" : " (scroll view)");
      const size_t ownParts = view->numChildren();
      auto object = w.insert(*view);
      EXPECT_EQ(object->parent(), &view->content()) << what;
      EXPECT_EQ(view->numChildren(), ownParts) << what;
      view->scrollTo(-200);
      EXPECT_FLOAT_EQ(HeadlessApp::centreOf(*object).y, 100 + 300 - 200) << what;
    }
  }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The wheel under the pointer and the keys of a focused list, within the bounds as a drag.
TEST_F(TableTest, WheelAndKeysScrollTheListWithinItsBounds) {
  table = make(false, 10, 100);  // 1000 of rows in a 450 view: scrolls from 0 to -550
  const float step = kWheelStepShare * 450;
  EXPECT_TRUE(app.engine().wheel({500, 300}, -1)) << "a turn towards the user scrolls down";
  EXPECT_FLOAT_EQ(table->scrollY(), -step);
  EXPECT_TRUE(app.engine().wheel({500, 300}, 0.5f));
  EXPECT_FLOAT_EQ(table->scrollY(), -step / 2) << "a smooth device's fraction";
  EXPECT_FALSE(app.engine().wheel({500, 700}, -1)) << "outside the list";
  app.engine().wheel({500, 300}, -100);
  EXPECT_FLOAT_EQ(table->scrollY(), -550) << "stops at the bottom";

  // Covered by something that takes touches, the list under it does not scroll.
  auto cover = RectShape::create(&app.stage(), 500, 300, 200, 200);
  cover->addTouchListener([](TouchEvent&) { return true; });
  EXPECT_FALSE(app.engine().wheel({500, 300}, 1));
  EXPECT_FLOAT_EQ(table->scrollY(), -550);
  cover->removeSelf();

  app.pressKey("tab");
  ASSERT_EQ(app.engine().focus().focused(), table.get()) << "a list that scrolls takes focus";
  const struct {
    const char* key;
    float expected;
  } keys[] = {{"home", 0},        {"down", -45}, {"pagedown", -45 - 405},
              {"pagedown", -550}, {"up", -505},  {"pageup", -100},
              {"end", -550}};
  for (const auto& k : keys) {
    app.pressKey(k.key);
    EXPECT_NEAR(table->scrollY(), k.expected, 0.01) << k.key;
  }
}

TEST_F(TableTest, AListWithNothingToScrollTakesNoFocus) {
  table = make(false, 2, 100);
  EXPECT_FALSE(table->takesFocus());
  EXPECT_FALSE(app.engine().wheel({500, 300}, -1));
}

}  // namespace
}  // namespace eng
