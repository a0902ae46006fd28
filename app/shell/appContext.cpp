/*
 * Ties the app's shared services to one engine and serves pictures from the atlases. sheetFor
 * builds a sheet for each image file and caches it, and frameImage finds a frame in that sheet by
 * name. A missing table or frame is logged and does not stop the caller. The debug tree is written
 * when a screen is shown and again by a timer that renews itself, both doing nothing while no file
 * is set.
 */
#include "app/shell/appContext.h"

#include <memory>

#include "app/core/languages.h"
#include "app/shell/debugTree.h"
#include "engine/base/Log.h"
#include "engine/scenes/SceneManager.h"

namespace app {

// Members are built in the order the class declares them, not the order written here, so
// scaleManager must be declared before textModule and progressBar, which read its correction.
appContext::appContext(eng::Engine& e)
    : engine(e),
      W(static_cast<float>(e.contentWidth())),
      H(static_cast<float>(e.contentHeight())),
      data(e.services().documentsDir(), e.services().resourceDir()),
      appData(data),
      scaleManager(e.contentWidth(), e.contentHeight()),
      textModule(fields, W, static_cast<float>(scaleManager.ARCorrection)),
      texts(e.services().resourceDir()),
      effects(fields, e.input()),
      progressBar(e.stage(), e.transitions(), W, H, static_cast<float>(scaleManager.ARCorrection)) {
  atlas_.setResourceDir(e.services().resourceDir());
}

std::string appContext::number(std::string_view englishNumber) const {
  return localizedNumber(englishNumber, texts.language());
}

// Null when no context has been put into the engine's shared store.
appContext* appContext::of(eng::Engine& engine) {
  auto* held = engine.shared().get<std::shared_ptr<appContext>>(kSharedKey);
  return held != nullptr ? held->get() : nullptr;
}

std::shared_ptr<eng::ImageSheet> appContext::sheetFor(const atlasName& atlas) {
  const std::string file = atlasModule::imageFile(atlas, sizeClass());
  // A hit may hold null: a missing table is cached as well, so it is logged once for each file and
  // not on every request.
  if (auto it = sheets_.find(file); it != sheets_.end()) return it->second;
  const frameTable* table = atlas_.getTable(atlas, sizeClass());
  if (table == nullptr) {
    eng::logLine("atlas: no frame table " + std::string(atlas.table) + std::to_string(sizeClass()));
    sheets_[file] = nullptr;
    return nullptr;
  }
  auto sheet = eng::ImageSheet::create(file, table->getSheet());
  // The larger size classes hold the same frames at two and four times the pixels. A picture
  // drawn larger than its pixels (scaled up, or zoomed into) is drawn from them instead of
  // being magnified; their images are only read once a picture needs them.
  for (int larger : {1600, 3200}) {
    // Only larger classes are added. At size class 1600 that is 3200 alone, with a factor of 3200
    // / 1600 = 2; at 3200 there is none.
    if (larger <= sizeClass()) continue;
    if (const frameTable* sharper = atlas_.getTable(atlas, larger)) {
      sheet->addSharperCopy(
          eng::ImageSheet::create(atlasModule::imageFile(atlas, larger), sharper->getSheet()),
          static_cast<float>(larger) / static_cast<float>(sizeClass()));
    }
  }
  sheets_[file] = sheet;
  return sheet;
}

std::shared_ptr<eng::SheetImage> appContext::frameImage(eng::Group* parent, const atlasName& atlas,
                                                        std::string_view frameName) {
  std::shared_ptr<eng::ImageSheet> sheet = sheetFor(atlas);
  // Number 0 stays when the sheet or the frame is missing; the image is still created and carries
  // the requested name.
  int number = 0;
  if (sheet) {
    const frameTable* table = atlas_.getTable(atlas, sizeClass());
    if (auto n = table != nullptr ? table->getFrameIndex(frameName) : std::nullopt) {
      number = *n;
    } else {
      eng::logLine("atlas: no frame " + std::string(frameName) + " in " + atlas.table +
                   std::to_string(sizeClass()));
    }
  }
  auto image = eng::SheetImage::create(parent, sheet, number);
  image->name = std::string(frameName);
  return image;
}

void appContext::screenShown(const std::string& sceneName) {
  if (debugTreeFile.empty()) return;
  // Remembers the frame count so that the timer can tell whether anything was drawn since this
  // write.
  debugTreeFrames_ = engine.framesDrawn();
  writeDebugTree(engine, sceneName, W, H, debugTreeFile);
}

void appContext::startDebugTree() {
  if (debugTreeFile.empty()) return;
  // Each firing books the next one, and writes only if frames were drawn in between. Clearing
  // debugTreeFile ends the chain at the next firing.
  engine.timers().afterWithoutRedraw(kDebugTreeMs, [this] {
    if (engine.framesDrawn() != debugTreeFrames_) screenShown(engine.scenes().currentScene());
    startDebugTree();
  });
}

}  // namespace app
