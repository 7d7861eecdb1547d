#pragma once
// Shared by the side-view kit, tool and panel tests: a blank engine on the
// game's own templates (so the real V2DObjects are what is tested), physics
// and the GUI pass installed, one physics step per frame, a flat floor and
// the class-wide fields at their start values.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "vehicles/Suspension2D.h"
#include "vehicles/Vehicle2D.h"
#include "vehicles/Vehicle2DConctructor.h"
#include "vehicles/Vehicle2DParts.h"
#include "vehicles/VehicleChoose.h"
#include "vehicles/Wheel2D.h"

namespace v2dtest {

inline constexpr float kStep = 0.02f;

class V2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::temp_directory_path() /
            ("sy_v2d_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    fs::create_directory_symlink(fs::path(STUNTYARD_SOURCE_DIR) / "assets" / "templates", root_ / "templates");
    fs::create_directory_symlink(fs::path(STUNTYARD_SOURCE_DIR) / "assets" / "styles", root_ / "styles");
    sy::log::setConsole(false);
    sy::Engine& e = sy::Engine::get();
    e.reset();
    e.setAssetRoot(root_.string());
    e.setFixedDeltaTime(kStep);
    sy::Time::setTimeScale(1);
    sy::Input::reset();
    sy::Screen::setSize(1280, 720);
    sy::Physics::install();
    sy::Gui::reloadStyles();
    sy::Gui::install(false);
    Vehicle2D::reset = false;
    VehicleChoose::v2D = "ShowBigFoot";
  }
  void TearDown() override {
    sy::Engine::get().reset();
    sy::Input::reset();
    std::filesystem::remove_all(root_);
  }

  static void steps(int n) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(kStep);
  }
  // A static floor with its top at y = 0.
  static sy::GameObject* floor() {
    sy::GameObject* g = sy::Engine::get().createObject("Floor");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<sy::BoxCollider>()->size = {200, 1, 6};
    return g;
  }
  // One of the showcase vehicles from its template, at `pos`.
  static Vehicle2D* showcase(const std::string& name, sy::Vec3 pos) {
    sy::GameObject* o = sy::Engine::get().instantiate("V2DObjects/" + name, pos, sy::Quat());
    return o ? o->getComponent<Vehicle2D>() : nullptr;
  }
  static void pointer(sy::InputEvent::Type type, sy::Vec2 guiPoint) {
    sy::InputEvent ev;
    ev.type = type;
    ev.id = 0;
    ev.position = {guiPoint.x, static_cast<float>(sy::Screen::height()) - guiPoint.y};
    sy::Input::queue(ev);
  }
  // Presses a GUI rectangle (top-left pixels) down and up over two frames.
  static void tapGui(const sy::Rect& r) {
    sy::Vec2 c = r.center();
    pointer(sy::InputEvent::Type::PointerDown, c);
    steps(1);
    pointer(sy::InputEvent::Type::PointerUp, c);
    steps(1);
  }

  std::filesystem::path root_;
};

}  // namespace v2dtest
