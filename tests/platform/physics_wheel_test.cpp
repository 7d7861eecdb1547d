// Wheel colliders: spin and rpm, ground contact and ground hit, and a
// truck-like body on four of them that rests, drives, brakes, climbs a
// ramp, jumps and lands.

#include <algorithm>
#include <cmath>

#include "platform/physics_support.h"

namespace phyt {
namespace {

using sy::Rigidbody;
using sy::WheelCollider;

struct Truck {
  GameObject* root = nullptr;
  Rigidbody* rb = nullptr;
  std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

  void torque(float t) {
    for (auto* w : wheels) w->motorTorque = t;
  }
  void brake(float t) {
    for (auto* w : wheels) w->brakeTorque = t;
  }
  // True for an empty wheel list, as noneGrounded is. The two are not opposites: with one to three
  // wheels down, both are false.
  bool allGrounded() const {
    return std::all_of(wheels.begin(), wheels.end(), [](WheelCollider* w) { return w->isGrounded(); });
  }
  bool noneGrounded() const {
    return std::none_of(wheels.begin(), wheels.end(), [](WheelCollider* w) { return w->isGrounded(); });
  }
  Vec3 pos() const { return root->transform().position(); }
};

class PhysicsWheel : public PhysicsTest {
 protected:
  // 1500 kg, 2 x 0.8 x 4 body, wheels of radius 0.5 on 0.3 of travel.
  static Truck truck(Vec3 at, float mass = 1500) {
    Truck t;
    t.root = object("Truck", at);
    t.root->addComponent<sy::BoxCollider>()->size = {2, 0.8f, 4};
    t.rb = t.root->addComponent<Rigidbody>();
    t.rb->setMass(mass);
    // Offsets from the body's centre, in the order the wheels list promises. At 1.1 the wheels sit
    // just outside the body, whose half width is 1.
    const Vec3 spots[4] = {{-1.1f, -0.4f, 1.4f}, {1.1f, -0.4f, 1.4f}, {-1.1f, -0.4f, -1.4f}, {1.1f, -0.4f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      // Left and right wheels share a name, so a query for events by wheel name counts both: one
      // contact per wheel gives two events.
      GameObject* w = object(i < 2 ? "front wheel" : "rear wheel", spots[i], t.root);
      t.wheels.push_back(w->addComponent<WheelCollider>());
    }
    return t;
  }
};

TEST_F(PhysicsWheel, MotorTorqueSpinsAWheelInTheAirAndTheBrakeStopsIt) {
  Truck t = truck({0, 50, 0});
  // Without gravity the truck hovers at its start height, out of reach of any ground.
  t.rb->setUseGravity(false);
  WheelCollider* w = t.wheels[0];
  w->motorTorque = 10;  // inertia 0.5 * 20 * 0.5^2 = 2.5
  steps(50);
  EXPECT_FALSE(w->isGrounded());
  sy::WheelHit hit;
  EXPECT_FALSE(w->getGroundHit(hit));
  // 10 / 2.5 is 4 rad/s^2, and 50 steps are 1 s, so the wheel turns at 4 rad/s, about 38.2 rpm.
  EXPECT_NEAR(w->rpm(), 4.0f * 60 / (2 * sy::kPi), 1e-3f);
  EXPECT_EQ(t.wheels[1]->rpm(), 0.0f);
  w->motorTorque = 0;
  w->brakeTorque = 100;  // 0.8 rad/s less per step
  steps(2);
  // Two braked steps take off 1.6 rad/s and leave 2.4.
  EXPECT_NEAR(w->rpm(), 2.4f * 60 / (2 * sy::kPi), 1e-3f);
  // Four more steps could take off 3.2, more than the 2.4 left. The brake must stop at exactly
  // zero and not spin the wheel backward.
  steps(4);
  EXPECT_EQ(w->rpm(), 0.0f);
  // Hanging at full extension.
  Vec3 p;
  sy::Quat q;
  w->getWorldPose(p, q);
  // The wheel is mounted 0.4 below the body's centre and hangs by the full 0.3 of travel.
  EXPECT_NEAR(p.y, t.pos().y - 0.4f - 0.3f, 1e-4f);
}

TEST_F(PhysicsWheel, ATruckRestsOnItsSpringsWithoutJitterDriftOrSinking) {
  auto* g = ground();
  // The recorder sits on the ground, so the events read "Ground:collision:" followed by what
  // touched it.
  record(&g->gameObject());
  Truck t = truck({0, 1.2f, 0});
  steps(150);
  ASSERT_TRUE(t.allGrounded());
  // After 3 s of settling, this pose is the reference for the next 5 s. Measuring from it rather
  // than from the previous step also catches a drift too slow to show as speed.
  Vec3 rest = t.pos();
  float maxSpeed = 0, maxMove = 0;
  for (int i = 0; i < 250; ++i) {
    steps(1);
    maxSpeed = std::max(maxSpeed, t.rb->velocity().magnitude());
    maxMove = std::max(maxMove, (t.pos() - rest).magnitude());
  }
  EXPECT_LT(maxSpeed, 0.01f);
  EXPECT_LT(maxMove, 1e-3f);
  EXPECT_TRUE(t.allGrounded());
  EXPECT_GT(t.root->transform().up().y, 0.9999f);
  // The load per wheel is 3678.75 N, which presses a spring by 0.105. With the 0.15 of its target
  // the compression is about 0.255, and the body should stand at about 0.945.
  for (auto* w : t.wheels) {
    // Spring at rest: target 0.5 of the travel plus the load: 1500 g / 4 / 35000.
    EXPECT_NEAR(w->compression(), 0.15f + 1500 * 9.81f / 4 / 35000, 0.005f);
    EXPECT_NEAR(w->rpm(), 0, 0.5f);
    sy::WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_EQ(hit.collider, g);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 1500 * 9.81f / 4 * 0.03f);
    EXPECT_NEAR(hit.forwardDir.z, 1, 1e-4f);
    EXPECT_NEAR(hit.sidewaysDir.x, 1, 1e-4f);
  }
  // Body height: wheel centre 0.4 below it, radius 0.5 plus the travel left.
  EXPECT_NEAR(rest.y, 0.4f + 0.5f + 0.3f - t.wheels[0]->compression(), 0.005f);
  // Each wheel touched the ground once.
  EXPECT_EQ(eventsOf("Ground:collision:front wheel").size(), 2u);
  // A wheel that lost the ground and found it again would add an event, so this also rules out
  // hopping.
  EXPECT_EQ(eventsOf("Ground:collision:rear wheel").size(), 2u);
  EXPECT_EQ(eventsOf("Ground:collision:Truck").size(), 0u);  // the body itself never did
}

TEST_F(PhysicsWheel, ATruckAcceleratesUnderMotorTorqueAndStopsUnderBrakeTorque) {
  ground();
  Truck t = truck({0, 1.0f, 0});
  steps(100);
  t.torque(400);  // 4 x 400 / 0.5 = 3200 N on 1500 kg: about 2.1 m/s^2
  steps(100);
  // 2.13 m/s^2 for 2 s gives about 4.3 m/s, inside the range below.
  float v = t.rb->velocity().z;
  EXPECT_GT(v, 3.5f);
  EXPECT_LT(v, 4.5f);
  EXPECT_NEAR(t.pos().x, 0, 0.02f);  // straight
  // Rolling without slip ties spin to speed: rad/s is v / 0.5, converted to rpm. At 4.2 m/s that
  // is about 80 rpm.
  for (auto* w : t.wheels) EXPECT_NEAR(w->rpm(), v / 0.5f * 60 / (2 * sy::kPi), 2.0f);
  steps(150);
  float fast = t.rb->velocity().z;
  EXPECT_GT(fast, 8);
  t.torque(0);
  t.brake(3000);
  // -1 means still moving. The loop ends at the first step whose forward speed is below 0.05.
  int stoppedAt = -1;
  for (int i = 0; i < 200 && stoppedAt < 0; ++i) {
    steps(1);
    if (t.rb->velocity().z < 0.05f) stoppedAt = i;
  }
  ASSERT_GE(stoppedAt, 0) << "never stopped";
  // Locked wheels slide at 0.75 of full grip (the default curve's asymptote).
  EXPECT_GT(stoppedAt * 0.02f, fast / 9.81f);
  // From 10 m/s, full grip would need 1.02 s and this limit allows 1.70 s. At the expected 0.75 of
  // grip it takes about 1.36 s, between the two.
  EXPECT_LT(stoppedAt * 0.02f, fast / (0.6f * 9.81f));
  steps(50);  // it rocks on its springs a moment
  Vec3 stopped = t.pos();
  steps(150);
  EXPECT_LT((t.pos() - stopped).magnitude(), 1e-3f);
  EXPECT_TRUE(t.allGrounded());
  EXPECT_GT(t.root->transform().up().y, 0.999f);
}

TEST_F(PhysicsWheel, WheelsRollFreelyWithoutTorqueAndRollingResistanceStopsThem) {
  ground();
  Truck t = truck({0, 1.0f, 0});
  steps(100);
  // Only the body is given speed; the wheels were at rest, so the ground has to spin them up to
  // the matching rpm checked below.
  t.rb->setVelocity({0, 0, 5});
  steps(50);
  float v = t.rb->velocity().z;
  EXPECT_GT(v, 4.5f);  // barely slowed
  EXPECT_NEAR(t.wheels[2]->rpm(), v / 0.5f * 60 / (2 * sy::kPi), 2.0f);
  // 40 s, because rolling resistance is weak and needs time to bring the truck to rest.
  steps(2000);
  EXPECT_LT(t.rb->velocity().magnitude(), 0.01f);
}

TEST_F(PhysicsWheel, SteeringTurnsTheTruck) {
  ground();
  Truck t = truck({0, 1.0f, 0});
  steps(100);
  t.wheels[0]->steerAngle = 20;
  t.wheels[1]->steerAngle = 20;
  t.torque(300);
  steps(200);
  EXPECT_GT(t.pos().x, 1);  // to the right
  EXPECT_GT(t.root->transform().forward().x, 0.2f);
  EXPECT_GT(t.root->transform().up().y, 0.99f);
}

TEST_F(PhysicsWheel, BrakesHoldATruckOnASlope) {
  auto* slope = staticBox("Slope", {0, -0.5f, 0}, {40, 1, 40});
  slope->transform().setEulerAngles({-8, 0, 0});  // rising toward +z
  Truck t = truck({0, 1.2f, 0});
  // Tilted like the slope, so the wheels meet it together.
  t.root->transform().setEulerAngles({-8, 0, 0});
  t.brake(5000);
  steps(150);
  Vec3 held = t.pos();
  steps(200);
  EXPECT_LT((t.pos() - held).magnitude(), 2e-3f);
  // Released, it rolls down.
  t.brake(0);
  // Gravity along an 8 degree slope is about 1.37 m/s^2, so 2 s of free rolling cover some 2.7 m.
  // The check asks for 0.5.
  steps(100);
  EXPECT_LT(t.pos().z, held.z - 0.5f);
}

TEST_F(PhysicsWheel, ATruckClimbsARampJumpsAndLandsOnItsSprings) {
  ground();
  // A 15 degree ramp rising along +z from the ground to about 3.1 m.
  auto* ramp = staticBox("Ramp", {0, 1.311f, 12}, {6, 0.5f, 12});
  // The tilt moves the ends by 6 sin 15 = 1.553 and the top face by 0.25 cos 15 = 0.241. The top
  // face therefore starts at about y = 0, without a step to hit, and ends at about 3.105.
  ramp->transform().setEulerAngles({-15, 0, 0});
  Truck t = truck({0, 1.0f, -4});
  steps(50);
  t.torque(900);
  float top = 0;
  bool flew = false, landed = false;
  for (int i = 0; i < 400; ++i) {
    steps(1);
    top = std::max(top, t.pos().y);
    // The ramp ends near z = 17.7. Past z = 20 the rear wheels, 1.4 behind the centre, have left
    // it too, so having no wheel down means real flight. A landing counts only after that.
    if (t.pos().z > 20 && t.noneGrounded()) flew = true;
    if (flew && t.allGrounded()) landed = true;
    if (t.pos().z > 19) t.torque(0);
    if (landed) break;
  }
  EXPECT_GT(top, 3.5f) << "did not climb";
  EXPECT_TRUE(flew) << "did not leave the ramp";
  EXPECT_TRUE(landed) << "did not land";
  // On its wheels, and it settles on its springs again.
  t.brake(3000);
  steps(300);
  EXPECT_GT(t.root->transform().up().y, 0.99f);
  EXPECT_TRUE(t.allGrounded());
  EXPECT_LT(t.rb->velocity().magnitude(), 0.02f);
  EXPECT_NEAR(t.pos().y, 0.4f + 0.5f + 0.3f - (0.15f + 1500 * 9.81f / 4 / 35000), 0.01f);
}

TEST_F(PhysicsWheel, AHardLandingIsCaughtByTheBumpStopWithoutBouncingAway) {
  ground();
  Truck t = truck({0, 4, 0});
  float lowest = 10, highestAfter = 0;
  bool touched = false;
  // The wheels reach the ground after a fall of 2.8 m, at about step 38. The upper limit is
  // tracked only after step 60, which leaves the landing and first rebound out.
  for (int i = 0; i < 200; ++i) {
    steps(1);
    if (t.allGrounded()) touched = true;
    if (touched) {
      lowest = std::min(lowest, t.pos().y);
      if (i > 60) highestAfter = std::max(highestAfter, t.pos().y);
    }
  }
  ASSERT_TRUE(touched);
  // The body never sank below full compression (0.4 + 0.5), and did not spring up high again.
  EXPECT_GT(lowest, 0.4f + 0.5f - 0.05f);
  // 1.2 is the body's height with the wheels just touching at full extension.
  EXPECT_LT(highestAfter, 1.2f);
  EXPECT_TRUE(t.allGrounded());
}

TEST_F(PhysicsWheel, APlatformMovedByCodeCarriesAParkedTruck) {
  auto* deck = staticBox("Deck", {0, -0.5f, 0}, {8, 1, 12});
  Truck t = truck({0, 1.0f, 0});
  t.brake(1000);
  steps(250);
  for (int i = 0; i < 150; ++i) {
    // The deck has no body and is moved through its transform, so its speed must come from the
    // change of position. Over 150 steps it travels 1.5 m, and the braked truck has to keep up.
    deck->transform().translate({0.01f, 0, 0}, sy::Space::World);  // 0.5 m/s
    steps(1);
  }
  EXPECT_NEAR(t.pos().x, deck->transform().position().x, 0.05f);
  EXPECT_NEAR(t.rb->velocity().x, 0.5f, 0.02f);
  EXPECT_TRUE(t.allGrounded());
}

TEST_F(PhysicsWheel, WheelsEnterTriggersAndReportNewGround) {
  ground();
  auto* finish = staticBox("Finish", {0, 1, 10}, {6, 2, 1});
  finish->isTrigger = true;
  record(&finish->gameObject());
  // A static slab 0.1 high across the truck's path, low enough for the wheels to roll over. They
  // should report it as new ground although they never stopped touching something.
  auto* cube = staticBox("fallingCube", {0, 0.05f, 16}, {6, 0.1f, 3});
  record(&cube->gameObject());
  Truck t = truck({0, 1.0f, 0});
  steps(50);
  t.torque(400);
  steps(250);
  EXPECT_GT(t.pos().z, 20);
  EXPECT_EQ(eventsOf("Finish:trigger:front wheel").size(), 2u);
  EXPECT_EQ(eventsOf("Finish:trigger:rear wheel").size(), 2u);
  EXPECT_EQ(eventsOf("Finish:trigger:Truck").size(), 1u);
  EXPECT_EQ(eventsOf("fallingCube:collision:front wheel").size(), 2u);
  EXPECT_EQ(eventsOf("fallingCube:collision:rear wheel").size(), 2u);
}

TEST_F(PhysicsWheel, AWheelWithNoBodyAboveItIsAnError) {
  sy::log::Capture cap;
  ground();
  GameObject* loose = object("front wheel", {0, 1, 0});
  auto* w = loose->addComponent<WheelCollider>();
  Truck t = truck({5, 1.0f, 0});
  steps(100);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error,
                           "WheelCollider on 'front wheel': no Rigidbody on its object or above it; the wheel does nothing"));
  // One error after 100 steps: the fault is reported once, and the truck's own wheels add none.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  EXPECT_FALSE(w->isGrounded());
  EXPECT_TRUE(t.allGrounded());
  // Given a body later, it works.
  loose->addComponent<Rigidbody>();
  steps(50);
  EXPECT_TRUE(w->isGrounded());
}

TEST_F(PhysicsWheel, ABadWheelSettingIsAnErrorAndTheOthersDrive) {
  sy::log::Capture cap;
  ground();
  Truck t = truck({0, 1.0f, 0});
  t.wheels[3]->radius = 0;
  steps(100);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error,
                           "WheelCollider on 'rear wheel': radius must be positive; the wheel does nothing"));
  EXPECT_FALSE(t.wheels[3]->isGrounded());
  // It rests on that corner of its body and the two wheels beside it.
  EXPECT_TRUE(t.wheels[1]->isGrounded());
  EXPECT_TRUE(t.wheels[2]->isGrounded());
  // Drive force is torque divided by radius, so a zero radius that got through could spread
  // infinities or NaN into the body's position.
  EXPECT_TRUE(sy::isFinite(t.pos()));
  // Setting a valid radius is enough to bring the wheel back; it needs no new component.
  t.wheels[3]->radius = 0.5f;
  steps(100);
  EXPECT_TRUE(t.allGrounded());
}

}  // namespace
}  // namespace phyt
