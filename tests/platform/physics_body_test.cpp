// Rigid bodies: falling and landing, forces in the four modes, freezes, the
// angular velocity limit, explosion force, bodies added at run time, drag,
// kinematic bodies, gravity, and bad input.

#include <cmath>

#include "platform/physics_support.h"

namespace phyt {
namespace {

using sy::ForceMode;
using sy::Rigidbody;

class PhysicsBody : public PhysicsTest {};

// ------------------------------------------------------------- falling

TEST_F(PhysicsBody, FreeFallFollowsTheFixedStep) {
  Rigidbody* rb = dynamicSphere("Ball", {0, 10, 0});
  // 25 steps are 0.5 s. The sum gives y = 10 - 1.2753 = 8.7247, while the exact parabola would
  // give 8.7738. The tolerance of 0.001 tells the two apart, so a change of integrator or step
  // length shows up here.
  steps(25);
  // Semi-implicit Euler at 0.02 s: y = y0 - g dt^2 n (n + 1) / 2.
  float expected = 10.0f - 9.81f * 0.02f * 0.02f * 25 * 26 / 2;
  EXPECT_NEAR(rb->transform().position().y, expected, 1e-3f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f * 25, 1e-3f);
}

// One shape dropped on the ground. restY is half the scaled height, where the centre settles above
// a ground at 0: a box 0.5 high rests at 0.25, a sphere scaled by 3 at 1.5.
struct LandCase {
  const char* shape;
  Vec3 scale;
  float restY;
};

class PhysicsLanding : public PhysicsTest, public ::testing::WithParamInterface<LandCase> {};

TEST_P(PhysicsLanding, LandsAndRestsAtTheExpectedHeight) {
  const LandCase& c = GetParam();
  ground();
  GameObject* o = object("Falling", {0, 4, 0});
  o->transform().setLocalScale(c.scale);
  std::string shape = c.shape;
  if (shape == "box") o->addComponent<sy::BoxCollider>();
  if (shape == "sphere") o->addComponent<sy::SphereCollider>();
  if (shape == "capsule") o->addComponent<sy::CapsuleCollider>();
  auto* rb = o->addComponent<Rigidbody>();
  // A capsule standing on its round end could tip over and come to rest lower, so its rotation is
  // held.
  if (shape == "capsule") rb->setConstraints(sy::FreezeRotation);
  steps(200);
  EXPECT_NEAR(o->transform().position().y, c.restY, 0.02f) << c.shape;
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
}

// The index keeps the generated names unique, as gtest requires, because box and sphere each occur
// twice.
INSTANTIATE_TEST_SUITE_P(Shapes, PhysicsLanding,
                         ::testing::Values(LandCase{"box", {1, 1, 1}, 0.5f}, LandCase{"box", {2, 0.5f, 2}, 0.25f},
                                           LandCase{"sphere", {1, 1, 1}, 0.5f}, LandCase{"sphere", {3, 3, 3}, 1.5f},
                                           LandCase{"capsule", {1, 1, 1}, 1.0f}),
                         [](const auto& i) { return std::string(i.param.shape) + std::to_string(i.index); });

TEST_F(PhysicsBody, ABodyAtRestFallsAsleepAndStaysPut) {
  ground();
  Rigidbody* rb = dynamicBox("Crate", {0, 0.6f, 0});
  // The crate starts just 0.1 above its rest height, so most of these 5 s are spent lying still,
  // which is what lets it fall asleep.
  steps(250);
  EXPECT_TRUE(rb->isSleeping());
  Vec3 p = rb->transform().position();
  steps(100);
  // Exact equality, because a sleeping body must not creep at all.
  EXPECT_EQ(rb->transform().position(), p);
}

// -------------------------------------------------------------- forces

struct ForceCase {
  ForceMode mode;
  bool torque;
  float expected;  // change of velocity (or angular velocity) along x after one step
};

class PhysicsForces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// Applies one push of 10 along x, as a force or a torque, and compares the velocity after one step
// and again after a second. Gravity and angular drag are off, so that they don't add to the
// result.
TEST_P(PhysicsForces, OneStepGivesTheExpectedVelocityChange) {
  const ForceCase& c = GetParam();
  // Mass 2, a unit cube: inertia 2/6 about each axis.
  Rigidbody* rb = dynamicBox("Body", {0, 5, 0}, {1, 1, 1}, 2);
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  // The torque impulse gives 10 / (2 / 6) = 30, which the default limit of 7 would cut.
  rb->setMaxAngularVelocity(1000);
  if (c.torque)
    rb->addTorque({10, 0, 0}, c.mode);
  else
    rb->addForce({10, 0, 0}, c.mode);
  steps(1);
  Vec3 v = c.torque ? rb->angularVelocity() : rb->velocity();
  EXPECT_NEAR(v.x, c.expected, std::fabs(c.expected) * 1e-3f);
  EXPECT_NEAR(v.y, 0, 1e-5f);
  EXPECT_NEAR(v.z, 0, 1e-5f);
  // Continuous modes last one step only.
  steps(1);
  Vec3 v2 = c.torque ? rb->angularVelocity() : rb->velocity();
  // If the push were kept for a second step, the linear Force case would read 0.2 here and not
  // 0.1.
  EXPECT_NEAR(v2.x, c.expected, std::fabs(c.expected) * 2e-3f);
}

// Force and Acceleration are multiplied by the step of 0.02; Force and Impulse are divided by the
// mass or inertia. VelocityChange is taken as it is. For the torques this makes 0.6, 0.2, 30 and
// 10, in the order listed.
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForces,
                         ::testing::Values(ForceCase{ForceMode::Force, false, 10.0f / 2 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, false, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, false, 10.0f / 2},
                                           ForceCase{ForceMode::VelocityChange, false, 10.0f},
                                           ForceCase{ForceMode::Force, true, 10.0f / (2.0f / 6) * 0.02f},
                                           ForceCase{ForceMode::Acceleration, true, 10.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, true, 10.0f / (2.0f / 6)},
                                           ForceCase{ForceMode::VelocityChange, true, 10.0f}),
                         [](const auto& i) { return std::string(i.param.torque ? "Torque" : "Force") + "Mode" + std::to_string(static_cast<int>(i.param.mode)); });

TEST_F(PhysicsBody, RelativeForcesTurnWithTheBody) {
  Rigidbody* rb = dynamicBox("Body", {0, 5, 0});
  rb->setUseGravity(false);
  rb->transform().setEulerAngles({0, 90, 0});
  // A yaw of 90 turns local z to world x, so (0, 0, 3) should arrive as (3, 0, 0). It also turns
  // local x to world -z, which gives the -1 for the torque further down.
  rb->addRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
  steps(1);
  EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
  EXPECT_NEAR(rb->velocity().z, 0, 1e-4f);
  rb->setAngularDrag(0);
  rb->addRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
  steps(1);
  EXPECT_NEAR(rb->angularVelocity().z, -1, 1e-3f);
}

TEST_F(PhysicsBody, AForceOffTheCentreAlsoTurnsTheBody) {
  Rigidbody* rb = dynamicBox("Body", {0, 5, 0});
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  rb->setMaxAngularVelocity(100);
  // The point is in world space, 0.5 to the right of the centre at (0, 5, 0). The spin of 18 that
  // follows is above the default limit of 7, hence the raised maximum.
  rb->addForceAtPosition({0, 0, 6}, {0.5f, 5, 0}, ForceMode::Impulse);
  steps(1);
  EXPECT_NEAR(rb->velocity().z, 6, 1e-4f);
  // Torque r x J = (0.5, 0, 0) x (0, 0, 6) = (0, -3, 0); inertia 1/6.
  EXPECT_NEAR(rb->angularVelocity().y, -18, 0.02f);
}

// ------------------------------------------------------------- freezes

struct FreezeCase {
  int flags;
  int axis;       // the axis that must hold
  bool rotation;  // a rotation freeze
};

class PhysicsFreeze : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

// Pushes, twists and shoves the body off centre for 30 steps. The frozen axis is then compared
// exactly, because it must not drift even a little.
TEST_P(PhysicsFreeze, FrozenAxesHoldExactly) {
  const FreezeCase& c = GetParam();
  Rigidbody* rb = dynamicBox("Body", {1, 5, 2});
  rb->setConstraints(c.flags);
  Vec3 p0 = rb->transform().position();
  Vec3 push;
  push[c.axis] = 4;
  for (int i = 0; i < 30; ++i) {
    rb->addForce(push * 10);
    rb->addTorque(push);
    // The arm (0.3, 0.4, 0.1) crossed with (3, 3, 3) gives (0.9, -0.6, -0.3), a torque about all
    // three axes, so whichever is frozen gets tested. The position is read anew because the body
    // moves.
    rb->addForceAtPosition({3, 3, 3}, rb->transform().position() + Vec3(0.3f, 0.4f, 0.1f));
    steps(1);
  }
  if (c.rotation) {
    EXPECT_EQ(rb->angularVelocity()[c.axis], 0.0f);
    // FreezeRotation covers several bits, so a plain nonzero test would also accept a single
    // frozen axis. The orientation must stay the identity just when all of them are set; otherwise
    // the free axes go on turning.
    if ((c.flags & sy::FreezeRotation) == sy::FreezeRotation) {
      EXPECT_EQ(rb->transform().rotation(), sy::Quat());
    }
  } else {
    EXPECT_EQ(rb->transform().position()[c.axis], p0[c.axis]);
    EXPECT_EQ(rb->velocity()[c.axis], 0.0f);
  }
  // Something else did move.
  EXPECT_GT((rb->transform().position() - p0).magnitude() + rb->angularVelocity().magnitude(), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Axes, PhysicsFreeze,
                         ::testing::Values(FreezeCase{sy::FreezePositionX, 0, false},
                                           FreezeCase{sy::FreezePositionY, 1, false},
                                           FreezeCase{sy::FreezePositionZ, 2, false},
                                           FreezeCase{sy::FreezeRotationX, 0, true},
                                           FreezeCase{sy::FreezeRotationY, 1, true},
                                           FreezeCase{sy::FreezeRotationZ, 2, true},
                                           FreezeCase{sy::FreezeRotation, 1, true},
                                           FreezeCase{sy::FreezePositionZ | sy::FreezeRotationX | sy::FreezeRotationY,
                                                      2, false}),
                         [](const auto& i) { return std::string(i.param.rotation ? "Rotation" : "Position") + "Axis" + std::to_string(i.param.axis) + "_" + std::to_string(i.index); });

TEST_F(PhysicsBody, SetVelocityRespectsFreezes) {
  Rigidbody* rb = dynamicBox("Body", {0, 5, 0});
  rb->setUseGravity(false);
  rb->setConstraints(sy::FreezePositionX);
  rb->setVelocity({5, 1, 0});
  // No step runs in between: setVelocity itself drops the frozen part, so 5 along x reads back as
  // 0 at once.
  EXPECT_EQ(rb->velocity().x, 0.0f);
  EXPECT_EQ(rb->velocity().y, 1.0f);
}

// ------------------------------------------------ angular velocity limit

struct SpinCase {
  float limit;  // < 0: the default
  float spin;
  float expected;
};

class PhysicsSpinLimit : public PhysicsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(PhysicsSpinLimit, MaximumAngularVelocityClamps) {
  const SpinCase& c = GetParam();
  Rigidbody* rb = dynamicSphere("Spinner", {0, 5, 0});
  rb->setUseGravity(false);
  rb->setAngularDrag(0);
  // Zero is a real limit, so only a negative value can mean "leave the default".
  if (c.limit >= 0) rb->setMaxAngularVelocity(c.limit);
  // VelocityChange ignores inertia, so spin is the angular velocity asked for before the limit
  // applies.
  rb->addTorque({0, c.spin, 0}, ForceMode::VelocityChange);
  steps(3);
  EXPECT_NEAR(rb->angularVelocity().magnitude(), c.expected, 1e-3f);
}

// 50 is cut to the default 7 and 20 to 3; 5 and 30 lie below their limits and pass unchanged; a
// limit of 0 stops the spin altogether.
INSTANTIATE_TEST_SUITE_P(Limits, PhysicsSpinLimit,
                         ::testing::Values(SpinCase{-1, 50, 7}, SpinCase{-1, 5, 5}, SpinCase{3, 20, 3},
                                           SpinCase{40, 30, 30}, SpinCase{0, 10, 0}),
                         [](const auto& i) { return "Case" + std::to_string(i.index) + (i.param.limit < 0 ? "DefaultLimit" : "SetLimit"); });

// ------------------------------------------------------ explosion force

struct BlastCase {
  float gap;     // distance from the explosion to the sphere's surface
  float radius;  // of the explosion
  float expected;
};

class PhysicsExplosion : public PhysicsTest, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(PhysicsExplosion, MagnitudeFallsWithDistanceAndStopsAtTheRadius) {
  const BlastCase& c = GetParam();
  // A sphere of radius 0.5 at the origin, mass 2; the blast to its -x side.
  Rigidbody* rb = dynamicSphere("Target", {0, 0, 0}, 0.5f, 2);
  rb->setUseGravity(false);
  // The blast lies 0.5 + gap from the centre, so the surface is gap away. The impulse is 100 * (1
  // - gap / radius), and the mass of 2 halves it on its way to a velocity.
  rb->addExplosionForce(100, {-0.5f - c.gap, 0, 0}, c.radius, 0, ForceMode::Impulse);
  steps(1);
  EXPECT_NEAR(rb->velocity().x, c.expected / 2, 1e-3f) << "gap " << c.gap;
  EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);
  // The push runs through the centre of the sphere, so it has no arm and must give no spin.
  EXPECT_NEAR(rb->angularVelocity().magnitude(), 0, 1e-4f);
}

// A gap of 2 leaves 80, one of 9.5 leaves 5, and from 10 on nothing is left. The last case has
// radius 0, which means no falloff: the full 100 acts across a gap of 3.
INSTANTIATE_TEST_SUITE_P(Distances, PhysicsExplosion,
                         ::testing::Values(BlastCase{0, 10, 100}, BlastCase{2, 10, 80}, BlastCase{5, 10, 50},
                                           BlastCase{9.5f, 10, 5}, BlastCase{10, 10, 0}, BlastCase{10.5f, 10, 0},
                                           BlastCase{30, 10, 0}, BlastCase{3, 0, 100}),
                         [](const auto& i) { return "Case" + std::to_string(i.index) + (i.param.expected > 0 ? "Pushed" : "Untouched"); });

TEST_F(PhysicsBody, ExplosionPushesAwayFromItsCentre) {
  Rigidbody* rb = dynamicSphere("Target", {0, 0, 0}, 0.5f, 1);
  rb->setUseGravity(false);
  // The centre is 5 away from the blast along (3, 4, 0), hence the direction (0.6, 0.8). Direction
  // goes by the centre, but strength by the nearest surface point, which makes 7.75 here.
  rb->addExplosionForce(10, {-3, -4, 0}, 20, 0, ForceMode::VelocityChange);
  steps(1);
  Vec3 dir = rb->velocity().normalized();
  EXPECT_NEAR(dir.x, 0.6f, 1e-3f);
  EXPECT_NEAR(dir.y, 0.8f, 1e-3f);
  // Nearest point 5 - 0.5 = 4.5 away: 10 * (1 - 4.5 / 20).
  EXPECT_NEAR(rb->velocity().magnitude(), 10 * (1 - 4.5f / 20), 1e-3f);
}

TEST_F(PhysicsBody, ExplosionInsideABoxActsAtFullStrengthAtTheCentre) {
  Rigidbody* rb = dynamicBox("Crate", {0, 0, 0}, {2, 2, 2}, 1);
  rb->setUseGravity(false);
  // The box spans -1 to 1, so the blast is inside it and the distance to the box is 0: no falloff,
  // the full 8. It lies below the centre, so the push is straight up.
  rb->addExplosionForce(8, {0, -0.5f, 0}, 5, 0, ForceMode::VelocityChange);
  steps(1);
  EXPECT_NEAR(rb->velocity().y, 8, 1e-3f);
}

// ------------------------------------------- bodies added at run time

TEST_F(PhysicsBody, ARigidBodyAddedToAPartOfAVehicleFallsAtOnce) {
  ground();
  // A truck-like body with a driver figure whose collider is part of it.
  GameObject* truck = object("Truck", {0, 1, 0});
  truck->addComponent<sy::BoxCollider>()->size = {2, 1, 4};
  auto* body = truck->addComponent<Rigidbody>();
  body->setMass(1000);
  GameObject* driver = object("charwithanim", {0, 1.5f, 0}, truck);
  driver->addComponent<sy::CapsuleCollider>()->height = 1.6f;
  steps(100);
  // Without a body of its own, the figure's collider counts as part of its parent's body.
  ASSERT_EQ(driver->getComponent<sy::CapsuleCollider>()->attachedRigidbody(), body);
  float y0 = driver->transform().position().y;

  auto* own = driver->addComponent<Rigidbody>();
  // Ownership moves at once, before any step, so the figure's shape no longer belongs to the truck
  // when the blast comes.
  EXPECT_EQ(driver->getComponent<sy::CapsuleCollider>()->attachedRigidbody(), own);
  // Pushes up, but must stay weaker than gravity over one step: for a mass of 1 it gives at most
  // 10 * 0.02 = 0.2, less the falloff, against 9.81 * 0.02 = 0.196. A stronger blast would break
  // the check for downward speed below.
  own->addExplosionForce(10, truck->transform().position(), 10);
  driver->transform().setParent(nullptr);
  steps(1);
  EXPECT_LT(own->velocity().y, 0);
  steps(20);
  EXPECT_LT(driver->transform().position().y, y0 - 0.2f);
  // The truck no longer carries the figure.
  EXPECT_NEAR(truck->transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBody, ABodyTakenOutOfAMovingOneKeepsItsMotion) {
  GameObject* cart = object("Cart", {0, 10, 0});
  cart->addComponent<sy::BoxCollider>();
  auto* rb = cart->addComponent<Rigidbody>();
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 5});
  GameObject* rider = object("Rider", {0, 1, 0}, cart);
  rider->addComponent<sy::SphereCollider>();
  steps(5);
  // Added while the cart moves at 5 along z. The new body has to take over that motion right here,
  // as no step runs before the check.
  auto* own = rider->addComponent<Rigidbody>();
  own->setUseGravity(false);
  EXPECT_NEAR(own->velocity().z, 5, 1e-3f);
}

