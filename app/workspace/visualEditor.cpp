#include "app/workspace/visualEditor.h"

#include <utility>

namespace app {

visualEditorModule::visualEditorModule(appContext& ctx) : ctx_(ctx) {}

void visualEditorModule::takeImageData(std::shared_ptr<nlohmann::json> variableLayout,
                                       std::shared_ptr<nlohmann::json> arrowLayout) {
  variableLayout_ = std::move(variableLayout);
  arrowLayout_ = std::move(arrowLayout);
}

// The layout files are written by the editor proper; until it is built nothing is written.
bool visualEditorModule::saveImageData() { return false; }

void visualEditorModule::purgeSelected() {}

void visualEditorModule::addVariableImageListeners(
    const std::shared_ptr<eng::DisplayObject>& visual) {
  (void)visual;
}

void visualEditorModule::addArrowImageListeners(const std::shared_ptr<eng::DisplayObject>& visual) {
  (void)visual;
}

}  // namespace app
