// Courses driven headless at 60 frames a second (physics steps 50 times a
// second): the vehicle is drawn moving every frame, and every follow camera
// keeps an even distance to where the vehicle is drawn (and the career's
// arrow rides over it there). Followed at its stepped pose, a camera's
// distance jumps back every few frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cameras/camer.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "vehicles/Vehicle2D.h"
#include "support/CourseFrames.h"

namespace {

struct SmoothCase {
  const char* scene;
  const char* camera;  // the follow camera the course uses
  enum Drive { UpKey, TouchThrottle, RightKey } drive;  // how it is driven forward
};

[[maybe_unused]] void PrintTo(const SmoothCase& c, std::ostream* os) { *os << c.camera << " on " << c.scene; }

// Jerks of the camera's distance to the drawn vehicle over a second of
// driving after `warm` frames: frames where the distance's change of pace
// turns one way and straight back (by more than half a millimetre per frame,
// both times). Easing in or out, or swinging out for a jump, turns once.
int distanceJerks(const SmoothCase& c, bool interpolate, int warm) {
  sy::Physics::setInterpolation(interpolate);
  EXPECT_TRUE(courseframes::start(std::string(STUNTYARD_SOURCE_DIR) + "/assets", c.scene));
  sy::Engine& e = sy::Engine::get();
  sy::InputEvent go;  // the up key is held already
  if (c.drive == SmoothCase::TouchThrottle) {
    go.type = sy::InputEvent::Type::TouchBegin;
    go.id = 1;
    go.position = {1200, 83};  // the throttle picture at 1280 x 720
    sy::Input::queue(go);
  } else if (c.drive == SmoothCase::RightKey) {
    go.name = "right";
    sy::Input::queue(go);
  }
  for (int i = 0; i < warm; ++i) e.runFrame(courseframes::kFrame);
  std::vector<float> gaps;
  for (int i = 0; i < 60; ++i) {
    e.runFrame(courseframes::kFrame);
    sy::Camera* cam = sy::Camera::main();
    sy::GameObject* vehicle = e.findWithTag("Player");
    if (!vehicle)
      for (Vehicle2D* v : e.findComponents<Vehicle2D>())
        if (v->isActiveAndEnabled()) vehicle = &v->gameObject();
    if (!cam || !vehicle) {
      ADD_FAILURE() << "no camera or no vehicle on frame " << i;
      break;
    }
    gaps.push_back(sy::distance(cam->transform().position(), sy::Physics::drawnPosition(*vehicle)));
  }
  std::vector<float> pace;  // change of the change, frame to frame
  for (size_t i = 2; i < gaps.size(); ++i) pace.push_back(gaps[i] - 2 * gaps[i - 1] + gaps[i - 2]);
  int jerks = 0;
  for (size_t i = 1; i < pace.size(); ++i)
    if (pace[i] * pace[i - 1] < 0 && std::min(std::fabs(pace[i]), std::fabs(pace[i - 1])) > 5e-4f) ++jerks;
  courseframes::stop();
  sy::Physics::setInterpolation(true);
  return jerks;
}

}  // namespace

class FollowCameraSmooth : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(FollowCameraSmooth, KeepsAnEvenDistanceToTheDrawnVehicle) {
  const SmoothCase& c = GetParam();
  EXPECT_LE(distanceJerks(c, true, 120), 1) << c.camera << " on " << c.scene;
  // The measure sees the fault: followed at stepped poses, the distance jerks
  // every few frames (50 steps a second against 60 frames).
  EXPECT_GE(distanceJerks(c, false, 120), 6) << c.camera << " on " << c.scene;
}

INSTANTIATE_TEST_SUITE_P(Courses, FollowCameraSmooth,
                         ::testing::Values(SmoothCase{"VelkLevel-1", "camer", SmoothCase::UpKey},
                                           SmoothCase{"Level1", "camer", SmoothCase::UpKey},
                                           SmoothCase{"Level3", "camer and camera", SmoothCase::UpKey},
                                           SmoothCase{"Stunt1", "SmoothFollowCs", SmoothCase::UpKey},
                                           SmoothCase{"LEVEL1", "sideCam", SmoothCase::TouchThrottle},
                                           SmoothCase{"SideViewShowcase", "SideViewCamera", SmoothCase::RightKey}),
                         [](const auto& info) {
                           std::string s = info.param.scene;
                           s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
                           return s;
                         });

TEST(CourseSmooth, TheTruckIsDrawnMovingEveryFrame) {
  ASSERT_TRUE(courseframes::start(std::string(STUNTYARD_SOURCE_DIR) + "/assets"));
  sy::Engine& e = sy::Engine::get();
  for (int i = 0; i < 150; ++i) e.runFrame(courseframes::kFrame);  // up to speed on the flat start
  sy::GameObject* truck = e.findWithTag("Player");
  ASSERT_NE(truck, nullptr);
  std::vector<float> drawnZ;
  int stillSteps = 0;
  float lastStepped = truck->transform().position().z;
  for (int i = 0; i < 60; ++i) {
    e.runFrame(courseframes::kFrame);
    drawnZ.push_back(sy::Physics::drawnPosition(*truck).z);
    stillSteps += truck->transform().position().z == lastStepped ? 1 : 0;
    lastStepped = truck->transform().position().z;
  }
  EXPECT_GE(stillSteps, 8) << "the stepped pose stands still about one frame in six";
  for (size_t i = 1; i < drawnZ.size(); ++i)
    EXPECT_GT(drawnZ[i] - drawnZ[i - 1], 0.05f) << "frame " << i << ": drawn standing still";
  courseframes::stop();
}

TEST(CourseSmooth, TheCareersPlayerArrowRidesOverTheDrawnTruck) {
  ASSERT_TRUE(courseframes::start(std::string(STUNTYARD_SOURCE_DIR) + "/assets", "Level1"));
  sy::Engine& e = sy::Engine::get();
  for (int i = 0; i < 120; ++i) e.runFrame(courseframes::kFrame);
  sy::GameObject* arrow = e.find("PlayerArrow");
  sy::GameObject* truck = e.findWithTag("Player");
  ASSERT_TRUE(arrow && truck);
  int between = 0;  // frames drawn between two steps, where the two poses differ
  for (int i = 0; i < 30; ++i) {
    e.runFrame(courseframes::kFrame);
    const sy::Vec3 drawn = sy::Physics::drawnPosition(*truck);
    EXPECT_LT(sy::distance(arrow->transform().position(), drawn + sy::Vec3(0, 0.5f, 0)), 1e-4f) << "frame " << i;
    between += sy::distance(drawn, truck->transform().position()) > 1e-3f ? 1 : 0;
  }
  EXPECT_GE(between, 10);
  courseframes::stop();
}