TEST_F(PhysicsBody, ABodyAddedToAStaticColliderStartsMoving) {
  ground();
  GameObject* piece = object("Piece", {0, 3, 0});
  piece->addComponent<sy::BoxCollider>();
  steps(10);
  // A collider without a body is static, so it hangs at exactly 3 until the body is added.
  EXPECT_EQ(piece->transform().position().y, 3.0f);
  piece->addComponent<Rigidbody>();
  steps(60);
  EXPECT_NEAR(piece->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBody, RemovingTheRigidBodyLeavesAStaticCollider) {
  ground();
  Rigidbody* rb = dynamicBox("Crate", {0, 3, 0});
  steps(10);
  float y = rb->transform().position().y;
  // Fetch the object before the destroy call, because rb must not be used after it.
  GameObject& o = rb->gameObject();
  eng().destroy(rb);
  steps(20);
  EXPECT_EQ(o.transform().position().y, y);
  // A ball dropped on it lands on top.
  Rigidbody* ball = dynamicSphere("Ball", {0, y + 3, 0});
  steps(150);
  // Half the crate plus the ball's radius: 0.5 + 0.5 above the crate's centre.
  EXPECT_NEAR(ball->transform().position().y, y + 1.0f, 0.03f);
}

TEST_F(PhysicsBody, PartsOfABodyCanBeDestroyedAndAddedWhileItMoves) {
  ground();
  GameObject* cart = object("Cart", {0, 3, 0});
  cart->addComponent<sy::BoxCollider>()->size = {2, 0.5f, 2};
  auto* rb = cart->addComponent<Rigidbody>();
  GameObject* mast = object("Mast", {0, 1, 0}, cart);
  mast->addComponent<sy::BoxCollider>()->size = {0.2f, 1.5f, 0.2f};
  GameObject* flag = object("Flag", {0.5f, 1.5f, 0}, cart);
  flag->addComponent<sy::SphereCollider>()->radius = 0.3f;
  steps(20);
  sy::RaycastHit hit;
  // The ray runs down the cart's axis and meets the mast's top, 1.75 above the cart's centre,
  // before the cart's own at 0.25. The flag at x = 0.5 with radius 0.3 stays clear of it.
  ASSERT_TRUE(sy::Physics::raycast(cart->transform().position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject(), mast);
  eng().destroy(mast);
  steps(1);
  // With the mast gone, the same ray has to reach the cart, which shows that the shape has left
  // the physics world too.
  ASSERT_TRUE(sy::Physics::raycast(cart->transform().position() + Vec3(0, 5, 0), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.gameObject(), cart);
  flag->getComponent<sy::SphereCollider>()->radius = 0.5f;
  // Its underside is at -0.2, above the cart's at -0.25, so the cart still comes to rest on its
  // own box at 0.25.
  object("Bumper", {0, 0, 1.2f}, cart)->addComponent<sy::BoxCollider>()->size = {2, 0.4f, 0.4f};
  steps(150);
  EXPECT_NEAR(cart->transform().position().y, 0.25f, 0.03f);
  EXPECT_LT(rb->velocity().magnitude(), 0.05f);
}

TEST_F(PhysicsBody, AnInactiveBodyIsOutOfTheWorldAndComesBack) {
  ground();
  Rigidbody* rb = dynamicBox("Crate", {0, 5, 0});
  steps(5);
  GameObject& o = rb->gameObject();
  o.setActive(false);
  float y = o.transform().position().y;
  steps(50);
  EXPECT_EQ(o.transform().position().y, y);
  // Starts 2 above the inactive crate, and would stop at y + 1 if the crate's shape were still in
  // the world.
  Rigidbody* ball = dynamicSphere("Ball", {0, y + 2, 0});
  steps(150);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);  // fell through where the crate was
  o.setActive(true);
  steps(5);
  EXPECT_LT(o.transform().position().y, y);
}

// ------------------------------------------------- settings of a body

TEST_F(PhysicsBody, DragSlowsByOneOverOnePlusDragTimesStep) {
  Rigidbody* rb = dynamicSphere("Ball", {0, 5, 0});
  rb->setUseGravity(false);
  rb->setDrag(2);
  rb->setVelocity({10, 0, 0});
  steps(10);
  // Each step divides the speed by 1.04, which gives 6.756 after ten. Multiplying by 1 - 0.04
  // instead would give 6.648, which the tolerance rejects.
  EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / (1 + 2 * 0.02f), 10.0f), 0.01f);
}

