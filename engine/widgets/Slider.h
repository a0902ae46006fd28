#pragma once
// A horizontal slider with positions 0 to 100 along a track of a given length.
//
// Local space: (0, 0) is the middle of the track; the track runs from -length/2 (position 0)
// to +length/2 (position 100). The group's (x, y) places that middle in its parent.
//
// Touch: a touch that starts on the handle grabs it (the handle keeps its offset to the
// finger); one that starts elsewhere on the track makes the handle jump under the finger.
// Either way the slider holds the touch focus until the touch ends, and the handle follows the
// finger along the track, snapped to whole positions and stopped at the ends. The change
// callback gets "began" when the touch starts, "moved" each time the position changes,
// "ended" when the touch ends. Inside a scrolling list the slider offers its touch to the
// list first (ScrollArea::offerTouch): it waits until the list has decided, and if the list
// takes the touch the slider goes back to where it was and reports "cancelled" with that
// position (only when it had reported "began"). So every "began" is followed by exactly one
// "ended" or "cancelled".
//
// setValue() from code keeps fractional positions (53.3 shows a third of the way between 53
// and 54) and never calls back.
//
// Keys, while the slider holds the keyboard focus: Left/Down one position down, Right/Up one
// up, Page Down/Page Up ten, Home and End to the ends; each reports "began", "moved" (when
// the position changed) and "ended", as a short drag would.
#include <functional>
#include <memory>

#include "engine/display/Group.h"
#include "engine/display/Shapes.h"

namespace eng {

class Engine;
class Slider;

enum class SliderPhase { Began, Moved, Ended, Cancelled };
// "began", "moved", "ended", "cancelled"
const char* sliderPhaseName(SliderPhase phase);

struct SliderEvent {
  double value = 0;  // the position, 0 to 100; whole during a drag
  SliderPhase phase = SliderPhase::Began;
  Slider* target = nullptr;
};

using SliderListener = std::function<void(const SliderEvent& event)>;

struct SliderOptions {
  float x = 0;
  float y = 0;
  float length = 200;
  double value = 50;
  SliderListener onChange;
};

inline constexpr double kSliderMax = 100;

class Slider : public Group {
 public:
  static std::shared_ptr<Slider> create(Engine& engine, Group* parent,
                                        const SliderOptions& options);

  double value() const { return value_; }
  // Clamped to 0..100; not a number leaves the position as it is. No callback.
  void setValue(double position);
  float length() const { return length_; }
  bool isDragging() const { return touching_; }

  // Local x of a position (position 0 at -length/2).
  float xForValue(double position) const;

  bool focusKey(const KeyEvent& key) override;

  const ShapeObject& track() const { return *track_; }
  const ShapeObject& fill() const { return *fill_; }
  const ShapeObject& handle() const { return *handle_; }

 private:
  Slider() = default;
  bool onTouch(TouchEvent& event);
  void follow(const TouchEvent& event);
  void begin();
  void report(SliderPhase phase);
  void layout();
  double snappedAt(float localX) const;

  Engine* engine_ = nullptr;
  float length_ = 0;
  float handleRadius_ = 0;
  double value_ = 0;
  SliderListener onChange_;
  std::shared_ptr<RectShape> touchArea_;
  std::shared_ptr<RoundedRectShape> track_;
  std::shared_ptr<RoundedRectShape> fill_;
  std::shared_ptr<CircleShape> handle_;

  // The touch in progress.
  bool touching_ = false;
  int touchId_ = 0;
  bool reported_ = false;  // "began" has gone out
  bool decided_ = false;   // the touch is the slider's (no list, or the list left it)
  bool grabbed_ = false;   // the touch started on the handle
  float startX_ = 0;       // local x where the touch started
  float lastX_ = 0;        // local x last followed
  double startValue_ = 0;  // position before the touch, put back on "cancelled"
  float grabOffset_ = 0;   // finger x minus handle x when the handle was grabbed
};

}  // namespace eng
