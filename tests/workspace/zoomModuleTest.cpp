// Zoom and pan of the diagram on the whole app: pinch, drag and their limits, the desktop
// build's double tap and wheel, the "w" and "s" keys, and the sensor switched off.
#include <gtest/gtest.h>

#include <cmath>

#include "workspaceView.h"

namespace app {
namespace {

using testing::phoneBuild;
using testing::workspaceView;

double zoomValue(workspaceView& v) {
  const double* z = v.ctx().engine.shared().get<double>(zoomModule::kZoomValueKey);
  return z != nullptr ? *z : -1;
}

TEST(ZoomPinchTest, PinchStopsAtSevenAndAtTheReferenceWhereTheDiagramIsBackOnItsPlace) {
  workspaceView v(phoneBuild());
  zoomModule& zoom = v.zoom();
  eng::DisplayObject& g = v.thing();
  const float ref = zoom.refZoomValue;
  ASSERT_GT(ref, 0);
  EXPECT_FLOAT_EQ(zoomValue(v), ref) << "published at start-up";

  const eng::Point c = v.at("purchasingPower.image");
  v.app().pinch({c.x - 50, c.y}, {c.x + 50, c.y}, {c.x - 600, c.y + 40}, {c.x + 600, c.y - 40}, 20);
  EXPECT_FLOAT_EQ(g.xScale, zoom.maxZoomValue);
  EXPECT_FLOAT_EQ(g.yScale, 7);
  EXPECT_FLOAT_EQ(zoomValue(v), 7);
  EXPECT_NE(g.x, zoom.refXPosition) << "zoomed about the fingers, off the centre";

  v.app().pinch({c.x - 600, c.y}, {c.x + 600, c.y}, {c.x - 5, c.y}, {c.x + 5, c.y}, 30);
  EXPECT_FLOAT_EQ(g.xScale, ref);
  EXPECT_FLOAT_EQ(zoomValue(v), ref);
  EXPECT_FLOAT_EQ(g.x, zoom.refXPosition);
  EXPECT_FLOAT_EQ(g.y, zoom.refYPosition);
}

TEST(ZoomPanTest, OneFingerPansWithinABoxThatGrowsWithTheZoomAndNeverScales) {
  struct Case {
    const char* label;
    float zoomOverRef;     // the diagram's scale as a multiple of the reference
    float dxW, dyH;        // the drag, in shares of W and H
    float wantXW, wantYH;  // the diagram's offset from its reference afterwards
  } cases[] = {
      {"at the reference nothing moves", 1, 0.3f, 0.2f, 0, 0},
      {"twice: a short drag follows the finger", 2, 0.1f, -0.05f, 0.1f, -0.05f},
      {"twice: far right stops at 0.7 W", 2, 2, 0, 0.7f, 0},
      {"twice: far left stops at -0.7 W", 2, -2, 0, -0.7f, 0},
      {"twice: far down stops at 0.7 H", 2, 0, 2, 0, 0.7f},
      {"twice: far up stops at -0.7 H", 2, 0, -2, 0, -0.7f},
      {"three times: the box is twice as wide", 3, 2, 0, 1.4f, 0},
  };
  for (const Case& c : cases) {
    workspaceView v(phoneBuild());
    zoomModule& zoom = v.zoom();
    eng::DisplayObject& g = v.thing();
    const float s = zoom.refZoomValue * c.zoomOverRef;
    g.xScale = g.yScale = s;
    const eng::Point from = v.emptySpot(0.5f, 0.3f);
    v.app().drag(from, {from.x + c.dxW * v.W(), from.y + c.dyH * v.H()}, 12);
    EXPECT_NEAR(g.x - zoom.refXPosition, c.wantXW * v.W(), 0.01f) << c.label;
    EXPECT_NEAR(g.y - zoom.refYPosition, c.wantYH * v.H(), 0.01f) << c.label;
    EXPECT_FLOAT_EQ(g.xScale, s) << c.label << ": a drag never zooms";
    EXPECT_FLOAT_EQ(g.yScale, s) << c.label;
  }
}

TEST(ZoomDoubleTapTest, DesktopDoubleTapZoomsTo17ThenTo3ThenBack) {
  workspaceView v;  // the desktop build
  ASSERT_TRUE(v.ctx().isChromeBuild);
  zoomModule& zoom = v.zoom();
  eng::DisplayObject& g = v.thing();
  const float ref = zoom.refZoomValue;
  const float W = v.W();
  const float H = v.H();

  // 1. On the empty area near the left edge: 1.7, the tap taken as if at rest at scale 1.
  const eng::Point p = v.emptySpot(0.05f, 0.5f);
  v.app().doubleTap(p);
  v.app().advance(150);
  EXPECT_GT(g.xScale, ref);
  EXPECT_LT(g.xScale, 1.7f) << "animates";
  v.app().advance(200);
  EXPECT_FLOAT_EQ(g.xScale, 1.7f);
  EXPECT_FLOAT_EQ(g.x, W / 2 + (W / 2 - p.x) * 1.7f);
  EXPECT_FLOAT_EQ(g.y, H / 2 + (H / 2 - p.y) * 1.7f);
  EXPECT_FLOAT_EQ(zoomValue(v), ref) << "the double tap leaves zoomValue";
  const float box = zoomModule::kPanShare * W * (1.7f - ref) / ref;
  EXPECT_GT(std::abs(g.x - zoom.refXPosition), box) << "outside the pan box, by design";

  // The next drag step brings it back inside.
  const eng::Point q = v.emptySpot(0.5f, 0.5f);
  v.app().drag(q, {q.x + 1, q.y}, 1);
  EXPECT_LE(std::abs(g.x - zoom.refXPosition), box + 0.01f);

  // 2. On a picture: 3, with the tapped point of the picture brought to the centre.
  const eng::Point pic = v.at("salary.image");
  const eng::Point local = g.contentToLocal(pic);
  v.app().doubleTap(pic);
  v.app().advance(400);
  EXPECT_FLOAT_EQ(g.xScale, 3);
  const eng::Point now = g.localToContent(local);
  EXPECT_NEAR(now.x, W / 2, 0.5f);
  EXPECT_NEAR(now.y, H / 2, 0.5f);
  EXPECT_FALSE(v.card().infoShown) << "a double tap on a picture opens no card";

  // 3. Back to the reference placement.
  v.app().doubleTap(v.emptySpot(0.5f, 0.5f));
  v.app().advance(400);
  EXPECT_NEAR(g.xScale, ref, 1e-3f) << "the reference scale to three decimals";
  EXPECT_FLOAT_EQ(g.x, zoom.refXPosition);
  EXPECT_FLOAT_EQ(g.y, zoom.refYPosition);
}

TEST(ZoomKeysTest, WAndSZoomOnlyWhileATouchIsHeldOnTheSensor) {
  workspaceView v(phoneBuild());
  eng::DisplayObject& g = v.thing();
  const float ref = v.zoom().refZoomValue;
  v.app().pressKey("w");
  EXPECT_FLOAT_EQ(g.xScale, ref) << "no touch held";

  const eng::Point p = v.emptySpot();
  v.app().touchBegan(p);
  v.app().pressKey("w");
  v.app().pressKey("w");
  EXPECT_FLOAT_EQ(g.xScale, ref * 1.1f * 1.1f);
  EXPECT_FLOAT_EQ(zoomValue(v), g.xScale);
  v.app().pressKey("s");
  EXPECT_FLOAT_EQ(g.xScale, ref * 1.1f * 1.1f * 0.9f);
  for (int i = 0; i < 10; ++i) v.app().pressKey("s");
  EXPECT_FLOAT_EQ(g.xScale, ref) << "not below the reference";
  v.app().touchEnded(p);

  v.app().pressKey("w");
  EXPECT_FLOAT_EQ(g.xScale, ref) << "the touch has ended";
}

TEST(ZoomSensorTest, SwitchedOffNothingOnTheSensorReactsAndHeldTouchesAreForgotten) {
  workspaceView v(phoneBuild());
  zoomModule& zoom = v.zoom();
  eng::DisplayObject& g = v.thing();
  const float ref = zoom.refZoomValue;

  // A finger is down when the screen switches the gestures off.
  const eng::Point p = v.emptySpot();
  v.app().touchBegan(p, 3);
  v.app().touchMoved({p.x + 5, p.y}, 3);
  zoom.toggleSensor(false);
  EXPECT_TRUE(zoom.touches().empty());
  EXPECT_EQ(zoom.initTouchDistanceSum, 0);
  EXPECT_EQ(zoom.currentTouchDistanceSum, 0);
  v.app().pressKey("w");
  EXPECT_FLOAT_EQ(g.xScale, ref) << "the process-wide keys cannot zoom the hidden diagram";
  v.app().touchEnded(p, 3);

  // Pinches, drags and taps change nothing; a shown card stays.
  v.card().show();
  v.app().advance(400);
  ASSERT_TRUE(v.card().infoShown);
  const eng::Point c = v.at("purchasingPower.image");
  v.app().pinch({c.x - 50, c.y}, {c.x + 50, c.y}, {c.x - 400, c.y}, {c.x + 400, c.y}, 10);
  v.app().drag(p, {p.x + 300, p.y + 300}, 10);
  v.app().tap(p);
  v.app().advance(3000);
  EXPECT_FLOAT_EQ(g.xScale, ref);
  EXPECT_FLOAT_EQ(g.x, zoom.refXPosition);
  EXPECT_FLOAT_EQ(g.y, zoom.refYPosition);
  EXPECT_TRUE(v.card().infoShown) << "neither hideFaster nor hide";

  // Switched on again, a new pinch starts from where the fingers are, without a jump.
  zoom.toggleSensor(true);
  v.app().touchBegan(p, 4);
  v.app().touchMoved({p.x + 10, p.y}, 4);
  EXPECT_FLOAT_EQ(g.x, zoom.refXPosition) << "at the reference nothing pans";
  EXPECT_FLOAT_EQ(g.xScale, ref);
  v.app().touchEnded({p.x + 10, p.y}, 4);
}

TEST(ZoomWheelTest, DesktopWheelZoomsAboutThePointerWithinTheLimits) {
  workspaceView v;
  zoomModule& zoom = v.zoom();
  eng::DisplayObject& g = v.thing();
  const float ref = zoom.refZoomValue;
  eng::Engine& engine = v.ctx().engine;

  const eng::Point p = v.at("salary.image");
  const eng::Point local = g.contentToLocal(p);
  EXPECT_TRUE(engine.wheel(p, 1));
  EXPECT_FLOAT_EQ(g.xScale, ref * 1.1f);
  EXPECT_FLOAT_EQ(zoomValue(v), ref * 1.1f);
  const eng::Point still = g.localToContent(local);
  EXPECT_NEAR(still.x, p.x, 0.5f) << "the point under the pointer stays";
  EXPECT_NEAR(still.y, p.y, 0.5f);

  engine.wheel(p, 2.5f);
  EXPECT_NEAR(g.xScale, ref * std::pow(1.1f, 3.5f), 1e-4f) << "fractions of a notch";
  for (int i = 0; i < 40; ++i) engine.wheel(p, 1);
  EXPECT_FLOAT_EQ(g.xScale, 7);
  const float box = zoomModule::kPanShare * v.W() * (7 - ref) / ref;
  EXPECT_LE(std::abs(g.x - zoom.refXPosition), box);

  for (int i = 0; i < 80; ++i) engine.wheel({0, 0}, -1);
  EXPECT_FLOAT_EQ(g.xScale, ref);
  EXPECT_FLOAT_EQ(g.x, zoom.refXPosition) << "back on the reference";
  EXPECT_FLOAT_EQ(g.y, zoom.refYPosition);

  // Over the info card the wheel leaves the diagram alone.
  v.card().show();
  v.app().advance(400);
  const eng::Point onCard = v.at("infoText");
  EXPECT_FALSE(engine.wheel(onCard, 3));
  EXPECT_FLOAT_EQ(g.xScale, ref);
  v.card().hide();
  v.app().advance(400);

  zoom.toggleSensor(false);
  EXPECT_FALSE(engine.wheel(p, 3));
  EXPECT_FLOAT_EQ(g.xScale, ref) << "only while the gestures are on";
}

TEST(ZoomWheelTest, PhoneBuildLeavesTheWheelAlone) {
  workspaceView v(phoneBuild());
  EXPECT_FALSE(v.ctx().engine.wheel(v.at("salary.image"), 2));
  EXPECT_FLOAT_EQ(v.thing().xScale, v.zoom().refZoomValue);
}

TEST(ZoomStepsTest, NoStepGivesANonFinitePlacementOrAnInvertedBox) {
  workspaceView v(phoneBuild());
  zoomModule& zoom = v.zoom();
  eng::DisplayObject& g = v.thing();
  const float ref = zoom.refZoomValue;
  const eng::Point p = v.emptySpot();
  v.app().touchBegan(p);

  // Zoom out at the reference: the offset share would be 0/0.
  zoom.zoomStep(0.9f);
  EXPECT_TRUE(testing::finite(g));
  EXPECT_FLOAT_EQ(g.xScale, ref);

  // Moving between the placements the scale lies below the new reference: the box has no
  // width, so a pan puts the diagram on the reference instead of flipping the limits.
  g.x += 200;
  zoom.setReferenceValues(v.H() / 3, ref * 1.5f);
  zoom.panStep(50, 50);
  EXPECT_FLOAT_EQ(g.x, zoom.refXPosition);
  EXPECT_FLOAT_EQ(g.y, zoom.refYPosition);

  // Factors that are not numbers, and a diagram squashed to nothing, change nothing.
  const float before = g.xScale;
  for (float f : {NAN, INFINITY, 0.0f, -2.0f}) zoom.zoomStep(f);
  EXPECT_FLOAT_EQ(g.xScale, before);
  g.xScale = g.yScale = 0;
  zoom.zoomStep(1.1f);
  EXPECT_TRUE(testing::finite(g));
  v.app().touchEnded(p);
}

}  // namespace
}  // namespace app
