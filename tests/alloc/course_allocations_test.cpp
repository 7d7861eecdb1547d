// Heap allocations in steady frames of a real course, with the truck driving:
// a count, so it holds on any machine. A steady frame allocates nothing.

#define STUNTYARD_COUNT_ALLOCATIONS
#include "support/AllocCounter.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Window.h"
#include "support/CourseFrames.h"
#include "vehicles/JControlledCar.h"

namespace {

constexpr long kWarmFrames = 200;
constexpr long kCountedFrames = 300;
constexpr long kBudgetPerFrame = 0;

TEST(CourseAllocations, SteadyHeadlessFramesAllocateNothing) {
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

// Drawing, screen texts and the GUI's renderer too, under SDL's offscreen
// driver. Only C++ allocations count, so the GL driver's own stay out.
TEST(CourseAllocations, SteadyWindowedFramesAllocateNothing) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  sy::WindowOptions wo;
  wo.hidden = true;
  wo.vsync = false;
  std::string err;
  if (!sy::Window::open(wo, &err)) GTEST_SKIP() << "no window: " << err;
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", "VelkLevel-1", true));
  sy::Engine& e = sy::Engine::get();
  auto frame = [&] {
    sy::Window::pumpEvents();
    e.runFrame(courseframes::kFrame);
    sy::Window::present();
  };
  for (long i = 0; i < kWarmFrames; ++i) frame();
  const long before = alloccount::now();
  for (long i = 0; i < 120; ++i) frame();
  const long allocs = alloccount::now() - before;
  EXPECT_EQ(e.sceneName(), "VelkLevel-1");
  EXPECT_LE(allocs, kBudgetPerFrame * 120) << double(allocs) / 120 << " per frame";
  courseframes::stop();
  sy::Window::close();
}

}  // namespace
