#pragma once
// Shared by the level camera, save point and level-complete tests: an engine
// reset onto tests/fixtures/screens, class-wide state back at its defaults,
// and small input helpers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cameras/camer.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/ScreenImage.h"
#include "platform/Settings.h"
#include "platform/Tween.h"
#include "screens/Levels.h"
#include "screens/Loading.h"
#include "screens/Onbtnclick.h"
#include "screens/VehSelection.h"
#include "vehicles/BodyTriggerCs.h"
#include "vehicles/Motorcycle_Controller.h"

namespace camtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// The screen image of the active scene object of that name, or null.
inline sy::ScreenImage* image(const std::string& name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  return o ? o->getComponent<sy::ScreenImage>() : nullptr;
}

// Centre of an image's rectangle as it is now, pixels from the bottom-left.
inline sy::Vec2 centreOf(const std::string& name) { return image(name)->screenRect().center(); }

// Every class-wide field as it is at app start (defaults captured when each
// was registered), so no test leaves state for the next.
inline void resetClassFields() { sy::ClassFields::resetAll(); }

class CourseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine& e = sy::Engine::get();
    e.reset();
    e.setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/screens");
    sy::Input::reset();
    sy::Screen::setSize(1280, 720);
    sy::Tween::clear();
    sy::Tween::install();
    sy::Gui::install(false);
    resetClassFields();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("sy_course_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dataDir_);
    sy::Settings::open(dataDir_.string());
  }
  void TearDown() override {
    sy::Settings::close();
    std::filesystem::remove_all(dataDir_);
    sy::Engine::get().reset();
    sy::Time::setTimeScale(1);
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(kFrame);
  }
  static void pointer(sy::InputEvent::Type type, sy::Vec2 p) {
    sy::InputEvent ev;
    ev.type = type;
    ev.id = 0;
    ev.position = p;
    sy::Input::queue(ev);
  }
  // Down on one frame, up on the next, at a point from the bottom-left.
  static void tap(sy::Vec2 p) {
    pointer(sy::InputEvent::Type::PointerDown, p);
    frames(1);
    pointer(sy::InputEvent::Type::PointerUp, p);
    frames(1);
  }
  // An immediate-mode rectangle's centre, turned into bottom-left pixels.
  static sy::Vec2 guiCentre(const sy::Rect& r) {
    return {r.x + r.width / 2, static_cast<float>(sy::Screen::height()) - (r.y + r.height / 2)};
  }
  static camer* levelCamera() { return sy::Engine::get().findComponent<camer>(); }

  std::filesystem::path dataDir_;
};

}  // namespace camtest
