#pragma once
// Shared by the stunt vehicle tests: an engine reset onto a scratch asset
// folder whose scenes are tests/fixtures/bike/scenes (a flat "Level3" with a
// small three-wheeled bike in it, a first scene and one scene outside the
// build list) and whose templates and packs are the game's own, with
// physics, tweens and the GUI pass installed and the class-wide fields at
// their start values.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cameras/camer.h"
#include "support/ScratchCourse.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Tween.h"
#include "vehicles/BodyTriggerCs.h"
#include "vehicles/Motorcycle_Controller.h"
#include "vehicles/wheelalignment.h"

namespace biketest {

inline constexpr float kStep = 0.02f;  // one physics step per frame

inline void resetClassFields() {
  Motorcycle_Controller::mee.reset();
  Motorcycle_Controller::crash = Motorcycle_Controller::crashed = false;
  Motorcycle_Controller::isControllable = true;
  Motorcycle_Controller::onGround = false;
  Motorcycle_Controller::direction = 1;
  Motorcycle_Controller::CurrentLevel = 0;
  Motorcycle_Controller::onTouchDevice = false;
  BodyTriggerCs::finish = false;
  BodyTriggerCs::SavedPos = {0, 0, 0};
  BodyTriggerCs::cameraName = "cam1";
  camer::savePoint1 = camer::savePoint2 = false;
  camer::gameActive = 1;
  wheelalignment::isair = false;
}

class BikeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.open("sy_bike_", "bike", kStep);
    resetClassFields();
  }
  void TearDown() override {
    scratch_.close();
    resetClassFields();
  }

  // Loads a fixture scene and returns its bike's controller (after its first frame).
  Motorcycle_Controller* load(const std::string& scene = "Level3") {
    sy::Engine& e = sy::Engine::get();
    if (!e.loadSceneNow(scene)) return nullptr;
    steps(1);
    sy::GameObject* b = e.find("Bike");
    return b ? b->getComponent<Motorcycle_Controller>() : nullptr;
  }
  static void steps(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(dt);
  }
  static void key(sy::InputEvent::Type type, const char* name) {
    sy::InputEvent ev;
    ev.type = type;
    ev.name = name;
    sy::Input::queue(ev);
  }
  static void touch(sy::InputEvent::Type type, int id, sy::Vec2 p = {}) {
    sy::InputEvent ev;
    ev.type = type;
    ev.id = id;
    ev.position = p;
    sy::Input::queue(ev);
  }
  // A marker that a scene load removes, to see whether the scene reloaded.
  static sy::Ref<sy::GameObject> marker() { return sy::Engine::get().createObject("reload marker"); }

  testsupport::ScratchCourse scratch_;
};

}  // namespace biketest
