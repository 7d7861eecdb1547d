// Joints: fixed, hinge and configurable, including the side-view kit's
// suspension (a Y drive inside a linear limit) and wheel (free about Z).

#include <cmath>

#include "platform/physics_support.h"

namespace phyt {
namespace {

using sy::ConfigurableJoint;
using sy::JointMotion;
using sy::Rigidbody;

class PhysicsJoint : public PhysicsTest {
 protected:
  // Kinematic, so neither gravity nor the pull of a joint moves it; what hangs from it can be
  // measured against a fixed point.
  static Rigidbody* anchorBody(const std::string& name, Vec3 pos) {
    Rigidbody* rb = dynamicBox(name, pos, {0.4f, 0.4f, 0.4f});
    rb->setKinematic(true);
    return rb;
  }
};

TEST_F(PhysicsJoint, AFixedJointHoldsTwoBodiesTogether) {
  ground();
  Rigidbody* a = dynamicBox("A", {0, 3, 0});
  Rigidbody* b = dynamicBox("B", {1.2f, 3, 0});
  auto* j = a->gameObject().addComponent<sy::FixedJoint>();
  j->connectedBody = b;
  // A joint forms during a step, not when connectedBody is assigned, so isFormed can be asked only
  // after at least one.
  steps(1);
  EXPECT_TRUE(j->isFormed());
  // The push acts on B alone and sideways, so it turns the pair as well as moving it and strains
  // the joint in rotation too.
  b->addForce({0, 0, 50}, sy::ForceMode::Impulse);
  steps(200);
  // Measured in A's own space, so the result does not depend on where the pair has travelled or
  // how it has turned: B must still be at its starting offset of 1.2 along x.
  Vec3 rel = a->transform().inverseTransformPoint(b->transform().position());
  EXPECT_NEAR(rel.x, 1.2f, 0.01f);
  EXPECT_NEAR(rel.y, 0, 0.01f);
  EXPECT_NEAR(rel.z, 0, 0.01f);
  EXPECT_LT(sy::angle(a->transform().rotation(), b->transform().rotation()), 1.0f);
}

TEST_F(PhysicsJoint, AHingeTurnsOnlyAboutItsAxisWithinItsLimits) {
  Rigidbody* top = anchorBody("Top", {0, 5, 0});
  Rigidbody* arm = dynamicBox("Arm", {1, 5, 0}, {2, 0.2f, 0.2f});
  auto* h = arm->gameObject().addComponent<sy::HingeJoint>();
  h->connectedBody = top;
  // In the arm's local space. The arm is 2 long with its centre at x 1, so -1 puts the pivot at
  // its end, on the centre of Top at (0, 5, 0).
  h->anchor = {-1, 0, 0};
  h->axis = {0, 0, 1};
  h->useLimits = true;
  h->minAngle = -30;
  h->maxAngle = 30;
  float lowest = 0;
  for (int i = 0; i < 200; ++i) {
    steps(1);
    // Keeps the furthest point of the swing, which may overshoot the limit for a moment; the final
    // angle is checked separately after the loop.
    lowest = std::min(lowest, h->angle());
    // The anchor stays where it was; the arm stays in the x-y plane.
    Vec3 pivot = arm->transform().transformPoint({-1, 0, 0});
    ASSERT_NEAR(pivot.x, 0, 0.04f);  // a little give when the limit catches it
    ASSERT_NEAR(pivot.y, 5, 0.04f);
    ASSERT_NEAR(arm->transform().position().z, 0, 0.01f);
  }
  // It swung down (clockwise about +z) and the limit caught it.
  EXPECT_LT(lowest, -25);
  EXPECT_GT(lowest, -32);
  // The arm's right axis points along its length, so its y is the sine of the hinge angle: sin(-30
  // degrees) = -0.5. This checks angle() against the actual pose.
  EXPECT_NEAR(arm->transform().right().y, std::sin(-30 * sy::kDeg2Rad), 0.03f);
  EXPECT_NEAR(h->angle(), -30, 1.5f);
  Vec3 pivot = arm->transform().transformPoint({-1, 0, 0});
  EXPECT_NEAR(pivot.y, 5, 0.01f);
}

TEST_F(PhysicsJoint, AHingeMotorDrivesToItsTargetSpeed) {
  // Without gravity, and with angular drag at 0 below, nothing works against the motor and the
  // target speed can be met closely.
  sy::Physics::setGravity({});
  Rigidbody* hub = anchorBody("Hub", {0, 5, 0});
  // Set 1 m from the hub along the hinge axis, so it spins in place instead of swinging around the
  // hub.
  Rigidbody* wheel = dynamicSphere("Wheel", {0, 5, 1}, 0.5f);
  wheel->setAngularDrag(0);
  auto* h = wheel->gameObject().addComponent<sy::HingeJoint>();
  h->connectedBody = hub;
  h->axis = {0, 0, 1};
  h->useMotor = true;
  h->motorTargetVelocity = 90;  // degrees per second
  h->motorForce = 100;
  steps(100);
  // The motor target is in degrees per second but angularVelocity is in radians: 90 becomes about
  // 1.571.
  EXPECT_NEAR(wheel->angularVelocity().z, 90 * sy::kDeg2Rad, 0.02f);
  EXPECT_NEAR(wheel->angularVelocity().x, 0, 1e-3f);
}

// The side-view kit: a suspension body hangs from the vehicle body on a
// configurable joint that moves only along its Y axis, under a Y drive and
// within a linear limit; the wheel body spins about Z on a second joint.
struct Kit {
  Rigidbody* body;
  Rigidbody* suspension;
  Rigidbody* wheel;
  ConfigurableJoint* suspensionJoint;
  ConfigurableJoint* wheelJoint;
};

class PhysicsKit : public PhysicsJoint {
 protected:
  // Body, suspension and wheel form a chain: each joint sits on the lower body and connects to the
  // one above. The limit and the target are in joint space, where the starting pose counts as 0.
  static Kit kit(float limit, Vec3 target, float spring, float damper) {
    Kit k;
    k.body = anchorBody("Body", {0, 5, 0});
    k.suspension = dynamicBox("Wheel_Suspension", {0, 4, 0}, {0.2f, 0.2f, 0.2f});
    auto* sj = k.suspension->gameObject().addComponent<ConfigurableJoint>();
    sj->connectedBody = k.body;
    sj->xMotion = sj->zMotion = JointMotion::Locked;
    sj->yMotion = JointMotion::Limited;
    sj->angularXMotion = sj->angularYMotion = sj->angularZMotion = JointMotion::Locked;
    sj->linearLimit.limit = limit;
    // The huge maximum force leaves the drive in effect uncapped; a test that wants a cap
    // overwrites it before its first step.
    sj->yDrive = {spring, damper, 1e30f};
    sj->targetPosition = target;
    k.suspensionJoint = sj;
    // Placed on the suspension's own centre, so the locked linear axes hold an offset of zero and
    // any gap between the two is joint error.
    k.wheel = dynamicSphere("Wheel", {0, 4, 0}, 0.4f);
    k.wheel->setAngularDrag(0);
    k.wheel->setMaxAngularVelocity(40);
    auto* wj = k.wheel->gameObject().addComponent<ConfigurableJoint>();
    wj->connectedBody = k.suspension;
    wj->xMotion = wj->yMotion = wj->zMotion = JointMotion::Locked;
    wj->angularXMotion = wj->angularYMotion = JointMotion::Locked;
    wj->angularZMotion = JointMotion::Free;
    k.wheelJoint = wj;
    return k;
  }
};

TEST_F(PhysicsKit, TheYDriveSettlesAtItsTargetWithoutGravity) {
  sy::Physics::setGravity({});
  Kit k = kit(0.3f, {0, 0.1f, 0}, 2000, 80);
  steps(200);
  // The connected body is 0.1 above the suspension: the suspension hangs 0.1 lower.
  EXPECT_NEAR(k.suspensionJoint->currentPosition().y, 0.1f, 2e-3f);
  // Positive joint y means the suspension is lower in the world: target 0.1 from a start at y 4
  // gives 3.9.
  EXPECT_NEAR(k.suspension->transform().position().y, 3.9f, 3e-3f);
  EXPECT_NEAR(k.suspension->transform().position().x, 0, 1e-3f);
}

TEST_F(PhysicsKit, UnderGravityTheSpringSagsByWeightOverStiffness) {
  Kit k = kit(0.3f, {0, 0.1f, 0}, 2000, 80);
  steps(300);
  // Suspension 1 kg and wheel 1 kg hang on the spring: 2 g / 2000 more.
  EXPECT_NEAR(k.suspensionJoint->currentPosition().y, 0.1f + 2 * 9.81f / 2000, 3e-3f);
}

TEST_F(PhysicsKit, TheLinearLimitStopsTheTravel) {
  Kit k = kit(0.2f, {0, 0.2f, 0}, 500, 40);
  steps(100);
  // The force is given again before each step and the limit is checked after each one, so a brief
  // overshoot fails as well as a wrong resting place.
  for (int i = 0; i < 100; ++i) {
    k.suspension->addForce({0, -200, 0});
    steps(1);
    ASSERT_LE(k.suspensionJoint->currentPosition().y, 0.2f + 0.01f);
  }
  for (int i = 0; i < 100; ++i) {
    // Pressed against the upper stop, the spring pulls back with 500 * 0.4 = 200 N and the two
    // bodies weigh about 20 N. 400 N beats both, so the limit alone sets the final -0.2.
    k.suspension->addForce({0, 400, 0});
    steps(1);
    ASSERT_GE(k.suspensionJoint->currentPosition().y, -0.2f - 0.01f);
  }
  EXPECT_NEAR(k.suspensionJoint->currentPosition().y, -0.2f, 0.01f);
  EXPECT_NEAR(k.suspensionJoint->currentPosition().x, 0, 1e-3f);
}

TEST_F(PhysicsKit, AMaximumForceCapsTheDrive) {
  sy::Physics::setGravity({});
  Kit k = kit(1.0f, {0, 0.5f, 0}, 100000, 1000);
  // Uncapped, the spring would ask for 100000 * 0.5 = 50000 N at the start. Set before the first
  // step, the cap is in force from the beginning.
  k.suspensionJoint->yDrive.maximumForce = 20;  // 2 kg at most 10 m/s^2
  steps(10);
  // Ten steps at most 10 m/s^2: at most 10 dt^2 (1 + ... + 10) = 0.22 moved.
  EXPECT_LT(k.suspensionJoint->currentPosition().y, 0.225f);
  EXPECT_GT(k.suspensionJoint->currentPosition().y, 0.15f);
}

// Tuning panels offer negative values; at the joint they count as 0, with
// one warning per joint, instead of a damper that pumps energy in.
TEST_F(PhysicsKit, NegativeDamperOrMaximumForceCountAsZero) {
  struct Case {
    float damper, maxForce;
    float zeroDamper, zeroForce;  // the same joint with the negative part at 0
  };
  // One case for a negative damper, one for a negative force and one for both; the last must still
  // give a single warning.
  const Case cases[] = {{-80, 1e30f, 0, 1e30f}, {80, -50, 80, 0}, {-5, -5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damper << " " << c.maxForce);
    // Resets the engine so that each run starts from the same empty world, then returns the final
    // joint position and the highest suspension speed seen. The warning count is optional because
    // only the negative run is checked for it.
    auto run = [](float damper, float maxForce, size_t* warnings) {
      eng().reset();
      sy::Physics::install();
      sy::log::Capture cap;
      Kit k = kit(0.3f, {0, 0.1f, 0}, 2000, damper);
      k.suspensionJoint->yDrive.maximumForce = maxForce;
      // A hard kick sets the spring swinging, so a damper that fed energy in would show up as
      // growing speed.
      k.suspension->addForce({0, 300, 0}, sy::ForceMode::Impulse);
      float worst = 0;
      for (int i = 0; i < 300; ++i) {
        steps(1);
        worst = std::max(worst, k.suspension->velocity().magnitude());
      }
      if (warnings) *warnings = cap.count(sy::log::Level::Warning);
      return std::pair{k.suspensionJoint->currentPosition().y, worst};
    };
    size_t warnings = 0;
    auto negative = run(c.damper, c.maxForce, &warnings);
    auto zero = run(c.zeroDamper, c.zeroForce, nullptr);
    // Exact equality is intended: a negative value must behave as 0 in each step, not just end up
    // close to it.
    EXPECT_EQ(negative.first, zero.first);
    EXPECT_EQ(negative.second, zero.second);
    EXPECT_TRUE(std::isfinite(negative.second));
    EXPECT_LT(negative.second, 200);
    EXPECT_EQ(warnings, 1u);
  }
  // The counterpart: a fresh capture sees only what follows, and valid settings must not warn.
  sy::log::Capture cap;
  kit(0.3f, {0, 0.1f, 0}, 2000, 80);
  steps(10);
  EXPECT_EQ(cap.count(sy::log::Level::Warning), 0u);
}

TEST_F(PhysicsKit, TheWheelSpinsAboutZAndStaysOnItsSuspension) {
  Kit k = kit(0.3f, {0, 0.1f, 0}, 2000, 80);
  steps(100);
  for (int i = 0; i < 50; ++i) {
    k.wheel->addTorque({0, 0, -5});
    steps(1);
  }
  Vec3 w = k.wheel->angularVelocity();
  EXPECT_LT(w.z, -5);
  // The cap of 40 set in kit() bounds the speed however long the torque acts; the small margin is
  // for rounding.
  EXPECT_GE(w.z, -40.01f);  // its own maximum
  EXPECT_NEAR(w.x, 0, 0.01f);
  EXPECT_NEAR(w.y, 0, 0.01f);
  Vec3 off = k.wheel->transform().position() - k.suspension->transform().position();
  EXPECT_LT(off.magnitude(), 0.01f);
}

TEST_F(PhysicsKit, DriveSettingsChangedAtRunTimeTakeEffect) {
  sy::Physics::setGravity({});
  Kit k = kit(0.3f, {0, 0.1f, 0}, 2000, 80);
  steps(150);
  k.suspensionJoint->targetPosition = {0, 0.25f, 0};
  // The limit shrinks from 0.3 to 0.28 but stays above the new target of 0.25, so the drive can
  // still reach it.
  k.suspensionJoint->linearLimit.limit = 0.28f;
  steps(200);
  EXPECT_NEAR(k.suspensionJoint->currentPosition().y, 0.25f, 3e-3f);
}

TEST_F(PhysicsJoint, JointsFromASceneFileForm) {
  ASSERT_TRUE(eng().loadSceneNow("Kit"));
  auto* sj = eng().find("FL_Suspension")->getComponent<ConfigurableJoint>();
  ASSERT_NE(sj, nullptr);
  EXPECT_EQ(sj->yMotion, JointMotion::Limited);
  EXPECT_EQ(sj->xMotion, JointMotion::Locked);
  EXPECT_EQ(sj->linearLimit.limit, 0.25f);
  EXPECT_EQ(sj->yDrive.positionSpring, 3000.0f);
  EXPECT_EQ(sj->yDrive.positionDamper, 120.0f);
  EXPECT_EQ(sj->targetPosition, Vec3(0, 0.25f, 0));
  EXPECT_EQ(sj->connectedBody.get(), eng().find("Car")->getComponent<Rigidbody>());
  steps(100);
  EXPECT_TRUE(sj->isFormed());
  EXPECT_TRUE(eng().find("FL")->getComponent<ConfigurableJoint>()->isFormed());
  // The car stands on its wheel and its springs hold it up.
  float y = eng().find("Car")->transform().position().y;
  steps(100);
  EXPECT_NEAR(eng().find("Car")->transform().position().y, y, 0.01f);
  EXPECT_GT(y, 1.0f);
}

TEST_F(PhysicsJoint, AJointWithoutAConnectedBodyIsAnErrorAndFormsOnceGivenOne) {
  sy::log::Capture cap;
  ground();
  Rigidbody* a = dynamicBox("Trailer", {0, 3, 0});
  auto* j = a->gameObject().addComponent<sy::HingeJoint>();
  // This object has no Rigidbody at all, a different error from the missing connection on Trailer.
  auto* orphan = object("Loose", {3, 3, 0})->addComponent<sy::FixedJoint>();
  Rigidbody* b = dynamicBox("Hitch", {0, 3, 2});
  steps(50);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "HingeJoint on 'Trailer': has no connected body; the joint does nothing"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error,
                           "FixedJoint on 'Loose': needs a Rigidbody on its object; the joint does nothing"));
  // After 50 steps there are still just two errors, so each joint reports once and not once per
  // step.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 2u);
  EXPECT_FALSE(j->isFormed());
  EXPECT_FALSE(orphan->isFormed());
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.02f);  // the rest of the scene ran
  // The same joint component is picked up again on the next step; it need not be added anew after
  // its error.
  j->connectedBody = b;
  steps(1);
  EXPECT_TRUE(j->isFormed());
}

