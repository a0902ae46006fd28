#pragma once
// Zoom and pan of one display object, the zoom thing (the model diagram), driven by touches on
// the zoom sensor, the invisible rectangle behind it.
//
// Device builds pinch with two fingers and pan with one; the desktop build (isChromeBuild)
// drags with the pointer, zooms 1.7 / 3 / back on a double tap, and zooms about the pointer
// with the mouse wheel or a trackpad pinch. Zooming stays between the reference scale and 7;
// panning stays in a box around the reference position that grows with the zoom, so the
// diagram can never be lost off the screen. Keys "w" and "s" zoom in and out while a touch is
// held on the sensor; while the sensor is on and the diagram is not covered, "+" (or "="), "-"
// and "0" zoom in, out (about the content's centre) and back to the reference placement.
//
// The thing's scale after every reference setting and zoom step is published as the shared
// variable kZoomValueKey (a double); the layout editor reads it.
#include <functional>
#include <map>
#include <memory>

#include "engine/display/DisplayObject.h"
#include "engine/display/Geometry.h"
#include "engine/input/Input.h"
#include "engine/timing/Transitions.h"

namespace app {

class appContext;

class zoomModule {
 public:
  static constexpr const char* kZoomValueKey = "zoomValue";
  static constexpr float kMaxZoom = 7;
  static constexpr float kPanShare = 0.7f;  // pan box half-size per unit of zoom over the reference
  static constexpr float kKeyZoomIn = 1.1f;
  static constexpr float kKeyZoomOut = 0.9f;
  static constexpr double kDoubleTapZoomMs = 300;

  // Installs the process-wide key listener ("w", "s") and the desktop build's wheel listener.
  explicit zoomModule(appContext& ctx);
  ~zoomModule();
  zoomModule(const zoomModule&) = delete;
  zoomModule& operator=(const zoomModule&) = delete;

  // The object whose touches and taps drive zooming.
  void setZoomSensor(const std::shared_ptr<eng::DisplayObject>& sensor);
  // The object to zoom, with its alpha update for a scale (the diagram's updateAlpha). Its
  // present position and scale become the reference placement and the minimum zoom;
  // zoomValue is set and updateAlpha called with that scale.
  void setZoomThing(const std::shared_ptr<eng::DisplayObject>& thing,
                    std::function<void(float scale)> updateAlpha);
  // The content size used by the pan limits; the offset is not used.
  void setContentDimensions(float width, float height, eng::Point offset = {});
  // New reference y and scale (also the minimum zoom); the reference x stays.
  void setReferenceValues(float y, float scale);
  // On: attaches this build's touch handler (pinch on devices, drag on the desktop) and the
  // tap handler to the sensor. Off: detaches both and forgets every recorded touch.
  void toggleSensor(bool on);
  bool sensorOn() const { return sensorOn_; }
  // The double-tap zoom at the event's position.
  void handleDoubleTapEvent(const eng::TapEvent& event);

  // Reference placement and limits.
  float refXPosition = 0;
  float refYPosition = 0;
  float refZoomValue = 1;
  float minZoomValue = 1;
  float maxZoomValue = kMaxZoom;
  // Distance sums of the recorded touches from their centre, previous and present step.
  float initTouchDistanceSum = 0;
  float currentTouchDistanceSum = 0;

  // The recorded touches (id -> latest position) and their centre.
  const std::map<int, eng::Point>& touches() const { return touches_; }
  eng::Point touchCentre() const { return centre_; }

  // The steps the handlers are made of, for the handlers of other input (wheel, keys).
  void panStep(float dx, float dy);
  void zoomStep(float factor);
  // Zooms by factor about a content point, within the limits, as the wheel does.
  void zoomAbout(eng::Point p, float factor);

 private:
  bool onTouchPinch(eng::TouchEvent& event);
  bool onTouchDrag(eng::TouchEvent& event);
  bool onTap(eng::TapEvent& event);
  bool onKey(const eng::KeyEvent& event);
  bool onWheel(const eng::WheelEvent& event);
  // Whether a content point shows the diagram, not a panel or button over it.
  bool overDiagram(eng::Point p) const;
  // Scales the thing to s * factor (within the limits) about the point p: zooming in keeps p
  // still, zooming out slides the thing back towards its reference placement.
  void zoomAt(eng::Point p, float factor, bool limitAfter);
  void applyPanLimits();
  void recomputeCentre();
  float distanceSum() const;
  void forgetTouches();
  void cancelDoubleTapZoom();
  // Moves the thing to (tx, ty) at scale ts in kDoubleTapZoomMs, updating its alpha each frame.
  void animateTo(float tx, float ty, float ts);
  void hideCardSoon();
  void editorSave();

  appContext& ctx_;
  std::shared_ptr<eng::DisplayObject> sensor_;
  std::shared_ptr<eng::DisplayObject> thing_;
  std::function<void(float)> updateAlpha_;
  float contentW_ = 0;
  float contentH_ = 0;
  std::map<int, eng::Point> touches_;
  eng::Point centre_;
  bool sensorOn_ = false;
  eng::ListenerId touchListener_ = 0;  // this module's handlers on the sensor
  eng::ListenerId tapListener_ = 0;
  eng::TransitionId zoomTransition_ = 0;
  // Listeners and transitions outlive nothing: they check this token before touching the module.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace app
