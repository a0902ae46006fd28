#pragma once
// Scale values derived once from the content size (W x H, in content pixels): the size class
// of the image assets and the factors every screen sizes its fonts, icons and panels by.
namespace app {

class scaleManagerModule {
 public:
  scaleManagerModule(double contentW, double contentH);

  // 800 below W 900, 1600 below W 1800, else 3200.
  static int sizeClassFor(double contentW);

  int sizeClass = 800;
  // W / size class.
  double scaleFactor = 1;
  // H / W / 1.6, clamped to 0.5..1, then rounded to two decimals with halves up.
  double ARCorrection = 1;
  // ARCorrection * W / size class.
  double ARScaleFactor = 1;
};

}  // namespace app
