// Heap blocks taken by loading a course again (a retry, its files parsed
// already), per object built: a count, so it holds on any machine.

#include "support/AllocCounter.h"

#include <gtest/gtest.h>

#include "platform/BlockPool.h"
#include "platform/Engine.h"
#include "support/CourseFrames.h"

namespace {

// Objects, components and life tokens come from the block pool, which keeps
// the slabs the scene before used: what is left is an object's lists (sized
// once, not grown), long names and the parts some components make. Under
// AddressSanitizer the pool is off and each of those is a heap block again.
constexpr double kBudgetPerObject = sy::BlockPool::kPooled ? 3.4 : 9.0;

TEST(SceneLoadAllocations, ARetryTakesFewBlocksPerObject) {
  ASSERT_TRUE(courseframes::start(STUNTYARD_SOURCE_DIR "/assets", "VelkLevel-10"));
  sy::Engine& e = sy::Engine::get();
  ASSERT_TRUE(e.loadSceneNow("VelkLevel-10"));
  long objects = 0;
  e.forEachObject([&](sy::GameObject&) { ++objects; });
  const long before = alloccount::now();
  ASSERT_TRUE(e.loadSceneNow("VelkLevel-10"));
  const long blocks = alloccount::now() - before;
  courseframes::stop();
  EXPECT_GT(objects, 400);
  EXPECT_LE(double(blocks), kBudgetPerObject * double(objects)) << double(blocks) / double(objects) << " per object";
}

}  // namespace
