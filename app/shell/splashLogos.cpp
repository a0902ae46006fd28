/*
 * Builds a parentless group of three scaled images from one table, which also supplies the file
 * list, so the images listed for decoding and those shown stay the same.
 */
#include "app/shell/splashLogos.h"

#include "engine/display/ImageObject.h"

namespace app {

namespace {

struct logo {
  const char* file;
  const char* name;
  float xShare;
  float scale;
};
constexpr logo kLogos[] = {
    {"images/tavrinLogo.png", "tavrinLogo", 0.5f, 2.8f},
    {"images/meskaroLogo.png", "meskaroLogo", 0.8f, 2.1f},
    {"images/korvelLogo.png", "korvelLogo", 0.2f, 2.8f},
};

}  // namespace

std::vector<std::string> splashLogosModule::files() {
  std::vector<std::string> all;
  for (const logo& l : kLogos) all.emplace_back(l.file);
  return all;
}

std::shared_ptr<eng::Group> splashLogosModule::create() const {
  auto row = eng::Group::create();
  row->name = "splashLogos";
  for (const logo& l : kLogos) {
    auto image = eng::ImageObject::create(row.get(), l.file, l.xShare * ctx_.W, 0.82f * ctx_.H);
    // With W = 1600, c = 1 and a table scale of 2.8 this is 0.9 x 2.8 x 1600 / 3200 = 1.26.
    image->setScale(0.9f * l.scale * ctx_.ARCorrection() * ctx_.W / 3200);
    image->name = l.name;
  }
  return row;
}

}  // namespace app
