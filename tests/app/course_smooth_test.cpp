// The first truck course driven headless at 60 frames a second: the truck is
// drawn moving every frame (physics steps 50 times a second) and the camera
// following its drawn pose keeps an even distance, without the jumps it had
// when it followed the stepped pose.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cameras/camer.h"
#include "platform/Physics.h"
#include "support/CourseFrames.h"

TEST(CourseSmooth, TheTruckIsDrawnMovingEveryFrameAndTheCameraKeepsItsDistance) {
  ASSERT_TRUE(courseframes::start(std::string(STUNTYARD_SOURCE_DIR) + "/assets"));
  sy::Engine& e = sy::Engine::get();
  for (int i = 0; i < 150; ++i) e.runFrame(courseframes::kFrame);  // up to speed on the flat start
  sy::GameObject* cam = e.find("Main Camera");
  ASSERT_NE(cam, nullptr);
  camer* level = cam->getComponent<camer>();
  ASSERT_TRUE(level && level->player);
  sy::GameObject* truck = level->player.get();
  std::vector<float> drawnZ, stepStill, gap;
  float lastStepped = truck->transform().position().z;
  for (int i = 0; i < 60; ++i) {
    e.runFrame(courseframes::kFrame);
    const sy::Vec3 drawn = sy::Physics::drawnPosition(*truck);
    drawnZ.push_back(drawn.z);
    stepStill.push_back(truck->transform().position().z == lastStepped ? 1.0f : 0.0f);
    lastStepped = truck->transform().position().z;
    gap.push_back(sy::distance(cam->transform().position(), drawn));
  }
  int stillSteps = 0;
  for (float s : stepStill) stillSteps += static_cast<int>(s);
  EXPECT_GE(stillSteps, 8) << "the stepped pose stands still about one frame in six";
  for (size_t i = 1; i < drawnZ.size(); ++i) {
    EXPECT_GT(drawnZ[i] - drawnZ[i - 1], 0.05f) << "frame " << i << ": drawn standing still";
    EXPECT_LT(std::fabs(gap[i] - gap[i - 1]), 0.1f) << "frame " << i << ": the camera's distance jumped";
  }
  courseframes::stop();
}
