// The truck courses' pause panel as shipped in VelkLevel-1: its layout from
// the screen width, what each of its buttons does to a paused course, and
// the key list it lays over itself.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "camer_support.h"
#include "platform/Log.h"
#include "screens/pauseScreen.h"
#include "vehicles/JControlledCar.h"
#include "vehicles/multitouchdemo.h"

namespace fs = std::filesystem;
using camtest::CourseTest;
using sy::Engine;

using camtest::centreOf;
using camtest::image;

// A course scene holding the course's own pause panel (taken from the
// shipped VelkLevel-1) and a marker that shows whether the scene reloaded.
class PausePanel : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    JControlledCar::gamePause = false;
    root_ = fs::temp_directory_path() /
            ("sy_pause_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
    const fs::path assets = STUNTYARD_ASSET_DIR;
    std::ifstream in(assets / "scenes" / "VelkLevel-1.json");
    nlohmann::json course = nlohmann::json::parse(in, nullptr, true, true);
    nlohmann::json panel;
    for (const auto& o : course["objects"])
      if (o["name"] == "pauseScreen") panel = o;
    ASSERT_TRUE(panel.is_object()) << "VelkLevel-1 has no pause panel";
    nlohmann::json scene = {{"objects", {{{"name", "Marker"}}, panel}}};
    std::ofstream(root_ / "scenes" / "VelkLevel-1.json") << scene.dump(1);
    fs::create_directory_symlink(assets / "art", root_ / "art");
    Engine::get().setAssetRoot(root_.string());
  }
  void TearDown() override {
    CourseTest::TearDown();
    JControlledCar::gamePause = false;
    fs::remove_all(root_);
  }
  void pressKey(const char* name) {
    for (auto type : {sy::InputEvent::Type::KeyDown, sy::InputEvent::Type::KeyUp}) {
      sy::InputEvent e;
      e.type = type;
      e.name = name;
      sy::Input::queue(e);
      frames(1);
    }
  }
  void addMenu() {
    std::ofstream(root_ / "scenes" / "Menu.json") << R"({ "objects": [ { "name": "Menu stand-in" } ] })";
  }
  // Loads the course with the panel hidden, as the truck leaves it, then
  // presses pause as the truck's button does and runs the panel's first frame.
  void openPaused(int width = 1280, int height = 720) {
    sy::Screen::setSize(width, height);
    ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
    panel()->setActive(false);
    frames(1);
    pauseNow();
  }
  void pauseNow() {
    JControlledCar::gamePause = true;
    sy::Time::setTimeScale(0);
    panelEvenHidden()->setActive(true);
    frames(1);
  }
  static sy::GameObject* panel() { return Engine::get().find("pauseScreen"); }
  static sy::GameObject* panelEvenHidden() {
    sy::GameObject* found = nullptr;
    Engine::get().forEachObject([&](sy::GameObject& o) {
      if (o.name() == "pauseScreen") found = &o;
    });
    return found;
  }

  fs::path root_;
};

// --- layout ----------------------------------------------------------------

struct LayoutCase {
  int width, height;
  // Expected insets (x, y, width, height).
  sy::Rect reset, home, moreGames, close, title, backdrop;
};

class PauseLayout : public PausePanel, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PauseLayout, InsetsFollowTheScreenWidth) {
  const LayoutCase& c = GetParam();
  openPaused(c.width, c.height);
  const std::pair<const char*, sy::Rect> rows[] = {{"reset", c.reset},      {"home", c.home},
                                                   {"Tgame", c.moreGames},  {"closebutton", c.close},
                                                   {"pausetitle", c.title}, {"pause-1", c.backdrop}};
  for (const auto& [name, want] : rows) {
    sy::ScreenImage* img = image(name);
    ASSERT_NE(img, nullptr) << name;
    const sy::Rect& got = img->pixelInset;
    EXPECT_NEAR(got.x, want.x, 1e-3) << name;
    EXPECT_NEAR(got.y, want.y, 1e-3) << name;
    EXPECT_NEAR(got.width, want.width, 1e-3) << name;
    EXPECT_NEAR(got.height, want.height, 1e-3) << name;
  }
  pauseScreen* p = Engine::get().findComponent<pauseScreen>();
  EXPECT_EQ(p->levelName, "VelkLevel-1");
  EXPECT_EQ(p->resetBtn.get(), image("reset"));
  EXPECT_EQ(p->pausetitle1.get(), image("pause-1"));
}

