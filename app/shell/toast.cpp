/*
 * Puts a message group straight on the stage, so it belongs to no scene, and sets a timer to
 * remove it. The group's name is the link between calls: a new call finds an older toast by it and
 * removes that one first.
 */
#include "app/shell/toast.h"

#include <memory>

#include "app/shell/appContext.h"
#include "app/shell/appFonts.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/display/TextObject.h"

namespace app {

namespace {
constexpr const char* kToastName = "exportToast";
}  // namespace

void showToast(appContext& ctx, const std::string& text, double ms) {
  eng::Group& stage = ctx.engine.stage();
  // One match is enough, since each call clears the old toast before adding its own. The loop must
  // stop there because the removal changes the list being walked.
  for (const auto& child : stage.children()) {
    if (child->name == kToastName) {
      child->removeSelf();
      break;
    }
  }
  const float w = ctx.W;
  const float c = ctx.ARCorrection();
  auto toast = eng::Group::create(&stage);
  toast->name = kToastName;
  toast->x = 0.5f * w;
  toast->y = ctx.H - 0.22f * w * c;  // above the bottom row of controls
  const float padX = 0.04f * w * c;
  const float padY = 0.02f * w * c;
  eng::TextOptions options;
  options.text = text;
  options.font = kRoboto;
  options.fontSize = 0.04f * w * c;
  options.align = eng::TextAlign::Centre;
  auto label = eng::TextObject::create(toast.get(), options);
  // A long line (a deep folder) wraps inside the screen rather than running off it.
  const float room = 0.92f * w - 2 * padX;
  if (label->width() > room) label->setWrapWidth(room);
  label->name = "exportToast.text";
  label->setFillColor({1, 1, 1, 1});
  // The box needs the label's final size, so it is made second and the label is then brought back
  // in front of it.
  auto box = eng::RoundedRectShape::create(toast.get(), 0, 0, label->layout().width + 2 * padX,
                                           label->height() + 2 * padY, 0.02f * w * c);
  box->name = "exportToast.box";
  box->setFillColor({0, 0, 0, 0.75f});
  label->toFront();
  // The timer keeps a weak hold on its own toast. If that toast has been replaced and freed, the
  // lock fails and the newer one is left alone.
  std::weak_ptr<eng::Group> held = toast;
  ctx.engine.timers().after(ms, [held] {
    if (auto t = held.lock()) t->removeSelf();
  });
}

}  // namespace app
