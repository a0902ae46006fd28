#pragma once
// An alert drawn in the window, above everything on the stage: a dimmed backdrop that takes
// every touch beneath it, a card with the title, the message and a row of buttons. Showing it
// blocks nothing: the loop goes on drawing, timers and transitions go on running. A button
// closes it (on the touch's end over it); so do Return (the first button) and the back key
// (the last one). Alerts asked for while one shows wait their turn.
#include <deque>
#include <memory>

#include "engine/base/SystemServices.h"
#include "engine/display/Group.h"
#include "engine/input/Input.h"

namespace eng {

class AlertView {
 public:
  AlertView(Group& stage, Input& input, float contentWidth, float contentHeight);
  ~AlertView();
  AlertView(const AlertView&) = delete;
  AlertView& operator=(const AlertView&) = delete;

  void show(const AlertRequest& alert);
  bool showing() const { return group_ != nullptr; }
  // Closes the shown alert as if its button had been pressed; the next one, if any, follows.
  void press(size_t button);

 private:
  void build(const AlertRequest& alert);

  Group& stage_;
  Input& input_;
  float width_;
  float height_;
  std::shared_ptr<Group> group_;
  std::deque<AlertRequest> waiting_;
  size_t buttons_ = 0;
  ListenerId keys_ = 0;
};

}  // namespace eng
