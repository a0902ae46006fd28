// Writes pictures of the hub screens, drawn by the headless harness, into a folder:
//   screens_screenshots OUT_DIR [SCALE]
// SCALE is pixels per content unit (default 0.5, which keeps the committed pictures small).
// For each content size: menu.png, about.png (the about overlay), info.png, limitations.png
// and contact.png.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "wholeApp.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR [SCALE]\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  const float scale = argc == 3 ? std::strtof(argv[2], nullptr) : 0.5f;
  if (!(scale > 0 && scale <= 4)) {
    std::fprintf(stderr, "%s: SCALE must be above 0 and at most 4\n", argv[0]);
    return 2;
  }
  fs::create_directories(out);
  struct size {
    int w;
    int h;
  };
  bool ok = true;
  for (const size s : {size{1080, 1920}, size{1536, 2048}}) {
    const std::string tag = "-" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
    app::testing::wholeApp whole({.width = s.w, .height = s.h});
    eng::HeadlessApp& app = whole.app();
    app.advance(600);
    ok &= app.capturePNG(out / ("menu" + tag), scale);
    eng::DisplayObject* badge = app.find("appNameBadge");
    if (badge != nullptr) {
      app.tap({static_cast<float>(s.w) / 2, badge->contentBounds().yMin + 10});
      app.advance(600);
      ok &= app.capturePNG(out / ("about" + tag), scale);
      app.scenes().hideOverlay();
    }
    const struct {
      const char* scene;
      const char* file;
    } pages[] = {
        {"infoMenu", "info"}, {"limitationsScene", "limitations"}, {"logosScene", "contact"}};
    for (const auto& page : pages) {
      app.scenes().gotoScene(page.scene);
      app.advance(500);
      ok &= app.capturePNG(out / (page.file + tag), scale);
    }
  }
  return ok ? 0 : 1;
}
