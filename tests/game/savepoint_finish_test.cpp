// The finish trigger for wheeled vehicles: a wheel entering opens the
// level-complete screen a second later; anything else only writes its line.

#include <gtest/gtest.h>

#include "camer_support.h"
#include "course/destinationCheck.h"
#include "platform/Log.h"

using camtest::CourseTest;
using sy::Engine;

// Loads the finish scene and hands its trigger component to the tests, which call entered() with
// an object name instead of moving a body through it. They then step frames and watch the scene
// name to see whether and when the level-complete screen opens.
class FinishLine : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    ASSERT_TRUE(Engine::get().loadSceneNow("Finish"));
    frames(1);
    finish = Engine::get().findComponent<destinationCheck>();
    ASSERT_NE(finish, nullptr);
  }
  destinationCheck* finish = nullptr;
};

TEST_F(FinishLine, WheelsOpenTheLevelCompleteScreenASecondLater) {
  struct Case {
    const char* object;
    bool finishes;
  } cases[] = {{"front wheel", true}, {"rear wheel", true}, {"back wheel", false}, {"Front Wheel", false},
               {"monsterbike", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Engine::get().loadSceneNow("Finish"));
    frames(1);
    // The reload builds a new trigger, so the pointer from the previous load must not be used.
    finish = Engine::get().findComponent<destinationCheck>();
    sy::log::Capture cap;
    finish->entered(c.object);
    EXPECT_TRUE(cap.contains(sy::log::Level::Debug, std::string(c.object) + "hitObj name")) << c.object;
    // At 60 frames a second, 59 frames stop just short of the delay and two more pass it.
    frames(59);
    EXPECT_EQ(Engine::get().sceneName(), "Finish") << c.object;
    frames(2);
    EXPECT_EQ(Engine::get().sceneName(), c.finishes ? "levelcom" : "Finish") << c.object;
  }
}

TEST_F(FinishLine, BothWheelsLoadTheScreenOnce) {
  finish->entered("front wheel");
  frames(6);
  finish->entered("rear wheel");
  int loads = 0;
  std::string last = Engine::get().sceneName();
  // The rear wheel enters 6 frames after the front one, so 120 frames outlast both delays.
  for (int i = 0; i < 120; ++i) {
    frames(1);
    if (Engine::get().sceneName() != last) {
      ++loads;
      last = Engine::get().sceneName();
    }
  }
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(last, "levelcom");
}
