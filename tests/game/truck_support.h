#pragma once
// Shared by the truck, car base and driver-fall tests: an engine reset onto
// a scratch asset folder whose scenes are tests/fixtures/truck/scenes and
// whose templates and packs are the game's own (so the real truck templates
// are tested), with physics, tweens and the GUI pass installed and the
// class-wide fields at their start values.

#include <gtest/gtest.h>
#include <unistd.h>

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
#include "vehicles/JControlledCar.h"
#include "vehicles/Motorcycle_Controller.h"
#include "vehicles/multitouchdemo.h"

namespace trucktest {

inline constexpr float kStep = 0.02f;  // one physics step per frame

inline void resetClassFields() {
  // Registered fields from the defaults captured at registration; the car
  // base's flag is engine state, not a registered field.
  sy::ClassFields::resetAll();
  sy::CarBase::grounded = false;
}

class TruckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.open("sy_truck_", "truck", kStep);
    resetClassFields();
  }
  void TearDown() override {
    scratch_.close();
  }

  // Loads a fixture scene and creates a truck template at `pos`.
  JControlledCar* spawn(const std::string& scene = "TruckYard", const std::string& tpl = "monsterbike",
                        sy::Vec3 pos = {0, 1.2f, 0}, sy::Quat rot = {}) {
    sy::Engine& e = sy::Engine::get();
    if (!e.loadSceneNow(scene)) return nullptr;
    sy::GameObject* o = e.instantiate(tpl, pos, rot);
    return o ? o->getComponent<JControlledCar>() : nullptr;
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
  static void pointer(sy::InputEvent::Type type, sy::Vec2 p) {
    sy::InputEvent ev;
    ev.type = type;
    ev.id = 0;
    ev.position = p;
    sy::Input::queue(ev);
  }
  // Presses a GUI rectangle (top-left pixels) down and up over two frames.
  static void tapGui(const sy::Rect& r) {
    sy::Vec2 p{r.x + r.width / 2, static_cast<float>(sy::Screen::height()) - (r.y + r.height / 2)};
    pointer(sy::InputEvent::Type::PointerDown, p);
    steps(1);
    pointer(sy::InputEvent::Type::PointerUp, p);
    steps(1);
  }
  // A marker that a scene load removes, to see whether the course reloaded.
  static sy::Ref<sy::GameObject> marker() { return sy::Engine::get().createObject("reload marker"); }

  testsupport::ScratchCourse scratch_;
};

}  // namespace trucktest
