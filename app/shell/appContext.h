#pragma once
// Everything the app keeps for one engine: the engine itself, the shared modules every screen
// uses, the build flag and the slot of the simulation controller. The entry module makes one
// per engine and leaves it in the engine's shared variables under kSharedKey, so it lives
// exactly as long as that engine and a process may start the app many times (tests do).
//
// Scenes and listeners hold plain pointers to it: it outlives every scene and display object
// of its engine.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/atlas/frameTable.h"
#include "app/core/appData.h"
#include "app/core/data.h"
#include "app/core/scaleManager.h"
#include "app/core/textCatalogue.h"
#include "app/shell/appFields.h"
#include "app/shell/effects.h"
#include "app/shell/progressBar.h"
#include "app/shell/textModule.h"
#include "engine/app/Engine.h"
#include "engine/display/ImageSheet.h"

namespace app {

// The shared views of the workspace, each brought in by its own module (app/workspace/).
class simControllerModule;
class visualManagerModule;
class zoomModule;
class onTapManagerModule;
class graphManagerModule;
class visualEditorModule;

class appContext {
 public:
  static constexpr const char* kSharedKey = "appContext";

  // Loads data, appData (creating appData.json on a first start), scaleManager and the three
  // helper modules; the progress bar's track and fill go onto the stage, hidden.
  explicit appContext(eng::Engine& engine);
  appContext(const appContext&) = delete;
  appContext& operator=(const appContext&) = delete;

  // The context of an engine the entry module has started, else nullptr.
  static appContext* of(eng::Engine& engine);

  eng::Engine& engine;
  const float W;  // content width and height
  const float H;
  dataModule data;
  appDataModule appData;
  scaleManagerModule scaleManager;
  appFieldStore fields;  // bkg, underline, refXScale, buffer, ... of the callers' objects
  app::textModule textModule;
  // The texts of the language in use (English until the start-up chooses one).
  textCatalogue texts;
  effectsModule effects;
  progressBarModule progressBar;

  // True for the desktop or browser build (target store "none" on a real device).
  bool isChromeBuild = false;
  // The workspace's shared views, one each for the whole app. The controller's loader fills
  // them at start-up in the order the workspace states; empty until then.
  std::shared_ptr<visualManagerModule> visualManager;
  std::shared_ptr<app::zoomModule> zoomModule;
  std::shared_ptr<onTapManagerModule> onTapManager;
  std::shared_ptr<graphManagerModule> graphManager;
  std::shared_ptr<visualEditorModule> visualEditor;
  // Declared last so it goes first: its destructor unhooks itself from the graph manager and
  // the info cards, which must still be there.
  std::shared_ptr<simControllerModule> simController;

  // When set, the tree is written to this file each time a screen has appeared, and every
  // kDebugTreeMs while the app runs if a frame was drawn since it was last written: the tree
  // only changes with a frame, so an app at rest writes nothing and wakes no frame for it (a
  // developer option of the launcher).
  std::filesystem::path debugTreeFile;
  static constexpr double kDebugTreeMs = 250;
  // Starts the periodic writing; does nothing without debugTreeFile.
  void startDebugTree();

  int sizeClass() const { return scaleManager.sizeClass; }
  // The scale manager's aspect-ratio correction and scale factor, as floats for sizes.
  float ARCorrection() const { return static_cast<float>(scaleManager.ARCorrection); }
  float ARScaleFactor() const { return static_cast<float>(scaleManager.ARScaleFactor); }

  // A frame of an atlas at the size class, by name. A missing table or frame logs once and
  // gives an image that draws nothing and has no size.
  std::shared_ptr<eng::SheetImage> frameImage(eng::Group* parent, const atlasName& atlas,
                                              std::string_view frameName);

  // A text a user reads, by its catalogue id, in the language in use.
  const std::string& text(std::string_view id) const { return texts.text(id); }
  // A number written the English way ("25,000", "0.07") with the separators of that language.
  std::string number(std::string_view englishNumber) const;

  // Called by each screen once it has appeared.
  void screenShown(const std::string& sceneName);

 private:
  std::shared_ptr<eng::ImageSheet> sheetFor(const atlasName& atlas);
  atlasModule atlas_;
  std::map<std::string, std::shared_ptr<eng::ImageSheet>, std::less<>> sheets_;
  long debugTreeFrames_ = -1;  // the engine's count of frames drawn when the tree was written
};

}  // namespace app