TEST_F(PhysicsBody, CentreOfMassCanBeSetAndDecidesWhereABodyTips) {
  ground();
  // Two posts on a base 0.5 wide: one balanced, one with its centre of mass
  // moved past the edge of its base, which makes it fall over that way.
  Rigidbody* still = dynamicBox("Still", {-3, 1.0f, 0}, {0.5f, 2, 0.5f});
  Rigidbody* tipped = dynamicBox("Tipped", {3, 1.0f, 0}, {0.5f, 2, 0.5f});
  EXPECT_NEAR(tipped->centerOfMass().y, 0, 1e-5f);
  // In local space. The base reaches 0.25 from the centre, so -0.4 lies 0.15 beyond its edge at x
  // = 2.75, and gravity turns the post towards -x.
  tipped->setCenterOfMass({-0.4f, -0.5f, 0});
  EXPECT_EQ(tipped->centerOfMass(), Vec3(-0.4f, -0.5f, 0));
  EXPECT_NEAR(tipped->worldCenterOfMass().x, 2.6f, 1e-4f);
  EXPECT_NEAR(tipped->worldCenterOfMass().y, 0.5f, 1e-4f);
  steps(150);
  EXPECT_GT(still->transform().up().y, 0.999f);
  EXPECT_LT(tipped->transform().up().x, -0.5f);
}

