#pragma once
// When the next frame may be drawn. Frames follow a fixed grid of one display period, timed
// from the start of the previous frame: drawing time does not lengthen the period, and a frame
// that starts a little late does not push the later ones back. After a pause longer than a
// period (idle, or a stall) the grid starts again at the next frame.
namespace eng {

class FramePacer {
 public:
  explicit FramePacer(double periodMs);

  double periodMs() const { return periodMs_; }

  // Milliseconds from nowMs until the next frame may start; 0 when it may start now (also
  // within kEarlyMs of its time: the loop's sleep only counts whole milliseconds).
  double msUntilFrame(double nowMs) const;
  // A frame starts at nowMs.
  void frameStarted(double nowMs);

  static constexpr double kEarlyMs = 1.0;

 private:
  double periodMs_;
  bool started_ = false;
  double nextMs_ = 0;
};

// The display's period from its refresh rate in hertz; 60 Hz when the rate is unknown (0) or
// implausible.
double framePeriodMs(int refreshHz);

}  // namespace eng
