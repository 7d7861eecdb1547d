// Heap allocations in steady frames of a career course, with the stunt truck
// driving and its rider's joints working. The game's components allocate
// nothing; what is left is the physics layer's bookkeeping of a contact pair
// that starts (the sphere wheels touch each new ground slab they reach), a
// few per second. The budget holds that; lower it when those go.

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "support/AllocCounter.h"
#include "support/CourseFrames.h"
#include "vehicles/Motorcycle_Controller.h"

namespace {

TEST(CareerAllocations, SteadyDrivingFramesStayWithinTheBudget) {
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", "Level3"));
  sy::Engine& e = sy::Engine::get();
  for (long i = 0; i < 200; ++i) e.runFrame(courseframes::kFrame);
  Motorcycle_Controller* bike = Motorcycle_Controller::mee.get();
  ASSERT_NE(bike, nullptr);
  const float x0 = bike->transform().position().x;

  const long frames = 300;
  const long before = alloccount::now();
  for (long i = 0; i < frames; ++i) e.runFrame(courseframes::kFrame);
  const long allocs = alloccount::now() - before;

  EXPECT_GT(bike->transform().position().x - x0, 20.0f) << "the truck drove through the counted frames";
  EXPECT_EQ(e.sceneName(), "Level3");
  constexpr long kBudget = 90;  // 0.3 per frame: 0.19 today
  EXPECT_LE(allocs, kBudget) << double(allocs) / frames << " per frame";
  courseframes::stop();
}

}  // namespace
