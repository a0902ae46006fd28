#pragma once
// The shell's tests start the entry module alone (`startWholeApp`, no workspace, no launcher
// screens) and read its stored state (`storedState`, `storedFlag`).
#include "tests/support/appHarness.h"

namespace app::testing {

// Leaves the quotation behind: 7.5 s and the 300 ms fade, plus a frame.
inline constexpr double kToTermsMs = 7500 + 300 + 20;

}  // namespace app::testing
