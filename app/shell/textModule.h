#pragma once
// The module `textModule`: decorations of text objects: a white rounded background behind a text, a
// one-colour underline that can be refitted after the text changes, and a two-colour underline
// split at a fraction of the text's width. Each decoration goes into the text's parent group,
// directly behind the text, and is kept in the text's appFields under the names the screens use.
// Sizes are shares of the content width W, with the aspect correction c where noted.
#include <optional>

#include "app/shell/appFields.h"
#include "engine/display/Geometry.h"
#include "engine/display/TextObject.h"

namespace app {

class textModule {
 public:
  textModule(appFieldStore& fields, float contentW, float aspectCorrection);

  // Background (width or the text's width) + m by (height or the text's height) + m, with
  // m = 0.02 W c as margin and corner radius, at the text's place, rotation and anchors.
  void addBkg(eng::TextObject& text, std::optional<float> width = {},
              std::optional<float> height = {});

  // A bar as wide as the text, `thickness` high (default 0.01 W c), centred on the text's x and
  // `distFactor` x the text's height below its y.
  void underline(eng::TextObject& text, eng::Color colour = {1, 1, 1, 1},
                 std::optional<float> thickness = {}, float distFactor = 0.7f);
  // Refits an underline drawn by underline(): width to the text's, height by distFactor.
  // Leaves the line's x alone. Does nothing on a text without one.
  void resetUnderline(eng::TextObject& text);

  // Left segment split x the text's width in `left`, the rest in `right`, together exactly
  // the text's width (the text is taken as centred on its x). Default thickness 0.01 W,
  // without the aspect correction.
  void addCoolUnderline(eng::TextObject& text, float split, eng::Color left, eng::Color right,
                        std::optional<float> thickness = {}, float distFactor = 0.7f);

 private:
  appFieldStore& fields_;
  float w_;
  float c_;
};

}  // namespace app
