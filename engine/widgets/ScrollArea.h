#pragma once
// The shared part of the vertically scrolling widgets (TableView, ScrollView): a clipped
// viewport of width x height whose content group moves up and down.
//
// Local space: (0, 0) is the viewport's top-left corner; the group's (x, y) places that corner
// in its parent. width()/height() are the viewport's.
//
// Scrolling, in content units and virtual milliseconds:
// - A touch that no control inside takes is the list's: once it has moved more than
//   kScrollSlopShare of the content width vertically, the content follows the finger (no tap
//   follows such a touch). A short touch without movement is left to the taps of the controls.
// - On release the content carries on with the finger's speed, slowing down exponentially
//   (time constant kMomentumTauMs), and comes to rest inside its bounds. With bounce the
//   content can be pulled past its ends (with growing resistance) and springs back; without,
//   it stops at the ends.
// - The motion runs on one per-frame callback, removed as soon as the content rests: a list
//   at rest costs nothing per frame.
// - The mouse wheel or a touchpad scrolls the list under the pointer (when nothing over it
//   takes touches there), kWheelStepShare of the view's height a notch, inside the bounds.
// - A list with something to scroll takes the keyboard focus: Up and Down scroll it by
//   kKeyStepShare of its height, Page Up and Page Down by kPageStepShare, Home and End to its
//   ends, inside the bounds as a drag would leave it.
// - Controls that take touch focus inside the list (Slider) offer their touches to the list
//   through offerTouch(): once the touch has moved past the slop, a mostly vertical move hands
//   it to the list (the control gets "cancelled"), a mostly horizontal one stays the control's
//   for the rest of the touch.
#include <memory>
#include <optional>
#include <vector>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/input/Input.h"
#include "engine/timing/FrameCallbacks.h"

namespace eng {

class Engine;

inline constexpr float kScrollSlopShare = 0.02f;  // of the content width
inline constexpr double kMomentumTauMs = 325;     // time constant of the free slowing down
inline constexpr double kVelocityWindowMs = 100;  // finger speed is measured over this span
inline constexpr float kRestSpeed = 0.02f;        // content units per ms; slower is at rest
inline constexpr float kWheelStepShare = 0.15f;   // of the view's height, per wheel notch
inline constexpr float kKeyStepShare = 0.1f;      // of the view's height, per arrow key
inline constexpr float kPageStepShare = 0.9f;     // of the view's height, per Page Up / Down

struct ScrollAreaOptions {
  float left = 0;
  float top = 0;
  float width = 300;
  float height = 400;
  bool hideBackground = false;           // no background drawn (it still takes the list's touches)
  std::optional<Color> backgroundColor;  // default: the theme's list background
  bool hideScrollBar = false;
  bool isBounceEnabled = true;
};

// What a control inside a list should do with a touch it offered.
enum class TouchClaim {
  Undecided,  // too little movement yet: hold the move back
  Control,    // the control's touch, for the rest of it
  Taken,      // the list took it; the control has already been sent "cancelled"
};

class ScrollArea : public Group {
 public:
  ~ScrollArea() override = default;

  // Offers a touch that `control` holds to the nearest scrolling list among its ancestors.
  // Call it from every phase of the control's touch listener. Without such a list the touch
  // is the control's.
  static TouchClaim offerTouch(DisplayObject& control, const TouchEvent& event);

  float width() const override { return viewWidth_; }
  float height() const override { return viewHeight_; }
  Point rectOrigin() const override { return {0, 0}; }
  LocalBox localBox() const override { return {{0, 0}, viewWidth_, viewHeight_}; }

  // Scroll position: the content's y in the viewport (0 at the top, negative further down).
  float scrollY() const { return offset_; }
  // Moves at once, inside the bounds; stops any motion.
  void scrollTo(float y);
  float minScrollY() const;  // the bottom end
  float contentHeight() const { return contentExtent(); }

  bool isMoving() const { return dragging_ || frameId_ != 0; }

  // Focusable while there is something to scroll (or when marked focusable).
  // Content units a wheel notch scrolls; 0 (the default) is kWheelStepShare of the height.
  void setWheelStep(float units) { wheelStep_ = units; }

  bool takesFocus() const override { return focusable || minScrollY() < 0; }
  bool focusKey(const KeyEvent& key) override;
  bool isBounceEnabled() const { return bounce_; }
  void setBounceEnabled(bool on) { bounce_ = on; }

  Group& content() { return *content_; }
  const Group& content() const { return *content_; }
  ShapeObject& background() { return *background_; }
  const ShapeObject& scrollBar() const { return *scrollBar_; }

 protected:
  ScrollArea() = default;
  void build(Engine& engine, const ScrollAreaOptions& options);

  // Height of what scrolls, in content units.
  virtual float contentExtent() const = 0;
  // Called after every change of the scroll position (and once after build).
  virtual void onScrolled() {}

  float viewWidth() const { return viewWidth_; }
  float viewHeight() const { return viewHeight_; }
  Engine& engine() const { return *engine_; }

 private:
  struct Sample {
    double time;
    float y;
  };

  bool onTouch(TouchEvent& event);
  bool onWheel(const WheelEvent& event);
  TouchClaim claim(const TouchEvent& event);
  void startDrag(const TouchEvent& event);
  void dragTo(const TouchEvent& event);
  void release(const TouchEvent& event, bool withSpeed);
  float releaseSpeed() const;
  void startMotion();
  void stopMotion();
  void step(double now);
  void setOffset(float y);
  bool canScroll() const;
  float slop() const;
  float rubber(float over) const;     // overscroll shown for a finger overscroll
  float unrubber(float shown) const;  // its inverse
  float maxOverscroll() const;
  void layoutScrollBar();

  Engine* engine_ = nullptr;
  float viewWidth_ = 0;
  float viewHeight_ = 0;
  bool bounce_ = true;
  bool showScrollBar_ = true;
  std::shared_ptr<RectShape> background_;
  std::shared_ptr<Group> content_;
  std::shared_ptr<RoundedRectShape> scrollBar_;

  float offset_ = 0;
  float wheelStep_ = 0;
  // The touch the list follows.
  bool dragging_ = false;
  int dragId_ = 0;
  float anchorY_ = 0;    // finger y when following started
  float anchorRaw_ = 0;  // the unrubbered offset then
  std::vector<Sample> samples_;
  // A touch of the list's own that has not yet moved far enough to scroll.
  bool pressed_ = false;
  int pressId_ = 0;
  // Touches offered by controls: id and whether they were given to the control.
  struct Offered {
    int id;
    bool control;
  };
  std::vector<Offered> offered_;

  float speed_ = 0;  // content units per ms, while in motion
  double lastStep_ = 0;
  FrameId frameId_ = 0;
};

}  // namespace eng
