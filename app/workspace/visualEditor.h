#pragma once
// The layout editor: a developer tool that places the diagram's visuals and saves the two
// layout files. It is switched off in the app as shipped (editorEnabled); this module holds the
// operations the diagram and the zoom module call, which do nothing while it is off.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/display/DisplayObject.h"

namespace app {

class appContext;

class visualEditorModule {
 public:
  // The build's switch of the layout editor.
  static constexpr bool kEditorEnabled = false;

  explicit visualEditorModule(appContext& ctx);

  // The variable and arrow layouts the diagram built its visuals from (held, not copied).
  void takeImageData(std::shared_ptr<nlohmann::json> variableLayout,
                     std::shared_ptr<nlohmann::json> arrowLayout);
  // Writes both layouts into the documents folder; false when nothing was written.
  bool saveImageData();
  // Clears the selection and its highlights.
  void purgeSelected();
  // Called for each visual the diagram creates; with the editor off nothing is attached.
  void addVariableImageListeners(const std::shared_ptr<eng::DisplayObject>& visual);
  void addArrowImageListeners(const std::shared_ptr<eng::DisplayObject>& visual);

  // Whether the editor is on; the info cards are disabled while it is.
  bool editorEnabled = kEditorEnabled;

 private:
  [[maybe_unused]] appContext& ctx_;  // for the editor proper (documents folder, stage)
  std::shared_ptr<nlohmann::json> variableLayout_;
  std::shared_ptr<nlohmann::json> arrowLayout_;
};

}  // namespace app
