#pragma once
// One causal link of the model diagram: an arrow picture tinted in its source's colour, and
// its polarity sign ("+" or "-") beside it.
#include <memory>

#include "app/workspace/diagramVisual.h"
#include "engine/display/TextObject.h"

namespace app {

class appContext;

class arrowVisual : public diagramVisual {
 public:
  static std::shared_ptr<arrowVisual> create(appContext& ctx, eng::Group* diagram,
                                             nlohmann::json& entry);

  bool isArrow() const override { return true; }
  void updateAlpha(float s) override;

  std::shared_ptr<eng::TextObject> polarityText;
  float zoomThreshold = 0.5f;
};

}  // namespace app
