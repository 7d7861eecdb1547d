// The pause overlay on its fixture course: Escape as a toggle from any time
// scale, the five button names and nothing for any other.

#include <gtest/gtest.h>

#include "menus_support.h"
#include "platform/Log.h"
#include "screens/pausemenu.h"

using sy::Engine;

namespace {
// Runs each test on a small course from the fixture folder and judges the overlay by what can be
// seen from outside: which buttons are active, the time scale, the advertisement requests and the
// current scene.
class PauseOverlay : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Must follow the base SetUp, which points the asset root at its scratch folder; scenes opened
    // from here on, Menu included, come from the fixture folder.
    Engine::get().setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/app/pausemenu");
    open("PauseCourse");
  }
  static pausemenu* overlay() { return Engine::get().findComponent<pausemenu>(); }
  // find() passes over inactive objects, so a null result means the panel is hidden, not
  // destroyed.
  static bool panel() { return Engine::get().find("Resume") != nullptr; }
  static bool button() { return Engine::get().find("PauseBtn") != nullptr; }
  // Press and release each get their own frame, so a second call counts as a new press.
  static void escape() {
    sy::InputEvent e;
    e.type = sy::InputEvent::Type::KeyDown;
    e.name = "escape";
    sy::Input::queue(e);
    frames(1);
    e.type = sy::InputEvent::Type::KeyUp;
    sy::Input::queue(e);
    frames(1);
  }
};
}  // namespace

TEST_F(PauseOverlay, StartsPlayingWithThePanelHidden) {
  EXPECT_FALSE(panel());
  EXPECT_TRUE(button());
  EXPECT_EQ(sy::Time::timeScale(), 1);
}

TEST_F(PauseOverlay, EscapeTwiceReturnsToTheStateBefore) {
  escape();
  EXPECT_EQ(sy::Time::timeScale(), 0);
  EXPECT_TRUE(panel());
  EXPECT_FALSE(button());
  EXPECT_TRUE(sy::Ads::requests().empty()) << "the key shows no advertisement";
  escape();
  EXPECT_EQ(sy::Time::timeScale(), 1);
  EXPECT_FALSE(panel());
  EXPECT_TRUE(button());
}

TEST_F(PauseOverlay, EscapeResumesWhenSomethingElseFroze) {
  // Time is frozen while the panel is still hidden, so this shows that the toggle goes by the time
  // scale and not by the panel.
  sy::Time::setTimeScale(0);
  escape();
  EXPECT_EQ(sy::Time::timeScale(), 1);
  EXPECT_FALSE(panel());
}

TEST_F(PauseOverlay, ButtonsByName) {
  press("PauseBtn");
  EXPECT_EQ(sy::Time::timeScale(), 0);
  EXPECT_TRUE(panel());
  EXPECT_EQ(sy::Ads::requests(), std::vector<std::string>{"pause"});
  sy::log::Capture cap;
  press("More");
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "More..."));
  EXPECT_EQ(sy::Ads::requests().back(), "more games");
  EXPECT_EQ(sy::Time::timeScale(), 0) << "more games changes nothing else";
  press("Resume");
  EXPECT_EQ(sy::Time::timeScale(), 1);
  EXPECT_FALSE(panel());
}

TEST_F(PauseOverlay, AnyOtherNameChangesNothing) {
  // "RESUME" differs from the real "Resume" only in case, so names have to match exactly.
  for (const char* name : {"pause", "RESUME", "", "Quit"}) {
    SCOPED_TRACE(name);
    overlay()->OnButtonClick(name);
    frames(1);
    EXPECT_EQ(sy::Time::timeScale(), 1);
    EXPECT_FALSE(panel());
    EXPECT_TRUE(button());
    EXPECT_EQ(scene(), "PauseCourse");
  }
  EXPECT_TRUE(sy::Ads::requests().empty());
}

TEST_F(PauseOverlay, RetryReloadsRunningAndStoresHealth) {
  press("PauseBtn");
  sy::log::Capture cap;
  press("Retry");
  EXPECT_EQ(scene(), "PauseCourse");
  EXPECT_EQ(sy::Time::timeScale(), 1);
  EXPECT_EQ(sy::Settings::getInt("health"), 3);
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "play btn Clicked"));
  EXPECT_FALSE(panel());
  // The new copy of the course runs: the crate falls again from the top.
  const float y0 = Engine::get().find("Crate")->transform().position().y;
  // About half a second at 60 frames a second; with the time scale left at 0 the crate would hang
  // at y0.
  frames(30);
  EXPECT_LT(Engine::get().find("Crate")->transform().position().y, y0);
}

TEST_F(PauseOverlay, HomeLeavesForTheMenuRunning) {
  press("PauseBtn");
  // Pressed at time scale 0, so the 1 below shows that leaving also ends the freeze.
  press("Home");
  EXPECT_EQ(scene(), "Menu");
  EXPECT_EQ(sy::Time::timeScale(), 1);
}