// Authored sizes: reset and home 140 x 150, more games 228 x 88, close 64 x 64,
// title 350 x 96. Integer divisions drop the fraction (1366 / 12 is 113).
INSTANTIATE_TEST_SUITE_P(
    Widths, PauseLayout,
    ::testing::Values(
        LayoutCase{1280, 720, {441.37931f, 128, 140, 150}, {106, 128, 140, 150}, {213, 16, 228, 88},
                   {581.81818f, 371.01449f, 64, 64}, {160, 284.44444f, 350, 96},
                   {-9.8461538f, -42.666667f, 673.68421f, 512}},
        // The height plays no part.
        LayoutCase{1280, 1024, {441.37931f, 128, 140, 150}, {106, 128, 140, 150}, {213, 16, 228, 88},
                   {581.81818f, 371.01449f, 64, 64}, {160, 284.44444f, 350, 96},
                   {-9.8461538f, -42.666667f, 673.68421f, 512}},
        LayoutCase{1366, 768, {471.03448f, 136, 149.40625f, 160.07813f}, {113, 136, 149.40625f, 160.07813f},
                   {227, 17, 243.31875f, 93.9125f}, {620.90909f, 395.94203f, 68.3f, 68.3f},
                   {170, 303.55556f, 373.51563f, 102.45f}, {-10.507692f, -45.533333f, 718.94737f, 546.4f}},
        LayoutCase{1920, 1080, {662.06897f, 192, 210, 225}, {160, 192, 210, 225}, {320, 24, 342, 132},
                   {872.72727f, 556.52174f, 96, 96}, {240, 426.66667f, 525, 144},
                   {-14.769231f, -64, 1010.5263f, 768}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) {
      return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
    });

TEST_F(PausePanel, LaidOutOnceWhenFirstShown) {
  openPaused();
  // Closing and pausing again does not size the images a second time.
  tap(centreOf("closebutton"));
  pauseNow();
  EXPECT_NEAR(image("reset")->pixelInset.width, 140, 1e-3);
  EXPECT_NEAR(image("closebutton")->pixelInset.width, 64, 1e-3);
}

// --- buttons -----------------------------------------------------------------

TEST_F(PausePanel, RetryRestartsTheCourseRunning) {
  openPaused();
  camer::savePoint1 = true;
  Engine::get().find("Marker")->setName("Marker moved");
  sy::log::Capture cap;
  tap(centreOf("reset"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "Retry"));
  EXPECT_EQ(Engine::get().sceneName(), "VelkLevel-1");
  EXPECT_NE(Engine::get().find("Marker"), nullptr) << "the course was not reloaded";
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_FALSE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  const float t = sy::Time::time();
  frames(3);
  EXPECT_GT(sy::Time::time(), t) << "the reloaded course is frozen";
}

TEST_F(PausePanel, CloseHidesThePanelAndResumes) {
  openPaused();
  camer::savePoint1 = true;
  tap(centreOf("closebutton"));
  EXPECT_EQ(panel(), nullptr);
  sy::GameObject* hidden = panelEvenHidden();
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
  EXPECT_TRUE(camer::savePoint1) << "closing is no restart";
  EXPECT_NE(Engine::get().find("Marker"), nullptr);
}

TEST_F(PausePanel, MoreGamesChangesNothing) {
  openPaused();
  addMenu();
  camer::savePoint1 = true;
  Engine::get().find("Marker")->setName("Marker moved");
  sy::log::Capture cap;
  tap(centreOf("Tgame"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "more games"));
  EXPECT_FALSE(cap.contains(sy::log::Level::Debug, "Retry"));
  EXPECT_EQ(Engine::get().sceneName(), "VelkLevel-1");
  EXPECT_NE(Engine::get().find("Marker moved"), nullptr);
  EXPECT_NE(panel(), nullptr);
  EXPECT_TRUE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 0.0f);
  EXPECT_TRUE(camer::savePoint1);
}

TEST_F(PausePanel, HomeGoesToTheMenu) {
  addMenu();
  openPaused();
  tap(centreOf("home"));
  EXPECT_EQ(Engine::get().sceneName(), "Menu");
  EXPECT_FALSE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
}

TEST_F(PausePanel, HomeWithoutAMenuLeavesTheCourseRunning) {
  openPaused();
  sy::log::Capture cap;
  tap(centreOf("home"));
  EXPECT_EQ(Engine::get().sceneName(), "VelkLevel-1");
  EXPECT_TRUE(cap.containsSubstring("Menu"));
  EXPECT_FALSE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
}

