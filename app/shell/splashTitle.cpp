/*
 * Puts a picture and the app title into a view and returns both for the caller to work with.
 */
#include "app/shell/splashTitle.h"

namespace app {

splashTitle splashTitle::create(appContext& ctx, eng::Group& view, float pictureY) {
  splashTitle parts;
  parts.picture = ctx.frameImage(&view, kModelVisualsAtlas, "Price");
  parts.picture->setScale(2.5f * ctx.ARScaleFactor());
  parts.picture->x = 0.5f * ctx.W;
  parts.picture->y = pictureY;
  // The title's offset follows the width, not the height: with W = 1000, c = 1 and pictureY = 400
  // it stands at 650, in size 90.
  parts.title = eng::TextObject::create(&view, kAppTitle, 0.5f * ctx.W,
                                        pictureY + 0.25f * ctx.W * ctx.ARCorrection(), kHandlee,
                                        0.09f * ctx.W * ctx.ARCorrection());
  parts.title->setFillColor({0, 0, 0, 1});
  parts.title->name = "title";
  return parts;
}

}  // namespace app
