/*
 * Checks two rendering decisions without a window: which profile a renderer name selects, and how
 * the resolution scale answers to frame times. The first half runs a table of renderer strings
 * through profileFor() and derives the expected settings from one software flag per row. The
 * second half pushes frame times in milliseconds through DynamicResolution::update() and reads
 * scale() afterwards. The smoothed time and the scale carry over from call to call, so the order
 * of the feeds inside a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/render/DynamicResolution.h"
#include "platform/render/Profile.h"

namespace {

using sy::render::DynamicResolution;
using sy::render::profileFor;

struct RendererCase {
  const char* name;
  const char* glRenderer;
  bool software;
};

class RendererNames : public testing::TestWithParam<RendererCase> {};

TEST_P(RendererNames, SoftwareRasterisersGetTheCheapPathAndGpusTheFullOne) {
  const RendererCase& c = GetParam();
  sy::render::Profile p = profileFor(c.glRenderer);
  EXPECT_EQ(p.software, c.software);
  EXPECT_EQ(p.dynamicResolution, c.software);
  EXPECT_EQ(p.groupDrawsByMaterial, c.software);
  EXPECT_EQ(p.frameInWindow, c.software);
  EXPECT_EQ(p.softShadows, !c.software);
  EXPECT_EQ(p.shadowDepth16, c.software);
  EXPECT_EQ(p.shadowMapSize, c.software ? 1024 : 2048);
}

// The software names must be found inside longer strings too, as in the zink and ANGLE rows, while
// an empty name falls on the GPU side.
INSTANTIATE_TEST_SUITE_P(
    Names, RendererNames,
    testing::Values(RendererCase{"llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
                    RendererCase{"softpipe", "softpipe", true},
                    RendererCase{"zink_on_lavapipe", "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))", true},
                    RendererCase{"swiftshader", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)))", true},
                    RendererCase{"warp", "D3D12 (Microsoft Basic Render Driver)", true},
                    // AMD's drivers name their LLVM too: still a GPU.
                    RendererCase{"radeon", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
                    RendererCase{"intel", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                    RendererCase{"nvidia", "NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                    RendererCase{"adreno", "Adreno (TM) 640", false},
                    RendererCase{"unknown", "", false}),
    [](const testing::TestParamInfo<RendererCase>& i) { return std::string(i.param.name); });

// Feeds `frames` frames of `ms` each and returns the scale after them.
float feed(DynamicResolution& d, double ms, int frames) {
  for (int i = 0; i < frames; ++i) d.update(ms);
  return d.scale();
}

TEST(DynamicResolution, SlowFramesLowerTheScaleToItsFloorAndFastOnesRaiseItBack) {
  DynamicResolution d;
  EXPECT_EQ(d.scale(), 1.0f);
  float after = feed(d, 30.0, 20);
  EXPECT_LT(after, 1.0f);
  EXPECT_NEAR(feed(d, 30.0, 400), 0.5f, 1e-4);
  // Well under budget it climbs, a step at a time, back to full size.
  float climbing = feed(d, 4.0, 100);
  EXPECT_GT(climbing, 0.5f);
  EXPECT_LT(climbing, 1.0f);
  EXPECT_NEAR(feed(d, 4.0, 2000), 1.0f, 1e-4);
}

TEST(DynamicResolution, FramesInsideTheComfortBandLeaveTheScaleAlone) {
  DynamicResolution::Tuning t;
  for (double ms : {0.55 * t.budgetMs, 0.65 * t.budgetMs, 0.7 * t.budgetMs}) {
    SCOPED_TRACE(ms);
    DynamicResolution d(t);
    // Starting at 0.75 leaves room both ways. At 1.0 a wrongly raised scale would be hidden by the
    // upper limit.
    d.reset(0.75f);
    EXPECT_EQ(feed(d, ms, 600), 0.75f);
  }
}

TEST(DynamicResolution, OneLongFrameAmongFastOnesDoesNotBlurThePicture) {
  DynamicResolution d;
  feed(d, 6.0, 60);
  d.update(900.0);  // a scene load
  EXPECT_EQ(feed(d, 6.0, 60), 1.0f);
}

TEST(DynamicResolution, ChangesWaitForTheSmoothedTimeToSettle) {
  // Steps at most every `framesBetweenDrops` frames, so the scale cannot
  // fall through its whole range on the frames a single slow patch lasts.
  DynamicResolution::Tuning t;
  DynamicResolution d(t);
  std::vector<float> seen;
  for (int i = 0; i < 3 * t.framesBetweenDrops; ++i) seen.push_back(d.update(40.0));
  int changes = 0;
  // Each comparison adds 0 or 1. It starts at the second entry, so a drop made by the very first
  // update would not be counted.
  for (size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
  EXPECT_GE(changes, 1);
  EXPECT_LE(changes, 3);
  // Three changes of at most two steps each bound the fall. With a step of 0.05, say, the scale
  // could reach 0.7 but no lower; the last term only absorbs float rounding.
  EXPECT_GE(seen.back(), 1.0f - 3 * 2 * t.step - 1e-4f);
}

TEST(DynamicResolution, ABrokenClockChangesNothing) {
  DynamicResolution d;
  for (double ms : {-5.0, std::numeric_limits<double>::quiet_NaN()}) d.update(ms);
  EXPECT_EQ(d.scale(), 1.0f);
  // A negative smoothed time means that no frame has been taken in yet, so both the negative and
  // the NaN time were left out of the average as well.
  EXPECT_LT(d.smoothedMs(), 0);  // nothing was counted
}

}  // namespace