TEST_F(PhysicsBody, AKinematicBodyFollowsItsTransformAndIgnoresForces) {
  Rigidbody* rb = dynamicBox("Lift", {0, 2, 0});
  rb->setKinematic(true);
  rb->addForce({0, 100, 0}, ForceMode::VelocityChange);
  steps(20);
  EXPECT_EQ(rb->transform().position(), Vec3(0, 2, 0));
  rb->movePosition({0, 3, 0});
  // movePosition is carried out by the step, and the target is reached within that one step.
  steps(1);
  EXPECT_EQ(rb->transform().position(), Vec3(0, 3, 0));
  // Dynamic again: it falls.
  rb->setKinematic(false);
  // The move covered 1 in 0.02 s, a speed of 50 upwards. If the body kept that speed on becoming
  // dynamic, it would now be far above 3.
  steps(10);
  EXPECT_LT(rb->transform().position().y, 3);
}

TEST_F(PhysicsBody, GravityIsGlobalAndSettableAtRunTime) {
  EXPECT_EQ(sy::Physics::gravity(), Vec3(0, -9.81f, 0));
  Rigidbody* a = dynamicSphere("A", {0, 10, 0});
  Rigidbody* b = dynamicSphere("B", {5, 10, 0});
  b->setUseGravity(false);
  steps(10);
  sy::Physics::setGravity({0, -50, 0});
  EXPECT_EQ(sy::Physics::gravity(), Vec3(0, -50, 0));
  // After ten steps this body is already falling, so only the change counts: -50 * 0.02 = -1 in
  // the next step.
  float v0 = a->velocity().y;
  steps(1);
  EXPECT_NEAR(a->velocity().y - v0, -50 * 0.02f, 1e-3f);
  EXPECT_EQ(b->velocity().y, 0.0f);
  sy::Physics::setGravity({2, 0, 0});
  steps(1);
  EXPECT_NEAR(a->velocity().x, 2 * 0.02f, 1e-4f);
}

