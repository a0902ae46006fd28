#pragma once
// The picture and the title shared by the two splash screens: the model picture `Price` scaled
// 2.5 x s, centred at (0.5 W, pictureY), and "Pennyrise" in Handlee 0.09 W c, black, centred
// 0.25 W c below the picture's centre.
#include <memory>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "engine/display/ImageSheet.h"
#include "engine/display/TextObject.h"

namespace app {

inline constexpr const char* kAppTitle = "Pennyrise";

struct splashTitle {
  std::shared_ptr<eng::SheetImage> picture;
  std::shared_ptr<eng::TextObject> title;

  static splashTitle create(appContext& ctx, eng::Group& view, float pictureY);
};

}  // namespace app
