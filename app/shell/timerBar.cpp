/*
 * Creates the track and the fill as two shapes in the caller's view, and later slides the fill
 * over the track.
 */
#include "app/shell/timerBar.h"

namespace app {

timerBar timerBar::create(eng::Group& view, float contentW, float contentH,
                          float aspectCorrection) {
  const float t = contentH * 0.008f * aspectCorrection;
  timerBar bar;
  bar.track = eng::RectShape::create(&view, contentW / 2, t / 2, contentW, t);
  bar.track->setFillColor({1, 1, 1, 0.5f});
  bar.track->name = "timerBar.track";
  // With W = 600 the fill spans -600 to 0, just off the left edge; moving its centre to the
  // track's 300 covers 0 to 600.
  bar.fill = eng::RectShape::create(&view, -contentW / 2, t / 2, contentW, t);
  bar.fill->setFillColor(eng::Color::rgb255(129, 61, 255));
  bar.fill->name = "timerBar.fill";
  return bar;
}

void timerBar::fillIn(eng::Transitions& transitions, double ms) const {
  eng::TransitionOptions move;
  move.time = ms;
  move.x = track->x;
  transitions.to(fill, move);
}

}  // namespace app
