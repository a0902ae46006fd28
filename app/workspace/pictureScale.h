#pragma once
// The scale of a variable picture for a value v, given the range [lo, hi] that drives it, the
// size factor k and the visual's own scale r: 0.4·k·r at the bottom of the range, 1.2·k·r at
// the top, linear between and limited to 0.2·k·r .. 1.3·k·r outside. An empty range, or any
// input that is not a finite number, gives k (the default look), so nothing infinite or NaN
// reaches the renderer.
namespace app {

double pictureScale(double v, double lo, double hi, double k, double r);

}  // namespace app
