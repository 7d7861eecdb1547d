// Drawn poses between physics steps: even motion on screen at any frame
// rate, while the stepped poses that the game and the dump read stay exactly
// what they are without it.

#include <cmath>
#include <vector>

#include "physics_support.h"

using phyt::PhysicsTest;
using sy::Physics;
using sy::Vec3;

namespace {

struct Trace {
  std::vector<Vec3> stepped, drawn;
};

class DrawnPose : public PhysicsTest {
 protected:
  void TearDown() override {
    Physics::setInterpolation(true);
    PhysicsTest::TearDown();
  }
  // A box flying at constant speed (no gravity, no drag) for `frames` frames of `dt`.
  static Trace fly(float dt, int frames);
};

Trace DrawnPose::fly(float dt, int frames) {
  sy::Rigidbody* rb = dynamicBox("Flyer", {0, 5, 0});
  rb->setUseGravity(false);
  rb->setDrag(0);
  rb->setAngularDrag(0);
  rb->setVelocity({0, 0, 12});
  Trace t;
  for (int i = 0; i < frames; ++i) {
    sy::Engine::get().runFrame(dt);
    t.stepped.push_back(rb->transform().position());
    t.drawn.push_back(Physics::drawnPosition(rb->gameObject()));
  }
  return t;
}

}  // namespace

TEST_F(DrawnPose, DrawnPoseAdvancesEvenlyAtEveryFrameRate) {
  for (float dt : {1.0f / 60.0f, 1.0f / 144.0f, 1.0f / 30.0f}) {
    SCOPED_TRACE(dt);
    SetUp();
    Trace t = fly(dt, 120);
    const float want = 12.0f * dt;
    int steppedStill = 0;
    for (size_t i = 10; i < t.drawn.size(); ++i) {
      const float moved = t.drawn[i].z - t.drawn[i - 1].z;
      EXPECT_NEAR(moved, want, want * 0.01f) << "frame " << i;
      if (t.stepped[i].z == t.stepped[i - 1].z) ++steppedStill;
      // Never ahead of the last step, never more than a step behind it.
      EXPECT_LE(t.drawn[i].z, t.stepped[i].z + 1e-4f);
      EXPECT_GE(t.drawn[i].z, t.stepped[i].z - 12.0f * 0.02f - 1e-4f);
    }
    // What it smooths: at 60 frames a second and more, the stepped pose stands
    // still in some frames (50 steps a second).
    if (dt < 0.02f) {
      EXPECT_GT(steppedStill, 0);
    }
  }
}

TEST_F(DrawnPose, SteppedPosesAreTheSameWithAndWithoutDrawnPoses) {
  Physics::setInterpolation(false);
  Trace off = fly(1.0f / 60.0f, 90);
  SetUp();
  Physics::setInterpolation(true);
  Trace on = fly(1.0f / 60.0f, 90);
  ASSERT_EQ(off.stepped.size(), on.stepped.size());
  for (size_t i = 0; i < on.stepped.size(); ++i) {
    EXPECT_EQ(on.stepped[i], off.stepped[i]) << "frame " << i;  // bit for bit
    EXPECT_EQ(off.drawn[i], off.stepped[i]) << "off: drawn where stepped";
  }
}

TEST_F(DrawnPose, ABodyMovedByCodeOrAtRestIsDrawnWhereItIs) {
  sy::Rigidbody* rb = dynamicBox("Flyer", {0, 5, 0});
  rb->setUseGravity(false);
  rb->setVelocity({0, 0, 12});
  for (int i = 0; i < 10; ++i) eng().runFrame(1.0f / 60.0f);
  Vec3 p;
  sy::Quat q;
  // Between steps the drawn pose lags the stepped one...
  while (sy::Engine::get().stepFraction() < 0.3f) eng().runFrame(1.0f / 60.0f);
  ASSERT_TRUE(Physics::drawnPose(*rb, p, q));
  EXPECT_LT(p.z, rb->transform().position().z);
  // ...but a move by code shows at once, with nothing drawn between.
  rb->transform().setPosition({0, 5, 100});
  EXPECT_FALSE(Physics::drawnPose(*rb, p, q));
  EXPECT_EQ(Physics::drawnPosition(rb->gameObject()), (Vec3{0, 5, 100}));
  // A child rides along with its body's drawn pose.
  sy::GameObject* child = object("Seat", {0, 6, 101}, &rb->gameObject());
  eng().runFrame(1.0f / 60.0f);
  while (sy::Engine::get().stepFraction() < 0.3f) eng().runFrame(1.0f / 60.0f);
  ASSERT_TRUE(Physics::drawnPose(*rb, p, q));
  Vec3 offset = child->transform().position() - rb->transform().position();
  EXPECT_NEAR(sy::distance(Physics::drawnPosition(*child), p + offset), 0.0f, 1e-4f);
  // A kinematic body is drawn where it is.
  rb->setKinematic(true);
  eng().runFrame(1.0f / 60.0f);
  EXPECT_FALSE(Physics::drawnPose(*rb, p, q));
}