TEST_F(PhysicsBody, AMovedDynamicBodyIsTeleportedAndKeepsItsVelocity) {
  Rigidbody* rb = dynamicSphere("Ball", {0, 10, 0});
  rb->setUseGravity(false);
  rb->setVelocity({1, 0, 0});
  steps(5);
  // A jump of about 20 must not turn into speed: one step later the ball has moved on by just 1 *
  // 0.02, to 20.02.
  rb->transform().setPosition({20, 3, 0});
  steps(1);
  EXPECT_NEAR(rb->transform().position().x, 20.02f, 1e-4f);
  EXPECT_NEAR(rb->transform().position().y, 3, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);
}

TEST_F(PhysicsBody, ScaleChangesResizeTheColliders) {
  ground();
  Rigidbody* rb = dynamicBox("Crate", {0, 0.5f, 0});
  steps(50);
  rb->transform().setLocalScale({1, 3, 1});
  // The box is now 3 high, so its centre has to go up to 1.5; left at 0.5 it would reach 1 below
  // the ground. If the collider kept its old size, the crate would drop back to 0.5.
  rb->transform().setPosition({0, 1.5f, 0});
  steps(100);
  EXPECT_NEAR(rb->transform().position().y, 1.5f, 0.03f);
}

// ------------------------------------------------------------ bad input

