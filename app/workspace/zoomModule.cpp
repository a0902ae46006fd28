#include "app/workspace/zoomModule.h"

#include "app/shell/appContext.h"

namespace app {

zoomModule::zoomModule(appContext& ctx) : ctx_(ctx) {}
zoomModule::~zoomModule() = default;

void zoomModule::setZoomSensor(const std::shared_ptr<eng::DisplayObject>& sensor) {
  sensor_ = sensor;
}

void zoomModule::setZoomThing(const std::shared_ptr<eng::DisplayObject>& thing,
                              std::function<void(float scale)> updateAlpha) {
  thing_ = thing;
  updateAlpha_ = std::move(updateAlpha);
  if (!thing_) return;
  refXPosition = thing_->x;
  refYPosition = thing_->y;
  refZoomValue = minZoomValue = thing_->xScale;
  ctx_.engine.shared().set(kZoomValueKey, static_cast<double>(refZoomValue));
  if (updateAlpha_) updateAlpha_(refZoomValue);
}

void zoomModule::setContentDimensions(float width, float height, eng::Point offset) {
  (void)offset;
  contentW_ = width;
  contentH_ = height;
}

void zoomModule::setReferenceValues(float y, float scale) {
  refYPosition = y;
  refZoomValue = minZoomValue = scale;
}

void zoomModule::toggleSensor(bool on) { sensorOn_ = on; }
void zoomModule::handleDoubleTapEvent(const eng::TapEvent& event) { (void)event; }
void zoomModule::panStep(float dx, float dy) { (void)dx, (void)dy; }
void zoomModule::zoomStep(float factor) { (void)factor; }
void zoomModule::zoomAbout(eng::Point p, float factor) { (void)p, (void)factor; }

}  // namespace app