TEST_F(PhysicsJoint, AJointBreaksAboveItsBreakForce) {
  Rigidbody* hook = anchorBody("Hook", {0, 5, 0});
  Rigidbody* load = dynamicBox("Load", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 10);
  auto* j = load->gameObject().addComponent<sy::FixedJoint>();
  j->connectedBody = hook;
  j->breakForce = 500;
  steps(20);
  EXPECT_TRUE(j->isFormed());  // 100 N of weight holds
  load->addForce({0, -2000, 0});
  steps(2);
  // Breaking removes the component from its object, so it is looked up again here; j must not be
  // used from this point on.
  EXPECT_EQ(load->gameObject().getComponent<sy::FixedJoint>(), nullptr);
  steps(20);
  EXPECT_LT(load->transform().position().y, 3.9f);
}

TEST_F(PhysicsJoint, DisablingABodyReleasesItsJoints) {
  Rigidbody* hook = anchorBody("Hook", {0, 5, 0});
  Rigidbody* load = dynamicBox("Load", {0, 4, 0});
  auto* j = load->gameObject().addComponent<sy::FixedJoint>();
  j->connectedBody = hook;
  steps(10);
  EXPECT_TRUE(j->isFormed());
  // The anchor is switched off, not the joint's owner. Unlike a break, the joint component stays
  // and only reports that it is no longer formed.
  hook->gameObject().setActive(false);
  steps(30);
  EXPECT_FALSE(j->isFormed());
  // 30 steps are 0.6 s, about 1.8 m of free fall from y 4, so 3.5 is passed easily once the joint
  // lets go.
  EXPECT_LT(load->transform().position().y, 3.5f);
}

}  // namespace
}  // namespace phyt
