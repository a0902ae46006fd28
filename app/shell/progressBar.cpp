/*
 * Shows progress by sliding the right edge of a fill over a track; hiding changes visibility
 * alone, so the fill keeps its position and a move under way is not stopped.
 */
#include "app/shell/progressBar.h"

namespace app {

progressBarModule::progressBarModule(eng::Group& stage, eng::Transitions& transitions,
                                     float contentW, float contentH, float aspectCorrection)
    : transitions_(transitions), w_(contentW) {
  const float t = contentH * 0.008f * aspectCorrection;
  track_ = eng::RectShape::create(&stage, contentW / 2, t / 2, contentW, t);
  track_->setFillColor({1, 1, 1, 0.5f});
  track_->name = "progressBar.track";
  fill_ = eng::RectShape::create(&stage, -contentW, t / 2, contentW, t);
  fill_->anchorX = 1;
  fill_->setFillColor(eng::Color::rgb255(129, 61, 255));
  fill_->name = "progressBar.fill";
  hide();
}

void progressBarModule::show() {
  track_->isVisible = true;
  fill_->isVisible = true;
  track_->toFront();
  fill_->toFront();
}

void progressBarModule::hide() {
  track_->isVisible = false;
  fill_->isVisible = false;
}

void progressBarModule::reset() {
  // Without this a move still under way would carry the fill back out after the reset.
  transitions_.cancelFor(fill_.get());
  fill_->x = -w_;
}

void progressBarModule::update(int n) {
  // Both are cast to float, as integer division would give 0 for n from 0 to 22. With W = 920, n =
  // 12 sends the right edge to 920 x 12 / 23 = 480.
  const float share = static_cast<float>(n) / static_cast<float>(kMaximum);
  eng::TransitionOptions move;
  move.time = kUpdateMs;
  move.x = w_ * share;
  transitions_.to(fill_, move);
}

}  // namespace app
