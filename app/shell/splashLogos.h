#pragma once
// Module `splashLogos`: the row of the three logos of the splash screen, centred vertically at
// 0.82 H: the first partner (Tavrin) in the middle, the second partner (Meskaro) on the right,
// the maker (Korvel) on the left. The logo files are drawn for a content width of 3200; the
// factor W / 3200 keeps their share of the screen at every size.
#include <memory>
#include <string>
#include <vector>

#include "app/shell/appContext.h"
#include "engine/display/Group.h"

namespace app {

class splashLogosModule {
 public:
  explicit splashLogosModule(appContext& ctx) : ctx_(ctx) {}
  // A new group holding the three logos; the caller inserts it into its view.
  std::shared_ptr<eng::Group> create() const;
  // The logos' image files, for decoding ahead of the first frame.
  static std::vector<std::string> files();

 private:
  appContext& ctx_;
};

}  // namespace app
