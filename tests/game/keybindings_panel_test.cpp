// The truck's keys on the settings screen: press an action's key button,
// then the new key; Escape keeps the old one; a taken key is refused; the
// default button brings W, S, A, D, P back. Kept in the stored settings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/Settings.h"
#include "screens/KeyBindingsPanel.h"

namespace fs = std::filesystem;
using Action = multitouchdemo::Action;

namespace {

class KeyBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_keys_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    ASSERT_TRUE(sy::Settings::open(dir_.string()));
    sy::Engine::get().reset();
    sy::Input::reset();
    sy::Screen::setSize(1280, 720);
    sy::Gui::install(false);
    multitouchdemo::resetBindings();
    panel = sy::Engine::get().createObject("KeyBindings")->addComponent<KeyBindingsPanel>();
    frame();
  }
  void TearDown() override {
    multitouchdemo::resetBindings();
    sy::Engine::get().reset();
    sy::Input::reset();
    sy::Settings::close();
    fs::remove_all(dir_);
  }
  static void frame() { sy::Engine::get().runFrame(1.0f / 60.0f); }
  static void event(sy::InputEvent::Type t, const std::string& name = "", sy::Vec2 p = {}) {
    sy::InputEvent e;
    e.type = t;
    e.name = name;
    e.id = 0;
    e.position = p;
    sy::Input::queue(e);
  }
  static void pressButton(int row) {
    sy::Rect r = KeyBindingsPanel::rowButton(row, 1280, 720);
    sy::Vec2 p{r.x + r.width / 2, 720 - (r.y + r.height / 2)};
    event(sy::InputEvent::Type::PointerDown, "", p);
    frame();
    event(sy::InputEvent::Type::PointerUp, "", p);
    frame();
  }
  static void key(const std::string& k) {
    event(sy::InputEvent::Type::KeyDown, k);
    frame();
    event(sy::InputEvent::Type::KeyUp, k);
    frame();
  }
  static std::string keyOf(Action a) {
    for (const auto& b : multitouchdemo::bindings())
      if (b.action == a) return b.key;
    return "";
  }
  KeyBindingsPanel* panel = nullptr;
  fs::path dir_;
};

}  // namespace

TEST_F(KeyBindings, PressTheButtonThenTheNewKey) {
  pressButton(0);  // drive
  ASSERT_TRUE(panel->waiting());
  EXPECT_EQ(panel->waitingFor(), Action::Drive);
  key("j");
  EXPECT_FALSE(panel->waiting());
  EXPECT_EQ(keyOf(Action::Drive), "j");
  EXPECT_EQ(sy::Settings::getString("sy.key.drive"), "j");
  // Escape keeps the old key.
  pressButton(2);  // tilt back
  key("escape");
  EXPECT_EQ(keyOf(Action::TiltBack), "a");
  // A key another action has is refused, and the player is told.
  pressButton(1);  // brake
  key("j");
  EXPECT_EQ(keyOf(Action::Brake), "s");
  EXPECT_NE(panel->message().find("taken"), std::string::npos);
  // Kept across runs: read back from the store.
  multitouchdemo::reloadBindings();
  EXPECT_EQ(keyOf(Action::Drive), "j");
  pressButton(5);  // default keys
  EXPECT_EQ(keyOf(Action::Drive), "w");
  EXPECT_EQ(sy::Settings::getString("sy.key.drive"), "w");
}

TEST_F(KeyBindings, ADamagedStoredKeyFallsBackToTheDefault) {
  sy::Settings::setString("sy.key.tiltForward", "UP!");
  sy::Settings::setString("sy.key.brake", "up");  // an arrow is never a second key
  multitouchdemo::reloadBindings();
  EXPECT_EQ(keyOf(Action::TiltForward), "d");
  EXPECT_EQ(keyOf(Action::Brake), "s");
}
