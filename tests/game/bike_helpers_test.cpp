// The small chassis helpers: forks that follow the suspension, wheel meshes
// sitting on their wheel colliders, decorative spinners and the follower.

#include <gtest/gtest.h>

#include "game/bike_support.h"
#include "vehicles/BikeBackFork.h"
#include "vehicles/BikeFollowObject.h"
#include "vehicles/BikeFork.h"
#include "vehicles/tireRevolve.h"
#include "vehicles/wheelalignment.h"

using biketest::BikeTest;
using sy::Vec3;

namespace {

// Drives the small chassis components one at a time on bare objects in the engine that BikeTest
// resets, so a test spells out the objects its component needs. Each test adds the component,
// links its fields, runs frames with steps and compares the resulting transforms. Positions given
// to object are local, so under a parent they are relative to it. The wheel tests also load
// BikeLoose, because a wheel collider needs ground to meet.
sy::GameObject* object(const char* name, Vec3 pos = {}, sy::GameObject* parent = nullptr) {
  sy::GameObject* o = sy::Engine::get().createObject(name, parent);
  o->transform().setLocalPosition(pos);
  return o;
}

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(BikeTest, ForkKeepsItsFirstFrameOffsetFromTheSuspension) {
  sy::GameObject* frame = object("frame");
  auto* f = object("helper")->addComponent<BikeFork>();
  f->fork = object("fork", {1, 2, 0}, frame);
  f->suspension = object("spring", {1, 1.5f, 0}, frame);
  // The first frame stores fork minus suspension, (1, 2, 0) - (1, 1.5, 0) = (0, 0.5, 0). Moving
  // the suspension before this frame would change the stored offset.
  steps(1);
  expectNear(f->forkOffset, {0, 0.5f, 0});
  f->suspension->transform().setLocalPosition({1.2f, 1.1f, 0});
  steps(1);
  // New suspension position plus the stored offset: 1.1 + 0.5 = 1.6 in y.
  expectNear(f->fork->transform().localPosition(), {1.2f, 1.6f, 0});
}

TEST_F(BikeTest, BackForkAimsWithoutBanking) {
  auto* f = object("helper")->addComponent<BikeBackFork>();
  sy::GameObject* frame = object("frame");
  frame->transform().setEulerAngles({0, 0, 25});  // a banked, pitched chassis
  f->fork = object("arm", {0, 0, 0}, frame);
  f->suspension = object("axle", {-2, -1, 0.5f});
  // The axle has no parent and moves in world space, while the arm's angle is read inside the
  // rolled frame. Points below, above and on the far side would show aim leaking into roll.
  for (Vec3 axle : {Vec3(-2, -1, 0.5f), Vec3(-2, 1, -0.3f), Vec3(3, -2, 1)}) {
    SCOPED_TRACE(axle.x);
    f->suspension->transform().setPosition(axle);
    steps(1);
    EXPECT_NEAR(f->fork->transform().localEulerAngles().z, 0, 1e-3);
  }
}

TEST_F(BikeTest, TireRevolveTurnsPerFrameNotPerSecond) {
  auto* t = object("fan")->addComponent<tireRevolve>();
  t->_y = 3;
  steps(10, 0.02f);
  steps(10, 0.05f);
  // 20 frames of 3 degrees make 60; scaled by the 0.7 s that passed it would be 2.1.
  EXPECT_NEAR(t->transform().localEulerAngles().y, 60, 1e-3);
}

TEST_F(BikeTest, FollowerSitsHalfAUnitAboveThePlayerOrStays) {
  auto* f = object("marker", {5, 5, 5})->addComponent<BikeFollowObject>();
  steps(3);
  expectNear(f->transform().position(), {5, 5, 5});
  sy::GameObject* p = object("truck", {10, 2, 0});
  p->setTag("Player");
  steps(3);
  expectNear(f->transform().position(), {10, 2.5f, 0});
}

TEST_F(BikeTest, WheelMeshOnTheGroundOrHangingFree) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("BikeLoose"));  // ground top at y = 0
  struct Case {
    // On the ground the mesh centre sits one radius up, at 0.45; hanging free it drops by the full
    // suspension distance, 3.0 - 0.2 = 2.8.
    float height;  // of the wheel centre
    Vec3 mesh;
    bool air;
  } cases[] = {{0.5f, {3, 0.45f, 0}, false}, {3.0f, {3, 2.8f, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    sy::GameObject* car = object("car", {3, c.height, 0});
    auto* rb = car->addComponent<sy::Rigidbody>();
    rb->setKinematic(true);
    sy::GameObject* w = object("wheel", {}, car);
    auto* wc = w->addComponent<sy::WheelCollider>();
    wc->radius = 0.45f;
    wc->suspensionDistance = 0.2f;
    auto* a = object("mesh")->addComponent<wheelalignment>();
    a->corresponding = wc;
    // Starts at the opposite value, so the check below passes only if the component wrote the
    // shared flag.
    wheelalignment::isair = !c.air;
    steps(2);
    expectNear(a->transform().position(), c.mesh, 1e-3f);
    EXPECT_EQ(wheelalignment::isair, c.air);
    // The mesh turns with the collider object: a quarter turn about its up axis, then its spin.
    EXPECT_NEAR(a->rotationvalue, 0, 1e-4);
    expectNear(a->transform().forward(), Vec3(-1, 0, 0), 1e-4f);
    sy::Engine::get().destroy(car);
    sy::Engine::get().destroy(&a->gameObject());
    steps(1);
  }
}

TEST_F(BikeTest, WheelMeshSpinsBySixDegreesPerRpmSecond) {
  ASSERT_TRUE(sy::Engine::get().loadSceneNow("BikeLoose"));
  sy::GameObject* car = object("car", {0, 0.5f, 0});
  auto* rb = car->addComponent<sy::Rigidbody>();
  rb->setKinematic(true);
  auto* wc = object("wheel", {}, car)->addComponent<sy::WheelCollider>();
  wc->radius = 0.45f;
  wc->suspensionDistance = 0.2f;
  auto* a = object("mesh")->addComponent<wheelalignment>();
  a->corresponding = wc;
  steps(2);
  // A kinematic body rolling forward at 2 pi r per second turns its wheel at 60 rpm.
  float total = 0;
  for (int i = 0; i < 50; ++i) {
    // One step covers 1/50 of the circumference, so 50 steps of 0.02 s make one turn in a second.
    car->transform().setPosition(car->transform().position() + Vec3(0, 0, 2 * 3.14159265f * 0.45f * 0.02f));
    steps(1);
    total = a->rotationvalue;
  }
  EXPECT_NEAR(wc->rpm(), 60, 1.0);
  // 60 rpm * 6 * 1 s = 360 degrees; the margin of 15 is about two frames of 7.2 degrees.
  EXPECT_NEAR(total, 360, 15);
}
