// Where the level-complete screen's "next" goes: through the truck garage to
// the next course of either family, back to the family's list after its last
// course, and with progress raised once however often it is pressed.

#include <gtest/gtest.h>

#include "menus_support.h"
#include "screens/Levels.h"
#include "screens/Loading.h"
#include "screens/gamewin.h"
#include "vehicles/Motorcycle_Controller.h"

using sy::Engine;
using sy::Settings;

namespace {
// Fixture for the next button. The level-complete and loading scenes are the shipped ones, while
// the garage, both lists and the menu are stubs, so a test can check where a press leads without
// running those screens.
class Next : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    ship({"levelcom", "LoadingScene"});
    stubs({"vehicleselection", "TruckLevels", "SelectLevel", "Menu"});
  }
  static gamewin* screen() { return Engine::get().findComponent<gamewin>(); }
};

// Presses the screen's buttons from inside one frame, as quick taps land.
class Presser : public sy::Component {
  SY_COMPONENT(Presser)
 public:
  // Static, so a test can fill it before the component is added; the next update sends the names
  // in order and empties it.
  static inline std::vector<std::string> ops;
  void update() override {
    // One lookup serves the whole list, so later presses still reach the same screen after an
    // earlier one has asked for a load.
    if (gamewin* g = Engine::get().findComponent<gamewin>())
      for (const auto& op : ops) g->gameObject().sendMessage(op);
    ops.clear();
  }
};
}  // namespace

SY_REGISTER(Presser) {}

TEST_F(Next, GoesThroughTheGarageToTheNextCourseOfTheFamily) {
  struct Case {
    const char* course;
    int number;
    const char* next;
  } cases[] = {{"VelkLevel-1", 1, "VelkLevel-2"}, {"VelkLevel-9", 9, "VelkLevel-10"}, {"Level4", 4, "Level5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    camer::LevelName = c.course;
    Motorcycle_Controller::CurrentLevel = c.number;
    // Progress starts at 1 in each row, so course 9 shows that it jumps straight to 10 rather than
    // rising by one step.
    Settings::setInt("LevelsUnlocked", 1);
    open("levelcom");
    screen()->Next();
    frames(1);
    EXPECT_EQ(scene(), "vehicleselection");
    EXPECT_EQ(Levels::levelname, c.next);
    EXPECT_EQ(Settings::getInt("LevelsUnlocked"), c.number + 1);
  }
}

TEST_F(Next, AfterTheLastCourseOfAFamilyGoesBackToItsList) {
  struct Case {
    const char* course;
    const char* list;
  } cases[] = {{"VelkLevel-10", "TruckLevels"}, {"Level10", "SelectLevel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course);
    camer::LevelName = c.course;
    Motorcycle_Controller::CurrentLevel = 10;
    Settings::setInt("LevelsUnlocked", 10);
    // A marker value: if Next wrote a course name here, the last check would see it.
    Levels::levelname = "unchanged";
    open("levelcom");
    screen()->Next();
    // More frames than the way to the garage takes, since the list is reached through the loading
    // scene, which must itself run before it moves on.
    frames(3);
    EXPECT_EQ(scene(), c.list);
    EXPECT_EQ(Loading::levelName, c.list);
    EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 11) << "progress stored as always";
    EXPECT_EQ(Levels::levelname, "unchanged") << "no course past the last is asked for";
  }
}

TEST_F(Next, PressedTwiceBeforeTheLoadRaisesProgressOnce) {
  camer::LevelName = "VelkLevel-2";
  Motorcycle_Controller::CurrentLevel = 2;
  Settings::setInt("LevelsUnlocked", 2);
  open("levelcom");
  // Both presses land in the same update, before the scene changes. Counting the second would give
  // course 4 and VelkLevel-4 instead of 3.
  Presser::ops = {"Next", "Next"};
  Engine::get().createObject("fingers")->addComponent<Presser>();
  frames(1);
  EXPECT_EQ(scene(), "vehicleselection");
  EXPECT_EQ(Motorcycle_Controller::CurrentLevel, 3);
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 3);
  EXPECT_EQ(Levels::levelname, "VelkLevel-3");
}

TEST_F(Next, NextThenHomeInOneFrameLoadsTheMenuAndRaisesOnce) {
  camer::LevelName = "VelkLevel-2";
  Motorcycle_Controller::CurrentLevel = 2;
  Settings::setInt("LevelsUnlocked", 2);
  open("levelcom");
  // Home comes between the two presses to show that the second Next neither replaces the menu load
  // nor lifts progress to 4.
  Presser::ops = {"Next", "Home", "Next"};
  Engine::get().createObject("fingers")->addComponent<Presser>();
  frames(1);
  EXPECT_EQ(scene(), "Menu") << "the last load asked for wins; the ignored second next asks for none";
  EXPECT_EQ(Settings::getInt("LevelsUnlocked"), 3);
  EXPECT_EQ(Motorcycle_Controller::CurrentLevel, 3);
}
