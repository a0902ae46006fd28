// The shared UI helpers on a bare app context: text decorations, the press feedback and the
// enlarged touch area, and the story progress bar.
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"
#include "engine/testing/HeadlessApp.h"

namespace app {
namespace {

// A context on an engine without screens: 1080 x 1920, so c = 1.
class HelpersTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: the context takes the harness's
  // engine, and the layer needs its stage, so the harness must stay first.
  eng::HeadlessApp harness{{}, {.width = 1080, .height = 1920}};
  appContext ctx{harness.engine()};
  std::shared_ptr<eng::Group> layer = eng::Group::create(&harness.stage());

  // Each call adds a new text as the front child of the layer, so later texts lie above earlier
  // ones. The returned pointer lets a test move or change it.
  std::shared_ptr<eng::TextObject> text(const std::string& s, float x = 540, float y = 600) {
    auto t = eng::TextObject::create(layer.get(), s, x, y, kRoboto, 60);
    t->name = "text";
    return t;
  }
  // A 100 x 100 button at (x, y) that counts how often its action ran.
  std::shared_ptr<eng::RectShape> button(int& actions, float x = 300, float y = 300) {
    // x and y give the centre, so the default button at (300, 300) covers 250 to 350 both ways.
    // The touch points in the tests below rely on that.
    auto b = eng::RectShape::create(layer.get(), x, y, 100, 100);
    b->name = "button";
    b->addTouchListener(onRelease([&actions] { ++actions; }));
    b->addTouchListener(ctx.effects.clickListener());
    return b;
  }
  // A higher index is nearer the front, so "directly behind" means an index one lower. An object
  // that is not in the layer gives the number of children, which no child can have.
  size_t indexOf(const eng::DisplayObject* o) const {
    const auto& kids = layer->children();
    for (size_t i = 0; i < kids.size(); ++i) {
      if (kids[i].get() == o) return i;
    }
    return kids.size();
  }
};

TEST_F(HelpersTest, BackgroundSitsDirectlyBehindTheTextWithItsMarginAndAnchors) {
  auto t = text("Price");
  // The anchor and the rotation are set before the background is made, and the background is
  // expected to carry the same values; otherwise a turned or left-aligned text would stick out of
  // it.
  t->anchorX = 0;
  t->rotation = 10;
  ctx.textModule.addBkg(*t);
  const appFields* f = ctx.fields.find(*t);
  ASSERT_TRUE(f != nullptr && f->bkg);
  // The margin is 2% of the content width, 21.6 units here. It is added once to each dimension,
  // not once per side, and also serves as the corner radius.
  const float m = 0.02f * 1080;
  EXPECT_FLOAT_EQ(f->bkg->width(), t->width() + m);
  EXPECT_FLOAT_EQ(f->bkg->height(), t->height() + m);
  EXPECT_FLOAT_EQ(f->bkg->cornerRadius, m);
  EXPECT_EQ(f->bkg->anchorX, 0);
  EXPECT_EQ(f->bkg->rotation, 10);
  EXPECT_EQ(indexOf(f->bkg.get()) + 1, indexOf(t.get())) << "background right behind the text";

  auto other = text("Salary");
  // Sizes passed in replace the measured size of the text, but the margin is still added: 400 x
  // 100 becomes 421.6 x 121.6.
  ctx.textModule.addBkg(*other, 400.0f, 100.0f);
  EXPECT_FLOAT_EQ(ctx.fields.find(*other)->bkg->width(), 400 + m) << "given width wins";
  EXPECT_FLOAT_EQ(ctx.fields.find(*other)->bkg->height(), 100 + m);
}

TEST_F(HelpersTest, UnderlineSitsByItsFactorAndRefitsAfterTheTextChanges) {
  auto t = text("Price", 500, 600);
  ctx.textModule.underline(*t);
  const appFields* f = ctx.fields.find(*t);
  ASSERT_TRUE(f != nullptr && f->underline);
  // The line lies below the text's y by 0.7 of the text's height. That factor is kept in the
  // fields record, checked below.
  EXPECT_FLOAT_EQ(f->underline->y, 600 + t->height() * 0.7f);
  EXPECT_FLOAT_EQ(f->underline->x, 500);
  EXPECT_FLOAT_EQ(f->underline->width(), t->width());
  EXPECT_FLOAT_EQ(f->underline->height(), 0.01f * 1080) << "default thickness";
  EXPECT_EQ(*f->distFactor, 0.7f);

  const float before = t->width();
  // The text is both lengthened and moved before the one refit, to tell apart what is followed:
  // the underline takes the new width but keeps its old x of 500.
  t->setText("Purchasing power");
  t->x = 700;
  ctx.textModule.resetUnderline(*t);
  EXPECT_GT(t->width(), before);
  EXPECT_FLOAT_EQ(f->underline->width(), t->width());
  EXPECT_FLOAT_EQ(f->underline->x, 500) << "not moved sideways";

  auto bare = text("no underline");
  ctx.textModule.resetUnderline(*bare);  // nothing to refit: no crash, nothing added
  EXPECT_EQ(ctx.fields.find(*bare), nullptr);
}

TEST_F(HelpersTest, TwoColourUnderlineSplitsExactlyAtTheFraction) {
  const eng::Color magenta = eng::Color::rgb255(224, 15, 255);
  const eng::Color violet = eng::Color::rgb255(129, 61, 255);
  // 0 and 1 are the edge cases, where one of the two parts has no width; the parts must still
  // exist and meet at the split.
  for (float split : {0.3f, 0.7f, 0.0f, 1.0f}) {
    auto t = text("the Story", 400, 800);
    ctx.textModule.addCoolUnderline(*t, split, magenta, violet);
    const appFields* f = ctx.fields.find(*t);
    ASSERT_TRUE(f != nullptr && f->coolUnderline1 && f->coolUnderline2);
    const eng::Bounds left = f->coolUnderline1->contentBounds();
    const eng::Bounds right = f->coolUnderline2->contentBounds();
    const eng::Bounds whole = t->contentBounds();
    // With a split of 0.3 the left part covers the first 30% of the text's width and the right
    // part the other 70%. Outer edges are sums of rounded floats, hence the small tolerance.
    EXPECT_NEAR(left.width(), t->width() * split, 1e-3) << "split " << split;
    EXPECT_FLOAT_EQ(left.xMin, whole.xMin) << "split " << split;
    EXPECT_FLOAT_EQ(right.xMin, left.xMax) << "split " << split << ": no gap, no overlap";
    EXPECT_NEAR(right.xMax, whole.xMax, 1e-3) << "split " << split;
    EXPECT_NEAR(left.height(), 0.01f * 1080, 1e-3) << "split " << split;
    EXPECT_FLOAT_EQ(f->coolUnderline1->y, 800 + t->height() * 0.7f);
    EXPECT_EQ(f->coolUnderline1->fillColor.r, magenta.r);
    EXPECT_EQ(f->coolUnderline2->fillColor.r, violet.r);
    // From back to front the order is second part, first part, text, with nothing between them.
    EXPECT_EQ(indexOf(f->coolUnderline2.get()) + 1, indexOf(f->coolUnderline1.get()));
    EXPECT_EQ(indexOf(f->coolUnderline1.get()) + 1, indexOf(t.get()));
  }
}

TEST_F(HelpersTest, ClickKeepsTheRestingScaleOfTheFirstPress) {
  int actions = 0;
  auto b = button(actions);
  // The resting scale is deliberately not 1, so a press that set the scale to 0.9 outright,
  // instead of multiplying to 0.45, would fail.
  b->setScale(0.5f);
  harness.touchBegan({300, 300});
  EXPECT_FLOAT_EQ(b->xScale, 0.45f);
  harness.touchEnded({300, 300});
  EXPECT_FLOAT_EQ(b->xScale, 0.5f);
  // A second finger presses while the button is still shrunk: its scale then is no resting
  // scale, so it must not be taken as one.
  harness.engine().input().setMultitouch(true);
  // If the second press took the shrunken 0.45 as the resting scale, the button would go down to
  // 0.405 and come back to 0.45. The stored 0.5 keeps both presses at 0.45 and the end at 0.5.
  harness.touchBegan({300, 300}, 1);
  harness.touchBegan({310, 310}, 2);
  EXPECT_FLOAT_EQ(b->yScale, 0.45f) << "0.9 of the first resting scale, never 0.81";
  harness.touchEnded({300, 300}, 1);
  harness.touchEnded({310, 310}, 2);
  EXPECT_FLOAT_EQ(b->xScale, 0.5f);
  EXPECT_FLOAT_EQ(b->yScale, 0.5f);
  ASSERT_NE(ctx.fields.find(*b), nullptr);
  EXPECT_EQ(*ctx.fields.find(*b)->refXScale, 0.5f);
}

TEST_F(HelpersTest, ClickHoldsTheTouchSoTheReleaseAnywhereRunsTheAction) {
  int actions = 0;
  auto b = button(actions);
  harness.touchBegan({300, 300});
  // The finger ends far outside the 100 x 100 button. The release arrives there only because the
  // press gave the button the touch.
  harness.touchMoved({900, 1500});
  harness.touchEnded({900, 1500});
  EXPECT_EQ(actions, 1);
  EXPECT_FLOAT_EQ(b->xScale, 1);
}

TEST_F(HelpersTest, CancelledTouchRestoresTheScaleWithoutAction) {
  int actions = 0;
  auto b = button(actions);
  harness.touchBegan({300, 300});
  // A cancel has to undo the shrink just as a release does, yet it must not count as a release.
  harness.touchCancelled({300, 300});
  EXPECT_FLOAT_EQ(b->xScale, 1) << "a button whose touch was taken over does not stay shrunk";
  EXPECT_EQ(actions, 0);
}

TEST_F(HelpersTest, BufferPassesTheReleaseToTheButton) {
  int actions = 0;
  auto b = button(actions);
  // A factor of 2 gives an area from 200 to 400 around the button's 250 to 350, so (390, 390)
  // below hits the area and misses the button.
  auto area = ctx.effects.addBuffer(*b, 2);
  ASSERT_EQ(ctx.fields.find(*b)->buffer, area);
  EXPECT_EQ(indexOf(area.get()) + 1, indexOf(b.get())) << "area right behind the button";
  EXPECT_FLOAT_EQ(area->contentBounds().width(), 200);
  auto mirrored = eng::RectShape::create(layer.get(), 700, 300, 100, 50);
  // The size comes from the scaled button without its sign: 100 x 1.5 x 1.2 = 180 wide and 50 x
  // 1.2 = 60 high.
  mirrored->xScale = -1.5f;
  auto mirroredArea = ctx.effects.addBuffer(*mirrored, 1.2f);
  EXPECT_FLOAT_EQ(mirroredArea->contentBounds().width(), 180) << "a mirrored button has one too";
  EXPECT_FLOAT_EQ(mirroredArea->contentBounds().height(), 60);

  // Started on the area outside the button, dragged off, lifted elsewhere.
  harness.touchBegan({390, 390});
  EXPECT_FLOAT_EQ(b->xScale, 1) << "no shrink: the button never saw the press";
  harness.touchMoved({800, 1200});
  harness.touchEnded({800, 1200});
  EXPECT_EQ(actions, 1);

  // Hidden button, area left visible: the release still reaches the button.
  b->isVisible = false;
  harness.touchBegan({390, 390});
  harness.touchEnded({390, 390});
  EXPECT_EQ(actions, 2);
}

TEST_F(HelpersTest, HiddenBufferLetsTouchesThroughButSwallowsTaps) {
  int beneathTouches = 0;
  int beneathTaps = 0;
  auto beneath = eng::RectShape::create(layer.get(), 300, 300, 600, 600);
  // Only the start of a touch is counted, so one tap adds one here, whatever other phases follow.
  beneath->addTouchListener([&](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) ++beneathTouches;
    return true;
  });
  beneath->addTapListener([&](eng::TapEvent&) {
    ++beneathTaps;
    return true;
  });
  int actions = 0;
  auto b = button(actions);
  // The area reaches from 225 to 375, so the tap at (370, 370) lies on it but outside the button,
  // which ends at 350.
  auto area = ctx.effects.addBuffer(*b, 1.5f);
  b->isVisible = false;
  area->isVisible = false;
  harness.tap({370, 370});  // on the area, off the button
  EXPECT_EQ(beneathTouches, 1) << "the hidden area lets the touch through";
  EXPECT_EQ(beneathTaps, 0) << "but no tap passes it";
  EXPECT_EQ(actions, 0);
}