TEST_F(PhysicsBody, ANonPositiveMassIsRefusedWithAnError) {
  sy::log::Capture cap;
  Rigidbody* rb = dynamicBox("Crate", {0, 5, 0});
  rb->setMass(0);
  rb->setMass(-3);
  // contains() compares whole lines, so the wording, the object's name and the way the number is
  // printed are all part of the check.
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Rigidbody on 'Crate': mass must be positive (got 0); it stays 1"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Rigidbody on 'Crate': mass must be positive (got -3); it stays 1"));
  EXPECT_EQ(rb->mass(), 1.0f);
  steps(10);
  EXPECT_LT(rb->transform().position().y, 5);
}

TEST_F(PhysicsBody, ANonPositiveColliderSizeIsAnErrorAndTheRestRuns) {
  sy::log::Capture cap;
  ground();
  auto* ramp = staticBox("Ramp", {0, 2, 0}, {0, 1, 1});
  auto* bad = object("Ball", {5, 3, 0})->addComponent<sy::SphereCollider>();
  bad->radius = -1;
  Rigidbody* crate = dynamicBox("Crate", {0, 5, 0});
  steps(150);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "BoxCollider on 'Ramp': size must be positive"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "SphereCollider on 'Ball': radius must be positive"));
  // 150 steps passed with both colliders still bad, so a report on every step would give hundreds.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 2u) << "each reported once";
  EXPECT_FALSE(ramp->inWorld());
  // The crate fell through where the ramp would be and landed on the ground.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  // Mended at run time, it is in the world again.
  ramp->size = {1, 1, 1};
  steps(1);
  EXPECT_TRUE(ramp->inWorld());
}

