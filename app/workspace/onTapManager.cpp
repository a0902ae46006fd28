#include "app/workspace/onTapManager.h"

#include "app/shell/appContext.h"

namespace app {

onTapManagerModule::onTapManagerModule(appContext& ctx) : ctx_(ctx) {}
onTapManagerModule::~onTapManagerModule() = default;

void onTapManagerModule::show() {}
void onTapManagerModule::hide() {}
void onTapManagerModule::hideIfShown() {
  if (infoShown) hide();
}
void onTapManagerModule::hideFaster() {}
bool onTapManagerModule::areYouEnabled() const { return true; }
void onTapManagerModule::addTapHandler(const std::shared_ptr<eng::DisplayObject>& picture,
                                       onTapInfo info, std::function<bool()> allowed) {
  (void)picture, (void)info, (void)allowed;
}
float onTapManagerModule::eqnSize() const { return 0.035f * ctx_.W * ctx_.ARCorrection(); }
float onTapManagerModule::smallEqnSize() const { return 0.03f * ctx_.W * ctx_.ARCorrection(); }
void onTapManagerModule::fillFrom(const onTapInfo& info) { (void)info; }

}  // namespace app
