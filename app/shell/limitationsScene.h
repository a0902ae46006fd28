#pragma once
// Scene `limitationsScene`: the title "Key Limitations" on a white rounded background, the back
// button to the info menu, and a scrolling list of the model's five key limitations. Each row
// is exactly as high as its text needs at 0.81 W plus 0.15 W c; a magenta line separates the
// rows (none under the last). The list bounces at its ends except in the desktop build.
#include <memory>

#include "app/shell/appContext.h"
#include "engine/scenes/Scene.h"
#include "engine/widgets/TableView.h"

namespace app {

struct limitationEntry {
  const char* limitationTitle;  // catalogue ids
  const char* limitationText;
  bool noLine;  // the last entry: no separator under it
};

class limitationsScene : public eng::Scene {
 public:
  static constexpr const char* kName = "limitationsScene";
  static const limitationEntry kLimitations[5];

  explicit limitationsScene(appContext& ctx) : ctx_(ctx) {}

  void create(eng::SceneEvent& event) override;
  void show(eng::SceneEvent& event) override;

  // The height a row of this entry gets: its text laid out at 0.81 W, plus 0.15 W c.
  float rowHeight(const limitationEntry& entry) const;

 private:
  void renderRow(eng::TableRowEvent& event);

  appContext& ctx_;
  std::shared_ptr<eng::TableView> list_;
};

}  // namespace app
