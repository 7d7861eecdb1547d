// Heap allocations in steady frames of the screens between the courses: a
// count per screen, so it holds on any machine. The budget is what the
// frames cost today; lower it whenever an allocation leaves, never raise it.

// The counting itself is switched on in the course test of this binary.
#include "support/AllocCounter.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "support/CourseFrames.h"

namespace {

constexpr long kWarmFrames = 240;  // past every entrance tween
constexpr long kCountedFrames = 300;
constexpr long kBudgetPerFrame = 0;

TEST(MenuAllocations, SteadyFramesOfEveryScreenStayWithinTheBudget) {
  for (const char* screen : {"Menu", "SelectLevel", "TruckLevels", "LevelList", "vehicleselection", "BikeGarage",
                             "Settings"}) {
    SCOPED_TRACE(screen);
    ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", screen));
    sy::Engine& e = sy::Engine::get();
    for (long i = 0; i < kWarmFrames; ++i) e.runFrame(courseframes::kFrame);
    const long before = alloccount::now();
    for (long i = 0; i < kCountedFrames; ++i) e.runFrame(courseframes::kFrame);
    const long allocs = alloccount::now() - before;
    EXPECT_EQ(e.sceneName(), screen);
    EXPECT_LE(allocs, kBudgetPerFrame * kCountedFrames) << double(allocs) / kCountedFrames << " per frame";
    courseframes::stop();
  }
}

}  // namespace
