// The key list on a real truck course: F1 while driving pauses the course
// with the list up over the pause panel; F1 again leaves the panel; Escape
// drives on.

#include <gtest/gtest.h>

#include "screens/pauseScreen.h"
#include "support/CourseFrames.h"
#include "vehicles/JControlledCar.h"

namespace {

void press(const char* key) {
  for (auto type : {sy::InputEvent::Type::KeyDown, sy::InputEvent::Type::KeyUp}) {
    sy::InputEvent e;
    e.type = type;
    e.name = key;
    sy::Input::queue(e);
    sy::Engine::get().runFrame(courseframes::kFrame);
  }
}

pauseScreen* panel() {
  sy::GameObject* o = sy::Engine::get().find("pauseScreen");
  return o ? o->getComponent<pauseScreen>() : nullptr;
}

}  // namespace

TEST(KeysHelp, F1WhileDrivingPausesWithTheKeyListUp) {
  JControlledCar::gamePause = false;
  ASSERT_TRUE(courseframes::start(std::string(STUNTYARD_SOURCE_DIR) + "/assets"));
  for (int i = 0; i < 30; ++i) sy::Engine::get().runFrame(courseframes::kFrame);
  ASSERT_EQ(panel(), nullptr) << "the pause panel is hidden while driving";
  press("f1");
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->keysShown());
  EXPECT_TRUE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 0.0f);
  press("f1");
  ASSERT_NE(panel(), nullptr);
  EXPECT_FALSE(panel()->keysShown()) << "the panel stays, the list goes";
  EXPECT_TRUE(JControlledCar::gamePause);
  press("escape");
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  // A pad's Back does the same as F1.
  press("gamepad back");
  ASSERT_NE(panel(), nullptr);
  EXPECT_TRUE(panel()->keysShown());
  courseframes::stop();
  JControlledCar::gamePause = false;
  sy::Time::setTimeScale(1);
}