TEST_F(PhysicsBody, NonFiniteInputIsRefused) {
  sy::log::Capture cap;
  Rigidbody* rb = dynamicSphere("Ball", {0, 5, 0});
  // NaN spreads through each sum it enters, so one accepted value would spoil the position and
  // velocity for good. The body has to drop the call and log which quantity was bad.
  rb->setVelocity({NAN, 0, 0});
  rb->addForce({INFINITY, 0, 0});
  rb->addTorque({0, NAN, 0}, ForceMode::Impulse);
  steps(1);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Rigidbody on 'Ball': velocity is not finite; ignored"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Rigidbody on 'Ball': force is not finite; ignored"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Error, "Rigidbody on 'Ball': torque is not finite; ignored"));
  EXPECT_TRUE(sy::isFinite(rb->transform().position()));
  EXPECT_TRUE(sy::isFinite(rb->velocity()));
}

TEST_F(PhysicsBody, ABodyWhoseStateOverflowsIsResetToRest) {
  sy::log::Capture cap;
  ground();
  Rigidbody* rb = dynamicSphere("Ball", {0, 5, 0});
  Rigidbody* other = dynamicSphere("Other", {3, 5, 0});
  steps(5);
  Vec3 before = rb->transform().position();
  // Each force is finite; together they overflow.
  rb->addForce({3e38f, 0, 0});
  // The sum, 6e38, is past the float maximum of about 3.4e38 and becomes infinite, which a check
  // of each single force can't see.
  rb->addForce({3e38f, 0, 0});
  steps(1);
  EXPECT_TRUE(cap.contains(sy::log::Level::Error,
                           "Rigidbody on 'Ball': its motion became non-finite; reset to rest at its last good pose"));
  EXPECT_TRUE(sy::isFinite(rb->transform().position()));
  EXPECT_NEAR(rb->transform().position().x, before.x, 1e-4f);
  EXPECT_EQ(rb->velocity().x, 0.0f);
  // After the reset the ball still belongs to the world: it falls on and lands, and so does its
  // neighbour.
  steps(150);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(other->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBody, ANonFinitePoseSetByCodeIsRefused) {
  sy::log::Capture cap;
  Rigidbody* rb = dynamicSphere("Ball", {0, 5, 0});
  steps(2);
  // This goes through the transform and not the body, so the bad pose has to be caught when the
  // step takes it over.
  rb->transform().setPosition({NAN, 0, 0});
  steps(1);
  EXPECT_TRUE(cap.containsSubstring("Rigidbody on 'Ball': its object was given a non-finite pose"));
  EXPECT_TRUE(sy::isFinite(rb->transform().position()));
}

}  // namespace
}  // namespace phyt

