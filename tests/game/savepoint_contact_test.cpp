// The save-point and finish rules through real trigger contacts: a body
// carrying the body trigger and the banner trigger is moved through the
// gates of a course, then the course is loaded again.

#include <gtest/gtest.h>

#include "camer_support.h"
#include "platform/Log.h"
#include "platform/Physics.h"

using camtest::CourseTest;
using sy::Engine;
using sy::Vec3;

class SaveRun : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    sy::Physics::install();
    ASSERT_TRUE(Engine::get().loadSceneNow("SaveRun"));
    frames(2);
    runner = Engine::get().find("Runner");
    ASSERT_NE(runner, nullptr);
  }
  // Carries the body along +z at 30 units a second up to `z`.
  void driveTo(float z) {
    while (runner->transform().position().z < z) {
      Vec3 p = runner->transform().position();
      runner->transform().setPosition({p.x, p.y, std::min(z, p.z + 0.5f)});
      frames(1);
    }
    frames(2);
  }
  sy::GameObject* runner = nullptr;
};

TEST_F(SaveRun, GatesSetTheFlagsAndTheFirstRecordsItsPosition) {
  struct Step {
    float z;
    bool sp1, sp2;
  } steps[] = {{10, false, false}, {25, true, false}, {45, true, false}, {65, true, true}};
  for (const Step& s : steps) {
    driveTo(s.z);
    EXPECT_EQ(camer::savePoint1, s.sp1) << "at z " << s.z;
    EXPECT_EQ(camer::savePoint2, s.sp2) << "at z " << s.z;
  }
  EXPECT_EQ(BodyTriggerCs::SavedPos, Vec3(0, 1, 20)) << "only \"SavePoint\" records a position";
  // The banner trigger reacted to the two numbered gates.
  EXPECT_GT(sy::Tween::count(Engine::get().find("savePointText")), 0u);

  // A fall now reloads a course: the vehicle starts at the recorded gate.
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  EXPECT_EQ(Engine::get().findWithTag("Player")->transform().position(), Vec3(0, 1, 20));
}

TEST_F(SaveRun, TheWheelAtTheFinishOpensTheLevelCompleteScreen) {
  sy::log::Capture cap;
  driveTo(70);
  EXPECT_FALSE(cap.containsSubstring("front wheelhitObj name"));
  driveTo(79.5f);
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "front wheelhitObj name"));
  frames(70);
  EXPECT_EQ(Engine::get().sceneName(), "levelcom");
}
