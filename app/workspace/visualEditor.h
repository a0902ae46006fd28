#pragma once
// The layout editor: a developer tool that places the diagram's visuals and saves the two
// layout files. Select visuals by touch (hold the add key to add more), drag them, turn, flip
// and scale them with keys, drag a title label to change its distance and an arrow's sign to
// move it, and save; the documents copies are then copied into the resources by hand.
//
// It is off in the app as shipped (the developer build turns it on, see app/entry). Whatever
// its switches, four things always hold: the start-up copies of the layouts (as read before
// the visuals are made, then with the amendments merged), the saves the zoom module asks for,
// the save on releasing Escape, and its key listener reporting every key as handled.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/display/DisplayObject.h"
#include "engine/display/Shapes.h"
#include "engine/input/Input.h"

namespace app {

class appContext;
class diagramVisual;
class layoutGrid;

// The build-time choices of the tool; all off in the app as shipped.
struct layoutEditorSwitches {
  bool editorEnabled = false;
  // The layouts start from the built-in entries instead of the resource files.
  bool rebuildLayouts = false;
  // The overlay that shows the layout coordinates of a touched point.
  bool gridOverlay = false;
};

class visualEditorModule {
 public:
  static constexpr const char* kVariableLayoutFile = "variableImageData.json";
  static constexpr const char* kArrowLayoutFile = "arrowImageData.json";
  static constexpr const char* kVariableBackupFile = "variableImageDataBkp.json";
  static constexpr const char* kArrowBackupFile = "arrowImageDataBkp.json";
  static constexpr float kRotationStep = 2;      // degrees per arrow key
  static constexpr double kScaleStep = 0.1;      // refScale per up or down key
  static constexpr double kSmallestScale = 0.1;  // the up key stops here
  // The key held to add visuals to the selection, and with "s" to save: left Command on a
  // Mac, left Ctrl elsewhere (SDL names both keys this way).
#ifdef __APPLE__
  static constexpr const char* kAddKey = "left gui";
#else
  static constexpr const char* kAddKey = "left ctrl";
#endif

  // Installs the key listener for the rest of the process (and the grid when it is on).
  explicit visualEditorModule(appContext& ctx, layoutEditorSwitches switches = {});
  ~visualEditorModule();
  visualEditorModule(const visualEditorModule&) = delete;
  visualEditorModule& operator=(const visualEditorModule&) = delete;

  // Where the diagram's layouts come from: the resource files, or with the rebuild switch the
  // built-in entries. An absent or unreadable file gives an empty layout.
  std::shared_ptr<nlohmann::json> startLayout(const char* file) const;

  // The variable and arrow layouts the diagram built its visuals from (held, not copied).
  void takeImageData(std::shared_ptr<nlohmann::json> variableLayout,
                     std::shared_ptr<nlohmann::json> arrowLayout);
  // The start-up copies: the layouts as read, before any visual is made...
  void saveBackupCopies();
  // ...and, once the visuals are made, the amendments merged into the layouts (the visuals on
  // screen stay as they are) and both layouts saved.
  void amendImageData();
  // Writes both layouts into the documents folder; false when a file could not be written.
  // A layout equal to the one this module last wrote there is not written again.
  bool saveImageData();
  // Clears the selection and its highlights.
  void purgeSelected();
  // Called for each visual the diagram creates; with the editor off nothing is attached.
  void addVariableImageListeners(const std::shared_ptr<eng::DisplayObject>& visual);
  void addArrowImageListeners(const std::shared_ptr<eng::DisplayObject>& visual);

  // Whether the editor is on; the info cards are disabled while it is.
  bool editorEnabled = false;
  bool rebuildLayouts = false;
  // True while the add key is held.
  bool addToSelection = false;

  // The selected visuals' keys, in the order they were selected.
  std::vector<std::string> selectedKeys() const;
  // How many layout files have been written since start-up (the start-up copies included).
  int fileWrites() const { return fileWrites_; }

 private:
  struct selected {
    std::weak_ptr<diagramVisual> visual;
    std::weak_ptr<eng::RectShape> highlight;
  };
  struct written {
    nlohmann::json layout;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
  };

  bool onKey(const eng::KeyEvent& event);
  bool onVisualTouch(diagramVisual& visual, eng::TouchEvent& event);
  bool onTitleTouch(diagramVisual& visual, eng::TouchEvent& event);
  bool onSignTouch(diagramVisual& visual, eng::TouchEvent& event);
  // What a drag's steps are measured in: the diagram's content (the finger's step divided by
  // the zoom read when the drag began) or the screen.
  enum class dragUnits { content, screen };
  // One drag of `held`: it keeps the touch from Began until Ended or Cancelled, and each move
  // hands `moved` the finger's step since the last event.
  void dragWith(eng::DisplayObject& held, const eng::TouchEvent& event, dragUnits units,
                const std::function<void(float dx, float dy)>& moved);
  bool isSelected(const diagramVisual& visual) const;
  void select(diagramVisual& visual);
  void moveSelected(float dx, float dy);
  void turnSelected(float degrees);
  void flipSelected(bool horizontal);
  void scaleSelected(double step);
  float zoomValue() const;
  bool saveLayout(const nlohmann::json& layout, const char* file, std::optional<written>& last);

  appContext& ctx_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // owner of the listeners
  std::shared_ptr<nlohmann::json> variableLayout_;
  std::shared_ptr<nlohmann::json> arrowLayout_;
  std::vector<selected> selection_;
  std::optional<written> variableWritten_;
  std::optional<written> arrowWritten_;
  std::unique_ptr<layoutGrid> grid_;
  // The drag under way: the touch's last position and the zoom read when it began.
  eng::Point lastTouch_{};
  float dragZoom_ = 1;
  int fileWrites_ = 0;
};

}  // namespace app
