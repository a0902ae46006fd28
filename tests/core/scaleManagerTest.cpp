/*
 * Checks the size class chosen from a width, and the scale factors worked out from width and
 * height together.
 */
#include <gtest/gtest.h>

#include "app/core/scaleManager.h"

namespace {

TEST(scaleManagerModule, SizeClassBoundaries) {
  struct Case {
    double w;
    int sizeClass;
  };
  // Each boundary belongs to the larger class: 899.5 is still 800, while 900 is already 1600.
  for (Case c : {Case{320, 800}, Case{899, 800}, Case{899.5, 800}, Case{900, 1600},
                 Case{1799, 1600}, Case{1800, 3200}, Case{4000, 3200}}) {
    EXPECT_EQ(app::scaleManagerModule::sizeClassFor(c.w), c.sizeClass) << "W " << c.w;
  }
}

TEST(scaleManagerModule, ScaleValues) {
  struct Case {
    double w, h;
    int sizeClass;
    double scaleFactor, ar, arScale;
  };
  // The scale factor is width over size class; the correction is height / (1.6 * width), rounded
  // to two places and held within 0.5 to 1. For 1536x2048: 1536 / 1600 = 0.96, 1.333 / 1.6 gives
  // 0.83, and their product is 0.7968.
  const Case cases[] = {
      {1080, 1920, 1600, 0.675, 1, 0.675},
      {1536, 2048, 1600, 0.96, 0.83, 0.7968},
      {640, 960, 800, 0.8, 0.94, 0.752},
      {1000, 1000, 1600, 0.625, 0.63, 0.39375},  // 0.625 rounds half up
      {800, 1600, 800, 1, 1, 1},                 // height 2 W: clamped to 1
      {1000, 800, 1600, 0.625, 0.5, 0.3125},     // 0.8 W: exactly the lower bound
      {1000, 400, 1600, 0.625, 0.5, 0.3125},     // below: clamped
      {1000, 824, 1600, 0.625, 0.52, 0.325},     // 0.515 rounds half up
  };
  for (const Case& c : cases) {
    app::scaleManagerModule s(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(s.sizeClass, c.sizeClass);
    EXPECT_DOUBLE_EQ(s.scaleFactor, c.scaleFactor);
    EXPECT_DOUBLE_EQ(s.ARCorrection, c.ar);
    EXPECT_DOUBLE_EQ(s.ARScaleFactor, c.arScale);
  }
}

}  // namespace
