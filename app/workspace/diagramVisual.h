#pragma once
// What every visual of the model diagram offers, whether it shows a variable or an arrow. A
// visual is a display group placed in the diagram; its own alpha is its shown/hidden state,
// while updateAlpha sets the alphas of its parts (picture, labels) by the diagram's zoom, so
// the two multiply.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/display/Group.h"
#include "engine/display/ImageSheet.h"
#include "engine/timing/Transitions.h"

namespace app {

class diagramVisual : public eng::Group {
 public:
  std::string visualKey;
  // The layout entry the visual was built from. It lives in the diagram's layout table, which
  // the layout editor changes in place.
  nlohmann::json* imageData = nullptr;
  std::shared_ptr<eng::SheetImage> image;
  // The fade of the visual's own alpha that is running, 0 when none.
  eng::TransitionId fade = 0;

  virtual bool isArrow() const = 0;
  // Alphas of the parts for the diagram's scale s.
  virtual void updateAlpha(float s) = 0;
  // The state at a time key, or the default look for "defaults". Arrows have no state.
  virtual void updateVisual(const std::string& /*what*/) {}
  // Shows or hides every label of the visual (arrows keep their sign).
  virtual void toggleLabels(bool /*on*/) {}
};

}  // namespace app
