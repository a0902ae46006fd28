// Writes pictures of the opening screens, drawn by the headless harness, into a folder:
//   shell_screenshots OUT_DIR
// For each content size: quote.png (the quotation fully shown), terms.png (the terms screen)
// and splash.png (the splash screen of a returning user, its bar half full).
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/shell/mainModule.h"
#include "engine/testing/HeadlessApp.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  struct size {
    int w;
    int h;
  };
  bool ok = true;
  for (const size s : {size{1080, 1920}, size{1536, 2048}}) {
    const std::string tag = std::to_string(s.w) + "x" + std::to_string(s.h);
    {
      eng::HeadlessApp app(app::mainModule::entry(), {.width = s.w, .height = s.h});
      app.advance(2000);
      ok &= app.capturePNG(out / ("quote-" + tag + ".png"));
      app.advance(6000);
      ok &= app.capturePNG(out / ("terms-" + tag + ".png"));
      app.tapOn(app.findText("AGREE & CONTINUE"));
      app.advance(500);
      eng::HeadlessApp again(app::mainModule::entry(),
                             {.width = s.w, .height = s.h, .documents = app.documentsDir()});
      again.advance(1250);
      ok &= again.capturePNG(out / ("splash-" + tag + ".png"));
    }
  }
  return ok ? 0 : 1;
}
