#pragma once
// Shared by the course-piece tests: an engine reset onto
// tests/fixtures/course (physics, tweens and the random source fresh), frames
// at 60 a second, contacts handed to a piece as the physics layer hands them,
// and lookups that also reach inactive objects.

#include <gtest/gtest.h>

#include <string>

#include "course/pendulumTrigger.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Tween.h"

namespace coursetest {

inline constexpr float kFrame = 1.0f / 60.0f;

class PieceTest : public ::testing::Test {
 public:
  void SetUp() override {
    sy::log::setConsole(false);
    sy::Engine& e = sy::Engine::get();
    e.reset();
    e.setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/course");
    e.setFixedDeltaTime(0.02f);
    sy::Time::setTimeScale(1);
    sy::Physics::install();
    sy::Tween::clear();
    sy::Tween::install();
    sy::Random::seed(1);
    pendulumTrigger::canMovePend = false;
  }
  void TearDown() override {
    sy::Engine::get().reset();
    sy::Tween::clear();
    sy::Time::setTimeScale(1);
    pendulumTrigger::canMovePend = false;
  }

  static bool load(const std::string& scene) {
    if (!sy::Engine::get().loadSceneNow(scene)) return false;
    frames(1);  // first-frame hooks
    return true;
  }
  static void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(dt);
  }
  // An object by name or "root/child" path, inactive ones included.
  static sy::GameObject* object(const std::string& path) {
    sy::GameObject* found = nullptr;
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto& r : sy::Engine::get().roots())
      if (r->name() == first) {
        found = r.get();
        break;
      }
    if (found && slash != std::string::npos) {
      sy::Transform* t = found->transform().find(path.substr(slash + 1));
      found = t ? &t->gameObject() : nullptr;
    }
    return found;
  }
  template <class T>
  static T* piece(const std::string& path) {
    sy::GameObject* o = object(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // A contact of `other` with the piece, as a collision-enter hook gets it.
  static void touch(sy::Component& piece, sy::GameObject& other) {
    sy::Collision c;
    c.gameObject = &other;
    c.rigidbody = other.getComponentInParent<sy::Rigidbody>();
    c.contacts.push_back({other.transform().position(), sy::Vec3::up()});
    piece.onCollisionEnter(c);
  }
  // A stand-in for a vehicle part named `name` (no physics of its own).
  static sy::GameObject& stranger(const std::string& name, sy::Vec3 at = {0, 50, 0}) {
    sy::GameObject* o = sy::Engine::get().createObject(name);
    o->transform().setPosition(at);
    return *o;
  }
  // Frames until `done` holds (at most `limit`); the number of frames run.
  template <class F>
  static int framesUntil(F done, int limit) {
    int n = 0;
    while (!done() && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
};

}  // namespace coursetest
