// The simple bikes' first frames, texts, accelerometer tilt and air control.

#include <gtest/gtest.h>

#include "classic_support.h"
#include "platform/ScreenText.h"
#include "vehicles/newbike.h"

namespace {

using classictest::ClassicTest;
using Type = sy::InputEvent::Type;

class ClassicTilt : public ClassicTest {
 protected:
  static void accel(sy::Vec3 g) {
    sy::InputEvent ev;
    ev.type = Type::Accel;
    ev.vector = g;
    sy::Input::queue(ev);
  }
  static float pitchOf(sy::GameObject* bike) {
    // Front wheel height above the rear one: positive with the nose up.
    return wheel(bike, "front wheel")->transform().position().y - wheel(bike, "rear wheel")->transform().position().y;
  }
};

TEST_F(ClassicTilt, FirstFrameLowersTheCentreOfMassClearsFlagsAndRunsTime) {
  sy::GameObject* bike = spawn("GearBike");
  ASSERT_NE(bike, nullptr);
  sy::Rigidbody* rb = bike->getComponent<sy::Rigidbody>();
  const sy::Vec3 before = rb->centerOfMass();
  bikemove::accelarate = bikemove::brake = true;
  sy::Time::setTimeScale(0);
  frames(1);
  EXPECT_NEAR(rb->centerOfMass().y, before.y - 1, 1e-5f);
  EXPECT_FALSE(bikemove::accelarate);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  // newbike's centre of mass is its CoM object's place.
  SetUp();
  sy::GameObject* mesh = spawn("MeshBike", 0, true);
  ASSERT_NE(mesh, nullptr);
  frames(1);
  const sy::Vec3 com = mesh->transform().find("CoM")->localPosition();
  EXPECT_NEAR((mesh->getComponent<sy::Rigidbody>()->centerOfMass() - com).magnitude(), 0, 1e-5f);
}

TEST_F(ClassicTilt, TimeAndSpeedTexts) {
  // bikemove_3 writes none; its bike's newbikeFinish keeps them.
  ASSERT_NE(spawn("GearBike3", 0, true), nullptr);
  frames(60);
  EXPECT_EQ(sy::Engine::get().find("Time")->getComponent<sy::ScreenText>()->text, "TIME :: 1.2");
  SetUp();
  sy::GameObject* bike = spawn("GearBike");
  ASSERT_NE(bike, nullptr);
  frames(60);  // 60 x 0.02 s
  sy::ScreenText* time = sy::Engine::get().find("Time")->getComponent<sy::ScreenText>();
  sy::ScreenText* speed = sy::Engine::get().find("speed")->getComponent<sy::ScreenText>();
  EXPECT_EQ(time->text, "TIME :: 1.2");
  EXPECT_EQ(speed->text.rfind("SPEED ::", 0), 0u);
  bikemove::accelarate = true;
  frames(100);
  const float shown = std::stof(speed->text.substr(8));
  const float kmh = bike->getComponent<sy::Rigidbody>()->velocity().magnitude() * 3.6f;
  EXPECT_GT(kmh, 10);
  EXPECT_NEAR(shown, kmh, 0.06f + kmh * 0.05f);  // one decimal, read a frame earlier
  EXPECT_EQ(speed->text.substr(speed->text.size() - 4), "km/h");
}

TEST_F(ClassicTilt, AccelerometerPitchesTheGearBikes) {
  struct Case {
    const char* tpl;
    bool turned;
    sy::Vec3 g;
    bool noseUp;
  } cases[] = {
      {"GearBike", false, {0, 0, 1}, true},    // z reading, torque about its own z
      {"GearBike", false, {0, 0, -1}, false},
      {"GearBike3", true, {-1, 0, 0}, true},   // x reading, turned about its own x
      {"GearBike3", true, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tpl) + (c.noseUp ? " nose up" : " nose down"));
    SetUp();
    sy::GameObject* bike = spawn(c.tpl, 0, c.turned);
    ASSERT_NE(bike, nullptr);
    bike->getComponent<sy::Rigidbody>()->setUseGravity(false);
    bike->transform().setPosition({0, 6, 0});  // in the air, nothing to push against
    frames(1);
    const float before = pitchOf(bike);
    accel(c.g);
    frames(15);
    const float after = pitchOf(bike);
    if (c.noseUp)
      EXPECT_GT(after, before + 0.05f);
    else
      EXPECT_LT(after, before - 0.05f);
  }
}

TEST_F(ClassicTilt, NewbikeAirControlOnlyOffTheGround) {
  sy::GameObject* bike = spawn("MeshBike", 0, true);
  ASSERT_NE(bike, nullptr);
  frames(40);  // resting on both wheels
  sy::Rigidbody* rb = bike->getComponent<sy::Rigidbody>();
  sy::InputEvent w;
  w.type = Type::KeyDown;
  w.name = "w";
  sy::Input::queue(w);
  frames(5);
  EXPECT_LT(rb->angularVelocity().magnitude(), 0.05f) << "W on the ground does nothing";
  rb->setUseGravity(false);
  bike->transform().setPosition(bike->transform().position() + sy::Vec3{0, 6, 0});
  bike->getComponent<newbike>()->mass = 0;  // no extra gravity either: only the key turns it
  frames(5);
  EXPECT_GT(rb->angularVelocity().magnitude(), 0.05f) << "W in the air pitches the bike";
}

}  // namespace
