#pragma once
// Shared by the classic bike tests: an engine reset onto a scratch asset
// folder whose scenes are tests/fixtures/classic/scenes (a flat yard with a
// "Finish" trigger, and stand-ins for "START", "LEVELS", "LEVEL1", "LEVEL2")
// and whose templates and styles are the game's own, so the real bike
// templates are tested. Physics and the GUI pass are installed and the
// class-wide flags start cleared.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Tween.h"
#include "vehicles/bikemove.h"
#include "vehicles/bikemove_3.h"
#include "vehicles/multipletouch.h"
#include "vehicles/newbike1.h"
#include "vehicles/tiltleft.h"
#include "vehicles/tiltrigth.h"

#include "support/ScratchCourse.h"

namespace classictest {

inline constexpr float kStep = 0.02f;  // one physics step per frame

inline void resetClassFields() {
  bikemove::accelarate = bikemove::brake = false;
  bikemove::levecompletecheck = 1;
  bikemove_3::accelarate = bikemove_3::brake = false;
  bikemove_3::levecompletecheck = 1;
  multipletouch::acc = multipletouch::left = multipletouch::right = false;
  newbike1::accelarate = false;
  tiltleft::leftrot = false;
  tiltrigth::rightrot = false;
}

class ClassicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.open("sy_classic_", "classic", kStep);
    resetClassFields();
  }
  void TearDown() override {
    scratch_.close();
    resetClassFields();
  }

  // Loads the yard and creates a bike template ("classic/GearBike" ...) at x.
  sy::GameObject* spawn(const std::string& tpl, float x = 0, bool turned = false) {
    sy::Engine& e = sy::Engine::get();
    if (!e.loadSceneNow("ClassicYard")) return nullptr;
    sy::Quat rot = turned ? sy::Quat::euler(0, 90, 0) : sy::Quat{};
    return e.instantiate("classic/" + tpl, {x, 0.6f, 0}, rot);
  }
  static void frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(dt);
  }
  static void queue(sy::InputEvent::Type type, int id = 0, sy::Vec2 p = {}, const char* name = "") {
    sy::InputEvent ev;
    ev.type = type;
    ev.id = id;
    ev.position = p;
    ev.name = name;
    sy::Input::queue(ev);
  }
  // Presses a GUI rectangle (top-left pixels) down and up over two frames.
  static void tapGui(const sy::Rect& r) {
    sy::Vec2 p{r.x + r.width / 2, static_cast<float>(sy::Screen::height()) - (r.y + r.height / 2)};
    queue(sy::InputEvent::Type::PointerDown, 0, p);
    frames(1);
    queue(sy::InputEvent::Type::PointerUp, 0, p);
    frames(1);
  }
  static sy::WheelCollider* wheel(sy::GameObject* bike, const char* name) {
    sy::Transform* t = bike->transform().find(name);
    return t ? t->gameObject().getComponent<sy::WheelCollider>() : nullptr;
  }

  testsupport::ScratchCourse scratch_;
};

}  // namespace classictest