TEST_F(HelpersTest, ProgressBarFillsByProgressAndComesBackToFront) {
  progressBarModule& bar = ctx.progressBar;
  EXPECT_FALSE(bar.track()->isVisible);
  EXPECT_FALSE(bar.fill()->isVisible);
  // The fill is as wide as the screen and waits a full width beyond the left edge, so its right
  // edge is at -1080 rather than 0.
  EXPECT_FLOAT_EQ(bar.fill()->contentBounds().xMax, -1080) << "starts off the left edge";
  const float t = 1920 * 0.008f;
  EXPECT_FLOAT_EQ(bar.track()->contentBounds().yMin, 0);
  EXPECT_FLOAT_EQ(bar.track()->contentBounds().height(), t);

  // The bar was made with the context, so this later shape covers it until show() moves the track
  // and then the fill to the front.
  auto cover = eng::RectShape::create(&harness.stage(), 540, 960, 1080, 1920);
  bar.show();
  const auto& top = harness.stage().children();
  ASSERT_GE(top.size(), 2u);
  EXPECT_EQ(top[top.size() - 2], bar.track());
  EXPECT_EQ(top.back(), bar.fill()) << "shown above what was drawn later";

  bar.reset();
  bar.update(1);
  // The two waits bracket the 100 ms move: after 50 ms the fill is under way, after 110 ms it has
  // arrived. One step of 23 is 1080 / 23, about 47 units.
  harness.advance(50);
  const float half = bar.fill()->contentBounds().xMax;
  EXPECT_GT(half, -1080);
  EXPECT_LT(half, 1080.0f / 23);
  harness.advance(60);
  EXPECT_NEAR(bar.fill()->contentBounds().xMax, 1080.0f / 23, 0.01) << "W/23 within 100 ms";

  bar.update(23);
  harness.advance(100);
  EXPECT_NEAR(bar.fill()->contentBounds().xMin, 0, 0.01) << "23 covers the whole width";
  EXPECT_NEAR(bar.fill()->contentBounds().xMax, 1080, 0.01);

  // Left alone, this move would end with the right edge near 563. The wait after reset() is longer
  // than the move, so one that was still running would show.
  bar.update(12);
  harness.advance(40);
  bar.reset();
  harness.advance(200);
  EXPECT_FLOAT_EQ(bar.fill()->contentBounds().xMax, -1080) << "a move under way stops at reset";
  bar.hide();
  EXPECT_FALSE(harness.isShown(bar.fill().get()));
}

TEST_F(HelpersTest, FieldsNeverPassToALaterObject) {
  int actions = 0;
  auto first = button(actions);
  first->setScale(0.5f);
  // The tap makes the click feedback store the resting scale, which gives this button a record to
  // leave behind.
  harness.tap({300, 300});
  ASSERT_NE(ctx.fields.find(*first), nullptr);
  first->removeSelf();
  // Dropping the test's own pointer after the removal lets the object die, so that its address can
  // be handed to a later one.
  first.reset();
  // Many new objects; whichever reuses the memory starts without decorations.
  for (int i = 0; i < 200; ++i) {
    // Without a parent each shape dies at the end of its turn, so the next may get the same
    // address. The lookup must come before of(), which creates the record.
    auto t = eng::RectShape::create(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(ctx.fields.find(*t), nullptr);
    ctx.fields.of(*t);
  }
  EXPECT_LT(ctx.fields.size(), 200u) << "records of removed objects are swept";
}

}  // namespace
}  // namespace app
