// Heap allocations in steady frames of a real course: a count, so it holds on
// any machine. The budget is what the frame costs today; lower it whenever an
// allocation leaves the frame, never raise it.

#define STUNTYARD_COUNT_ALLOCATIONS
#include "support/AllocCounter.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "support/CourseFrames.h"
#include "vehicles/JControlledCar.h"

namespace {

constexpr long kWarmFrames = 200;
constexpr long kCountedFrames = 300;
constexpr long kBudgetPerFrame = 0;

TEST(CourseAllocations, SteadyDrivingFramesStayWithinTheBudget) {
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets"));
  sy::Engine& e = sy::Engine::get();
  for (long i = 0; i < kWarmFrames; ++i) e.runFrame(courseframes::kFrame);
  auto* car = e.findComponent<JControlledCar>();
  ASSERT_NE(car, nullptr);
  const float z0 = car->transform().position().z;

  const long before = alloccount::now();
  for (long i = 0; i < kCountedFrames; ++i) e.runFrame(courseframes::kFrame);
  const long allocs = alloccount::now() - before;

  // The truck really drove through the counted frames.
  EXPECT_GT(car->transform().position().z - z0, 20.0f);
  EXPECT_EQ(e.sceneName(), "VelkLevel-1");
  EXPECT_LE(allocs, kBudgetPerFrame * kCountedFrames) << double(allocs) / kCountedFrames << " per frame";
  courseframes::stop();
}

}  // namespace
