// The same scene and the same input give the same poses, bit for bit: twice
// in one process, and in two other processes of this same binary.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/physics_support.h"

namespace phyt {
namespace {

using sy::Rigidbody;

// A course in small: the side-view car from the kit scene, a pile of boxes
// and balls, a ramp, and a truck on four wheel colliders driving over it.
std::vector<float> runScenario() {
  sy::Engine& e = sy::Engine::get();
  EXPECT_TRUE(e.loadSceneNow("Kit"));
  auto make = [&](const std::string& name, Vec3 pos) {
    GameObject* o = e.createObject(name);
    o->transform().setPosition(pos);
    return o;
  };
  make("Course", {0, -0.5f, 40})->addComponent<sy::BoxCollider>()->size = {30, 1, 80};
  GameObject* ramp = make("Ramp", {0, 0.8f, 20});
  ramp->addComponent<sy::BoxCollider>()->size = {6, 0.5f, 8};
  ramp->transform().setEulerAngles({-12, 0, 0});
  for (int i = 0; i < 24; ++i) {
    GameObject* o = make("Piece" + std::to_string(i), {float(i % 4) * 1.1f - 1.6f, 2.0f + i * 0.7f, 30.0f + (i % 3) * 0.4f});
    if (i % 2)
      o->addComponent<sy::BoxCollider>()->size = {0.8f, 0.6f, 1.0f};
    else
      o->addComponent<sy::SphereCollider>()->radius = 0.4f;
    o->addComponent<Rigidbody>()->setMass(1 + i % 5);
  }
  GameObject* truck = make("Truck", {0, 1.2f, 8});
  truck->addComponent<sy::BoxCollider>()->size = {2, 0.8f, 4};
  auto* rb = truck->addComponent<Rigidbody>();
  rb->setMass(1500);
  std::vector<sy::WheelCollider*> wheels;
  const Vec3 spots[4] = {{-1.1f, -0.4f, 1.4f}, {1.1f, -0.4f, 1.4f}, {-1.1f, -0.4f, -1.4f}, {1.1f, -0.4f, -1.4f}};
  for (const Vec3& s : spots) {
    GameObject* w = e.createObject("wheel", truck);
    w->transform().setLocalPosition(s);
    wheels.push_back(w->addComponent<sy::WheelCollider>());
  }
  std::vector<float> out;
  for (int step = 0; step < 400; ++step) {
    for (auto* w : wheels) w->motorTorque = step > 50 && step < 250 ? 700.0f : 0.0f;
    wheels[0]->steerAngle = wheels[1]->steerAngle = step > 150 ? 8.0f : 0.0f;
    if (step == 260)
      for (auto* w : wheels) w->brakeTorque = 2500;
    e.runFrame(0.02f);
  }
  e.forEachObject([&](GameObject& o) {
    Vec3 p = o.transform().position();
    sy::Quat q = o.transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  });
  for (auto* w : wheels) out.push_back(w->rpm());
  return out;
}

std::string hex(const std::vector<float>& v) {
  std::ostringstream s;
  for (float f : v) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x\n", bits);
    s << buf;
  }
  return s.str();
}

class PhysicsDeterminism : public PhysicsTest {};

TEST_F(PhysicsDeterminism, TwoRunsInOneProcessGiveIdenticalPoses) {
  std::vector<float> first = runScenario();
  eng().reset();
  eng().setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/physics");
  sy::Physics::install();
  std::vector<float> second = runScenario();
  ASSERT_EQ(first.size(), second.size());
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // The scenario did something: the truck drove and the pile fell.
  GameObject* truck = eng().find("Truck");
  ASSERT_NE(truck, nullptr);
  EXPECT_GT(truck->transform().position().z, 20);
  EXPECT_LT(eng().find("Piece23")->transform().position().y, 5);
}

// Run only as a child of the test below: writes the scenario's poses.
TEST_F(PhysicsDeterminism, DISABLED_WritePoses) {
  const char* path = std::getenv("STUNTYARD_PHYSICS_POSES");
  ASSERT_NE(path, nullptr);
  std::ofstream(path) << hex(runScenario());
}

TEST_F(PhysicsDeterminism, OtherProcessesOfThisBinaryGiveIdenticalPoses) {
  std::string expected = hex(runScenario());
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  for (int run = 0; run < 2; ++run) {
    std::string file = ::testing::TempDir() + "physics_poses_" + std::to_string(run) + ".txt";
    std::remove(file.c_str());
    std::string cmd = "STUNTYARD_PHYSICS_POSES='" + file +
                      "' '" + std::string(self) + "' --gtest_also_run_disabled_tests "
                      "--gtest_filter=PhysicsDeterminism.DISABLED_WritePoses > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(file);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), expected) << "run " << run;
    std::remove(file.c_str());
  }
}

}  // namespace
}  // namespace phyt
