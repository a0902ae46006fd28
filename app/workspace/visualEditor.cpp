// The layout editor: its start-up copies of the layouts and their saving. Selection and
// touches are in visualEditorTouches.cpp, the keys in visualEditorKeys.cpp.
#include "app/workspace/visualEditor.h"

#include <system_error>
#include <utility>

#include "app/shell/appContext.h"
#include "app/workspace/builtInLayouts.h"
#include "app/workspace/layoutAmendments.h"
#include "app/workspace/layoutGrid.h"

namespace app {

visualEditorModule::visualEditorModule(appContext& ctx, layoutEditorSwitches switches)
    : editorEnabled(switches.editorEnabled), rebuildLayouts(switches.rebuildLayouts), ctx_(ctx) {
  ctx.engine.input().addKeyListener([this](const eng::KeyEvent& event) { return onKey(event); },
                                    alive_);
  if (switches.gridOverlay) grid_ = std::make_unique<layoutGrid>(ctx.engine.stage(), ctx.W, ctx.H);
}

visualEditorModule::~visualEditorModule() = default;

std::shared_ptr<nlohmann::json> visualEditorModule::startLayout(const char* file) const {
  if (rebuildLayouts) {
    const std::string name = file;
    return std::make_shared<nlohmann::json>(name == kArrowLayoutFile ? builtInArrowImageData()
                                                                     : builtInVariableImageData());
  }
  auto json = ctx_.data.loadJSONDataResource(file);
  if (!json || !json->is_object()) {
    return std::make_shared<nlohmann::json>(nlohmann::json::object());
  }
  return std::make_shared<nlohmann::json>(std::move(*json));
}

void visualEditorModule::takeImageData(std::shared_ptr<nlohmann::json> variableLayout,
                                       std::shared_ptr<nlohmann::json> arrowLayout) {
  variableLayout_ = std::move(variableLayout);
  arrowLayout_ = std::move(arrowLayout);
}

void visualEditorModule::saveBackupCopies() {
  // Failed writes are skipped: the copies are the tool's output, the app never reads them.
  if (variableLayout_ && ctx_.data.saveJSONData(*variableLayout_, kVariableBackupFile)) {
    ++fileWrites_;
  }
  if (arrowLayout_ && ctx_.data.saveJSONData(*arrowLayout_, kArrowBackupFile)) ++fileWrites_;
}

void visualEditorModule::amendImageData() {
  if (variableLayout_) mergeAmendments(*variableLayout_, variableImageAmendments());
  if (arrowLayout_) mergeAmendments(*arrowLayout_, arrowImageAmendments());
  saveImageData();
}

bool visualEditorModule::saveLayout(const nlohmann::json& layout, const char* file,
                                    std::optional<written>& last) {
  const std::filesystem::path path = ctx_.data.documentsDir() / file;
  // The zoom module asks for a save at every touch event: a layout equal to the one written
  // last is not written again, as long as the file is still the one written then.
  if (last && last->layout == layout) {
    std::error_code timeError;
    std::error_code sizeError;
    const auto time = std::filesystem::last_write_time(path, timeError);
    const auto size = std::filesystem::file_size(path, sizeError);
    if (!timeError && !sizeError && time == last->time && size == last->size) return true;
  }
  if (!ctx_.data.saveJSONData(layout, file)) {
    last.reset();
    return false;
  }
  ++fileWrites_;
  std::error_code timeError;
  std::error_code sizeError;
  written now{layout, std::filesystem::last_write_time(path, timeError),
              std::filesystem::file_size(path, sizeError)};
  if (timeError || sizeError) {
    last.reset();
  } else {
    last = std::move(now);
  }
  return true;
}

bool visualEditorModule::saveImageData() {
  bool ok = true;
  if (variableLayout_) ok = saveLayout(*variableLayout_, kVariableLayoutFile, variableWritten_);
  if (arrowLayout_) ok = saveLayout(*arrowLayout_, kArrowLayoutFile, arrowWritten_) && ok;
  return ok && variableLayout_ && arrowLayout_;
}

}  // namespace app
