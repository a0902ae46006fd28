// Frame pacing of the window loop and the choice of renderer, without a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FramePacer.h"
#include "engine/platform/PlatformWindow.h"

namespace {

constexpr double kPeriod = 1000.0 / 60.0;

// Runs frames as a loop would: each starts as soon as the pacer allows at or after the time the
// loop wakes, given by how long the frame before took to draw.
std::vector<double> frameStarts(const std::vector<double>& drawMs) {
  eng::FramePacer pacer(kPeriod);
  std::vector<double> starts;
  double now = 0;
  for (double draw : drawMs) {
    now += pacer.msUntilFrame(now);
    starts.push_back(now);
    pacer.frameStarted(now);
    now += draw;
  }
  return starts;
}

TEST(FramePacerTest, DrawingTimeDoesNotLengthenThePeriod) {
  // 10 frames that each take 12 ms to draw still start one period apart: 60 a second, not the
  // 35 a second of "draw, then wait a period".
  std::vector<double> starts = frameStarts(std::vector<double>(10, 12.0));
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NEAR(starts[i] - starts[i - 1], kPeriod, 1e-9) << "frame " << i;
  }
}

TEST(FramePacerTest, LateFramesKeepTheGridAndAStallStartsANewOne) {
  struct Case {
    const char* what;
    double startedMs;    // the second frame's start, the first at 0
    double nextFrameMs;  // when the third may start
  };
  const Case cases[] = {
      {"on time", kPeriod, 2 * kPeriod},
      {"5 ms late: the next is still on the grid", kPeriod + 5, 2 * kPeriod},
      {"early within the tolerance", kPeriod - 0.5, 2 * kPeriod},
      {"a stall of several periods: a new grid, no burst of catch-up frames", 100, 100 + kPeriod},
  };
  for (const Case& c : cases) {
    eng::FramePacer pacer(kPeriod);
    EXPECT_EQ(pacer.msUntilFrame(0), 0) << c.what << ": the first frame waits for nothing";
    pacer.frameStarted(0);
    EXPECT_EQ(pacer.msUntilFrame(c.startedMs), 0) << c.what;
    pacer.frameStarted(c.startedMs);
    EXPECT_NEAR(pacer.msUntilFrame(c.startedMs), c.nextFrameMs - c.startedMs, 1e-9) << c.what;
    EXPECT_EQ(pacer.msUntilFrame(c.nextFrameMs - 0.5), 0) << c.what << ": due within 1 ms";
    EXPECT_GT(pacer.msUntilFrame(c.nextFrameMs - 2), 0) << c.what << ": 2 ms early waits";
  }
}

TEST(FramePacerTest, PeriodFromTheRefreshRate) {
  EXPECT_NEAR(eng::framePeriodMs(60), kPeriod, 1e-9);
  EXPECT_NEAR(eng::framePeriodMs(144), 1000.0 / 144, 1e-9);
  EXPECT_NEAR(eng::framePeriodMs(0), kPeriod, 1e-9) << "unknown rate";
  EXPECT_NEAR(eng::framePeriodMs(-1), kPeriod, 1e-9);
  EXPECT_NEAR(eng::framePeriodMs(100000), kPeriod, 1e-9);
}

TEST(RendererChoiceTest, OpenGlOnTheCpuIsRecognised) {
  struct Case {
    std::string glRenderer;
    bool onCpu;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::isSoftwareOpenGl(c.glRenderer), c.onCpu) << '"' << c.glRenderer << '"';
  }
}

}  // namespace