namespace phyt {
namespace {

// One body that can't be simulated must not stop the others. The volume grows with the cube of the
// radius, and 1e19 cubed is 1e57, far beyond the float maximum of about 3.4e38.
TEST_F(PhysicsTest, ABodyTooLargeForFloatsIsLeftOutAndReportedOnce) {
  sy::log::Capture log;
  // A radius that is a float, but whose volume and inertia are not.
  Rigidbody* huge = dynamicSphere("Huge", {0, 5, 0}, 1e19f, 1);
  // At x = 10 it lies deep inside the huge radius, so it can fall freely just because that sphere
  // is not in the world.
  Rigidbody* fine = dynamicSphere("Fine", {10, 5, 0});
  steps(50);
  EXPECT_EQ(log.count(sy::log::Level::Error), 1u);
  EXPECT_TRUE(log.containsSubstring("Rigidbody on 'Huge': its centre of mass or inertia is not finite"));
  EXPECT_EQ(huge->transform().position(), Vec3(0, 5, 0)) << "it never moved";
  EXPECT_LT(fine->transform().position().y, 5.0f) << "the rest of the world goes on";
  // Made sane again, it joins the world.
  huge->gameObject().getComponent<sy::SphereCollider>()->radius = 0.5f;
  // The smaller radius is enough to bring the body in; it starts to fall from the height of 5
  // where it was left.
  steps(10);
  EXPECT_LT(huge->transform().position().y, 5.0f);
}

}  // namespace
}  // namespace phyt
