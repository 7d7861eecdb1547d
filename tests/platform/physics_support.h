#pragma once
// Shared by the physics contract tests: a fixture that starts each test on a
// blank engine with physics installed, builders for small scenes, and a
// component that records the contact and pointer hooks it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

// Appends "receiver:hook:other" to PhysRecorder::events for every hook.
class PhysRecorder : public sy::Component {
  SY_COMPONENT(PhysRecorder)
 public:
  static std::vector<std::string> events;
  static std::vector<sy::Collision> collisions;  // copies of what collision hooks got
  void onTriggerEnter(sy::Collider& other) override;
  void onCollisionEnter(const sy::Collision& c) override;
  void onPointerDown() override;
  void onPointerUp() override;
};

namespace phyt {

using sy::GameObject;
using sy::Vec3;

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static sy::Engine& eng() { return sy::Engine::get(); }
  // One frame of exactly one physics step.
  static void steps(int n) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(0.02f);
  }
  static GameObject* object(const std::string& name, Vec3 pos = {}, GameObject* parent = nullptr);
  // A static box (no rigid body).
  static sy::BoxCollider* staticBox(const std::string& name, Vec3 pos, Vec3 size);
  // The usual floor: top face at y = 0.
  static sy::BoxCollider* ground(const std::string& name = "Ground");
  static sy::Rigidbody* dynamicBox(const std::string& name, Vec3 pos, Vec3 size = {1, 1, 1}, float mass = 1);
  static sy::Rigidbody* dynamicSphere(const std::string& name, Vec3 pos, float radius = 0.5f, float mass = 1);
  static PhysRecorder* record(GameObject* o) { return o->addComponent<PhysRecorder>(); }
  // Events recorded so far whose text starts with `prefix`.
  static std::vector<std::string> eventsOf(const std::string& prefix);
};

}  // namespace phyt
