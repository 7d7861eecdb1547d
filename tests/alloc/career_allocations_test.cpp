// Heap allocations in steady frames of the side-view courses (the career, the
// bike tour, the classic bikes), with the vehicle driving on the held throttle
// and its rider's joints working: a count, so it holds on any machine. The
// physics steps with their contact hooks allocate nothing on any of them,
// contacts that start and end included, and neither does the whole frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "support/AllocCounter.h"
#include "support/CourseFrames.h"

namespace {

struct SideCourse {
  const char* scene;
  float minTravel;  // metres the vehicle covers in the counted frames
};

std::string nameOf(const testing::TestParamInfo<SideCourse>& p) { return p.param.scene; }

class SideCourseAllocations : public testing::TestWithParam<SideCourse> {};

TEST_P(SideCourseAllocations, SteadyDrivingFramesAllocateNothing) {
  const SideCourse& c = GetParam();
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", c.scene));
  sy::Engine& e = sy::Engine::get();
  // Counts what the physics steps allocate, apart from the rest of the frame.
  long inSteps = 0;
  std::function<void(float)> step = e.hooks().physicsStep;
  ASSERT_TRUE(step);
  // Bullet's own heap blocks count too (its recycled heap is not operator new).
  auto taken = [] { return alloccount::now() + sy::Physics::libraryHeapBlocks(); };
  e.hooks().physicsStep = [&](float dt) {
    const long at = taken();
    step(dt);
    inSteps += taken() - at;
  };
  for (long i = 0; i < 200; ++i) e.runFrame(courseframes::kFrame);
  sy::GameObject* v = e.findWithTag("Player");
  ASSERT_NE(v, nullptr);
  const sy::Vec3 p0 = v->transform().position();
  const long steps0 = sy::Physics::stepCount();

  const long frames = 300;
  inSteps = 0;
  const long before = taken();
  for (long i = 0; i < frames; ++i) e.runFrame(courseframes::kFrame);
  const long allocs = taken() - before;

  EXPECT_EQ(e.sceneName(), c.scene) << "no crash or finish reloaded the course";
  EXPECT_GT((v->transform().position() - p0).magnitude(), c.minTravel) << "the vehicle drove through the counted frames";
  EXPECT_GT(sy::Physics::stepCount() - steps0, 200) << "physics stepped";
  EXPECT_EQ(inSteps, 0) << double(inSteps) / frames << " per frame in the physics steps";
  EXPECT_EQ(allocs, 0) << double(allocs) / frames << " per frame";
  e.hooks().physicsStep = step;
  courseframes::stop();
}

// The bike tour's chase camera sets the listener volume every frame and the
// classic bike's control anchors look up the main camera five times a frame:
// both searches keep their lists, and the classic HUD writes its texts in place.
INSTANTIATE_TEST_SUITE_P(Courses, SideCourseAllocations,
                         testing::Values(SideCourse{"Level3", 20}, SideCourse{"Stunt1", 20},
                                         SideCourse{"LEVEL1", 10}),
                         nameOf);

}  // namespace