TEST_F(PausePanel, MissesAndTheHiddenPanelDoNothing) {
  openPaused();
  // Inside the backdrop but on no button.
  const sy::Rect b = image("pause-1")->screenRect();
  tap({b.x + 20, b.y + 20});
  EXPECT_TRUE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 0.0f);
  // The right edge of the close button is outside it.
  const sy::Rect c = image("closebutton")->screenRect();
  tap({c.x + c.width, c.y + c.height / 2});
  EXPECT_NE(panel(), nullptr);
  // Once hidden, a press where the retry button was is not the panel's.
  const sy::Vec2 retryAt = centreOf("reset");
  tap(centreOf("closebutton"));
  sy::log::Capture cap;
  tap(retryAt);
  EXPECT_FALSE(cap.contains(sy::log::Level::Debug, "Retry"));
}

TEST_F(PausePanel, PressInOverlappingButtonsTriggersEachInOrder) {
  addMenu();
  openPaused();
  // All four buttons over the same spot.
  const sy::Rect spot = image("reset")->pixelInset;
  for (const char* name : {"closebutton", "Tgame", "home"}) image(name)->pixelInset = spot;
  camer::savePoint1 = true;
  sy::log::Capture cap;
  pointer(sy::InputEvent::Type::PointerDown, centreOf("reset"));
  frames(1);
  // Retry and more games logged, close hid the panel, and home's load,
  // requested after retry's, is the one that happened.
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "Retry"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "more games"));
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_EQ(Engine::get().sceneName(), "Menu");
  EXPECT_FALSE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
}

TEST_F(PausePanel, ButtonsCanBeCalledByName) {
  openPaused();
  const sy::TypeInfo* t = sy::TypeRegistry::find("pauseScreen");
  ASSERT_NE(t, nullptr);
  for (const char* op : {"MovementControl", "Retry", "Close", "MoreGames", "Home"})
    EXPECT_NE(t->findOperation(op), nullptr) << op;
  ASSERT_TRUE(panel()->sendMessage("Close"));
  EXPECT_EQ(panel(), nullptr);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
}

// --- the key list -------------------------------------------------------------

TEST_F(PausePanel, TheKeyListLiesOverThePanelUntilAPress) {
  multitouchdemo::resetBindings();
  openPaused();
  pauseScreen* p = panel()->getComponent<pauseScreen>();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->keysShown());
  for (const char* key : {"f1", "gamepad back"}) {
    SCOPED_TRACE(key);
    pressKey(key);
    EXPECT_TRUE(p->keysShown());
    pressKey(key);
    EXPECT_FALSE(p->keysShown());
  }
  // A press on a button under the list only takes the list away.
  pressKey("f1");
  sy::log::Capture cap;
  tap(centreOf("reset"));
  EXPECT_FALSE(p->keysShown());
  EXPECT_FALSE(cap.contains(sy::log::Level::Debug, "Retry"));
  EXPECT_TRUE(JControlledCar::gamePause);
  // Closed with the list up, the panel opens again without it.
  pressKey("f1");
  tap(centreOf("closebutton"));
  pauseNow();
  EXPECT_FALSE(p->keysShown());
}

TEST_F(PausePanel, TheKeysButtonOpensTheListAndATapOnItsPlaceClosesIt) {
  openPaused();
  pauseScreen* p = panel()->getComponent<pauseScreen>();
  ASSERT_NE(p, nullptr);
  // The button sits in the backdrop's top-left corner (150 x 46 at 1280 x 720).
  const sy::Rect b = image("pause-1")->screenRect();
  const sy::Vec2 keys{b.x + 24 + 75, b.y + b.height - 22 - 23};
  tap(keys);
  frames(1);
  EXPECT_TRUE(p->keysShown());
  // The same place again: the list goes and the button under it does not bring it back.
  tap(keys);
  frames(2);
  EXPECT_FALSE(p->keysShown());
  EXPECT_TRUE(JControlledCar::gamePause);
}

TEST_F(PausePanel, TheKeyListShowsTheKeysInUse) {
  multitouchdemo::resetBindings();
  ASSERT_TRUE(multitouchdemo::rebind(multitouchdemo::Action::Drive, "k"));
  const std::vector<std::string> lines = pauseScreen::keysLines();
  multitouchdemo::resetBindings();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Drive: Up / K");
  EXPECT_EQ(lines[4], "Pause: Escape / P");
  EXPECT_NE(lines[6].find("Start pauses"), std::string::npos) << lines[6];
  EXPECT_NE(lines.back().find("F1"), std::string::npos) << lines.back();
}
