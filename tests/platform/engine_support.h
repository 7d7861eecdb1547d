#pragma once
// Shared by the engine contract tests: a recording component, a fixture
// that resets the engine onto tests/fixtures/engine, and small helpers.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/TypeInfo.h"

// Writes "label:hook" to engt::log() for every hook, and lets a test act
// from inside any hook through `spy`.
class EngRecorder : public sy::Component {
  SY_COMPONENT(EngRecorder)
 public:
  std::string label;
  float speed = 1.5f;
  int count = 0;
  bool flag = false;
  sy::Vec3 offset;
  sy::Ref<sy::GameObject> target;
  sy::Ref<EngRecorder> partner;
  std::string loadOnAwake;

  static int counter;
  static std::string motto;
  // Called from every hook with this component and the hook's name.
  static std::function<void(EngRecorder&, const std::string&)> spy;

  int pings = 0;
  int ticks = 0;

  void awake() override;
  void onEnable() override { rec("onEnable"); }
  void onDisable() override { rec("onDisable"); }
  void start() override { rec("start"); }
  void update() override { rec("update"); }
  void fixedUpdate() override { rec("fixedUpdate"); }
  void lateUpdate() override { rec("lateUpdate"); }
  void onGUI() override { rec("onGUI"); }
  void onSceneLoaded() override { rec("onSceneLoaded"); }
  void onDestroy() override { rec("onDestroy"); }
  void onApplicationQuit() override { rec("onApplicationQuit"); }

  void Ping() {
    ++pings;
    rec("Ping");
  }
  void Take(int v) { rec("Take=" + std::to_string(v)); }
  void Say(std::string s) { rec("Say=" + s); }

  sy::Routine countdown();
  sy::Routine forever();

  std::string who() const { return label.empty() ? name() : label; }
  void rec(const std::string& hook);
};

// A plain second component type.
class EngOther : public sy::Component {
  SY_COMPONENT(EngOther)
 public:
  int value = 0;
  void Ping() { ++value; }
};

namespace engt {

std::vector<std::string>& log();
// Entries of the log equal to `part`, ending in ":" + part (a hook), or
// starting with it when it ends in ':' (a label).
std::vector<std::string> only(const std::string& suffixOrPrefix);
std::string fixtureRoot();

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  static sy::Engine& eng() { return sy::Engine::get(); }
  static void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(dt);
  }
  static EngRecorder* recorder(const std::string& name, sy::GameObject* parent = nullptr) {
    return sy::Engine::get().createObject(name, parent)->addComponent<EngRecorder>();
  }
  // Runs one frame with `fn` called from inside it, in the GUI pass.
  static void inFrame(const std::function<void()>& fn, float dt = 0.1f);
};

}  // namespace engt
