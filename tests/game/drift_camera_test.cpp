// The drifting follow camera: which fixed spot it drifts to, how far per
// step, and that it finds the spawned vehicle by its tag.

#include <gtest/gtest.h>

#include "cameras/camera.h"
#include "game/bike_support.h"

using biketest::BikeTest;
using sy::Vec3;

TEST_F(BikeTest, DriftCameraPullsTowardTheAirborneOrGroundSpot) {
  struct Case {
    bool air;
    Vec3 spot;
  } cases[] = {{true, {1327, 23, 75}}, {false, {1304, 23, 30}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.air);
    camera cam;
    const Vec3 start{0, 0, 0}, vehicle{10, 0, 0};
    const float dt = 0.02f;
    const Vec3 drifted = start + (c.spot - start) * (0.5f * dt);
    const Vec3 expected = drifted + (vehicle - drifted) * (cam.smooth * dt);
    const Vec3 p = cam.stepPosition(start, vehicle, c.air, dt);
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
    EXPECT_NEAR(p.z, expected.z, 1e-4);
    EXPECT_FLOAT_EQ(cam.newPos.x, 10);
  }
}

TEST_F(BikeTest, DriftCameraFollowsThePlayerTagAndReadsTheWheels) {
  sy::Engine& e = sy::Engine::get();
  sy::GameObject* camObj = e.createObject("cam");
  auto* cam = camObj->addComponent<camera>();
  cam->relCameraPos = {0, 2, -10};
  cam->notInAirPos = {0, 2, -10};  // drift and follow agree: the camera settles there
  steps(3);
  EXPECT_EQ(camObj->transform().position(), Vec3());  // nothing to follow yet
  sy::GameObject* truck = e.createObject("truck");
  truck->setTag("Player");
  wheelalignment::isair = true;
  steps(2);
  EXPECT_TRUE(cam->camview);
  EXPECT_EQ(cam->player.get(), truck);
  wheelalignment::isair = false;
  steps(400);
  EXPECT_FALSE(cam->camview);
  const Vec3 p = camObj->transform().position();
  EXPECT_NEAR(p.y, 2, 1e-2);
  EXPECT_NEAR(p.z, -10, 1e-2);
  // It looks at the truck.
  EXPECT_NEAR(camObj->transform().forward().z, 0.98f, 0.01f);
}
