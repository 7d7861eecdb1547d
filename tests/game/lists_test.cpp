// The three course lists as shipped: locks by the stored count, which picks
// act, where they lead, and the page strips.

#include <gtest/gtest.h>

#include "menus_support.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "screens/Levelbtns.h"
#include "screens/Levels.h"
#include "screens/Loading.h"
#include "screens/selectedLevelData.h"

using menutest::MenuTest;
using sy::Engine;
using sy::Settings;

namespace {
// A lock counts as shown for as long as the engine can find it by name, so opening a course must
// take its lock out of that lookup.
bool shown(const std::string& name) { return Engine::get().find(name) != nullptr; }
}  // namespace

// "LevelsUnlocked" absent, 1, 4 and 10 against the career list's locks and
// the truck tour's lock objects.
class Locks : public MenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(Locks, CareerAndTruckTourShowTheLocksOfClosedCoursesOnly) {
  const int unlocked = GetParam();
  // A parameter of -1 means that nothing is stored, which tests a first start with the key absent.
  if (unlocked >= 0) Settings::setInt("LevelsUnlocked", unlocked);
  // Course 1 is open whatever the count says, so an absent count behaves like 1. With 4 stored,
  // locks 2 to 4 must be gone and 5 to 10 must stay.
  const int openTo = std::max(1, unlocked);
  ship({"SelectLevel", "TruckLevels"});
  for (const char* list : {"SelectLevel", "TruckLevels"}) {
    SCOPED_TRACE(list);
    open(list);
    // The two scenes spell their lock names with a different first letter.
    const std::string prefix = std::string(list) == "SelectLevel" ? "Lock" : "lock";
    for (int n = 2; n <= 10; ++n) EXPECT_EQ(shown(prefix + std::to_string(n)), n > openTo) << n;
  }
}
// gtest allows no minus sign in a test name, so the -1 case gets a word instead.
INSTANTIATE_TEST_SUITE_P(Stored, Locks, ::testing::Values(-1, 1, 4, 10), [](const auto& i) {
  return i.param < 0 ? std::string("absent") : std::to_string(i.param);
});

TEST_F(MenuTest, CareerListPicksOpenCoursesOnly) {
  ship({"SelectLevel"});
  stub("vehicleselection");
  Settings::setInt("LevelsUnlocked", 4);
  open("SelectLevel");
  // The message goes straight to the list and skips the touch handling, so the refusal comes from
  // the list's own check of the count.
  Engine::get().find("LevelList")->sendMessage("Level5");
  frames(1);
  EXPECT_EQ(scene(), "SelectLevel");
  // A refused pick must leave no trace in the settings either, not just stay on the screen.
  EXPECT_FALSE(Settings::hasKey("Currentlevel"));
  Engine::get().find("LevelList")->sendMessage("Level4");
  frames(1);
  EXPECT_EQ(scene(), "vehicleselection");
  EXPECT_EQ(Levels::levelname, "Level4");
  EXPECT_EQ(Settings::getInt("Currentlevel"), 4);
}

TEST_F(MenuTest, CareerTileTapGoesToTheGarage) {
  ship({"SelectLevel"});
  stub("vehicleselection");
  Settings::setInt("LevelsUnlocked", 10);
  open("SelectLevel");
  frames(40);  // the home and more-games buttons rise in
  press("Level2");
  EXPECT_EQ(scene(), "vehicleselection");
  EXPECT_EQ(Levels::levelname, "Level2");
}

TEST_F(MenuTest, ADamagedCountNeverOpensPastTheLastCourse) {
  ship({"SelectLevel", "TruckLevels"});
  stubs({"vehicleselection", "LoadingScene", "VelkLevel-10"});
  // One value has the wrong type and the other is below zero. Both must leave every lock in place
  // and refuse even course 2.
  for (const char* text : {"lots", "-3"}) {
    SCOPED_TRACE(text);
    if (std::string(text) == "-3")
      Settings::setInt("LevelsUnlocked", -3);
    else
      Settings::setString("LevelsUnlocked", text);
    open("SelectLevel");
    for (int n = 2; n <= 10; ++n) EXPECT_TRUE(shown("Lock" + std::to_string(n)));
    Engine::get().find("LevelList")->sendMessage("Level2");
    frames(1);
    EXPECT_EQ(scene(), "SelectLevel");
  }
  // Far above the ten courses: all the locks open, and the list has to cope with a count that
  // matches no course.
  Settings::setInt("LevelsUnlocked", 1 << 30);
  open("TruckLevels");
  for (int n = 2; n <= 10; ++n) EXPECT_FALSE(shown("lock" + std::to_string(n)));
}

// A page is 2000 wide. The first accepted press leads to -2000; of the four that follow, two reach
// -4000 and -6000 and the rest find no further page. Forty frames let each slide finish.
TEST_F(MenuTest, CareerPagesMoveOneStopPerPressAndStopAtTheEnds) {
  ship({"SelectLevel"});
  open("SelectLevel");
  Levels* list = Engine::get().findComponent<Levels>();
  sy::Transform& holder = Engine::get().find("Levels")->transform();
  list->Prev();
  frames(40);
  EXPECT_EQ(holder.localPosition().x, 0.0f) << "no page before the first";
  list->Next();
  frames(5);
  list->Next();  // lands during the slide: ignored
  frames(40);
  EXPECT_EQ(holder.localPosition().x, -2000.0f);
  for (int i = 0; i < 4; ++i) {
    list->Next();
    frames(40);
  }
  EXPECT_EQ(holder.localPosition().x, -6000.0f);
  list->Prev();
  frames(40);
  EXPECT_EQ(holder.localPosition().x, -4000.0f);
}

TEST_F(MenuTest, CareerListSlidesTheTenthCourseIntoView) {
  ship({"SelectLevel"});
  stub("vehicleselection");
  Settings::setInt("LevelsUnlocked", 10);
  open("SelectLevel");
  EXPECT_GT(camtest::centreOf("Level10").x, 1280.0f) << "the last page starts off screen";
  // Three presses from the first page reach the last stop at -6000. Each waits for its slide to
  // end, since a press during a slide is ignored.
  for (int i = 0; i < 3; ++i) {
    press("NextPage");
    frames(40);
  }
  const sy::Vec2 c = camtest::centreOf("Level10");
  EXPECT_GT(c.x, 0.0f);
  EXPECT_LT(c.x, 1280.0f);
  press("Level10");
  EXPECT_EQ(Levels::levelname, "Level10");
}

TEST_F(MenuTest, TwentyCourseListOpensOnlyCourseOne) {
  ship({"LevelList", "Loading"});
  stubs({"MainLevel", "Menu"});
  open("LevelList");
  for (int n = 2; n <= 20; ++n) EXPECT_TRUE(shown("LLock" + std::to_string(n))) << n;
  Engine::get().find("CourseButtons")->sendMessage("Level2");
  frames(1);
  EXPECT_EQ(scene(), "LevelList");
  press("Course1");
  // The loading scene is the shipped one here, so one frame gets into it and another lets it pass
  // on to the course.
  frames(2);
  EXPECT_EQ(Settings::getInt("CurrentLevel"), 1);
  EXPECT_FALSE(Settings::hasKey("Currentlevel")) << "the two keys differ by case and stay apart";
  EXPECT_EQ(Loading::levelName, "MainLevel");
  EXPECT_EQ(scene(), "MainLevel");
}

// The first argument is the course and the second the stored count. Course 1 is open even at 0,
// and 21 stays closed at 100 because the list ends at 20.
TEST(Levelbtns, OpensByItsOwnCount) {
  EXPECT_TRUE(Levelbtns::open(1, 0));
  EXPECT_FALSE(Levelbtns::open(2, 0));
  EXPECT_TRUE(Levelbtns::open(2, 2));
  EXPECT_FALSE(Levelbtns::open(21, 100));
}

TEST_F(MenuTest, TwentyCoursePagesUseTheirOwnStops) {
  ship({"LevelList"});
  open("LevelList");
  sy::log::Capture cap;
  Levelbtns* list = Engine::get().findComponent<Levelbtns>();
  sy::Transform& holder = Engine::get().find("Levels")->transform();
  list->LeftArrow();
  frames(40);
  EXPECT_EQ(holder.localPosition().x, 0.0f);
  // More presses than there are pages: the strip must come to rest at its last stop, -5700, which
  // differs from the career list's -6000.
  for (int i = 0; i < 5; ++i) {
    list->RightArrow();
    frames(40);
  }
  EXPECT_EQ(holder.localPosition().x, -5700.0f);
  EXPECT_TRUE(cap.containsSubstring("Position="));
}

TEST_F(MenuTest, TruckTourTapsOpenCoursesThroughTheLoadingScreen) {
  ship({"TruckLevels", "LoadingScene"});
  stubs({"VelkLevel-1", "VelkLevel-2", "VelkLevel-3", "Menu"});
  // Two courses are open, so level3 is refused while level1 and level2 load. Floor can be hit by a
  // tap as well, but it names no course and must be ignored.
  Settings::setInt("LevelsUnlocked", 2);
  struct Case {
    const char* tapped;
    const char* lands;
  } cases[] = {{"level3", "TruckLevels"}, {"level2", "VelkLevel-2"}, {"level1", "VelkLevel-1"},
               {"Floor", "TruckLevels"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tapped);
    // Opened again for each row, because a successful tap has left the list.
    open("TruckLevels");
    // A real tap through the main camera, at the centre of the object's collider.
    sy::GameObject* o = Engine::get().find(c.tapped);
    ASSERT_NE(o, nullptr);
    sy::Vec3 p = sy::Camera::main()->worldToScreenPoint(o->transform().position());
    tap({p.x, p.y});
    frames(2);
    EXPECT_EQ(scene(), c.lands);
  }
}

// Course 7 is open by the count but has no scene. The list must notice this before it goes to the
// loading scene, or the player would be stranded there.
TEST_F(MenuTest, TruckTourCourseOpenedButNotBuiltLogsAndStays) {
  ship({"TruckLevels", "LoadingScene"});
  stub("Menu");
  Settings::setInt("LevelsUnlocked", 10);
  open("TruckLevels");
  sy::log::Capture cap;
  Engine::get().findComponent<selectedLevelData>()->tapped("level7");
  frames(2);
  EXPECT_EQ(scene(), "TruckLevels");
  EXPECT_TRUE(cap.containsSubstring("there is no scene 'VelkLevel-7'"));
}

TEST_F(MenuTest, AListMissingALockLogsItAndKeepsThatCourseClosed) {
  writeScene("Broken", R"({"objects": [
    {"name": "lock2"}, {"name": "lock4"},
    {"name": "List", "components": [{"type": "selectedLevelData"}]}]})");
  // The course scene exists, so a pick that went through by mistake would leave "Broken" and show
  // up in the last check.
  stubs({"LoadingScene", "VelkLevel-3"});
  Settings::setInt("LevelsUnlocked", 1);
  sy::log::Capture cap;
  open("Broken");
  EXPECT_TRUE(cap.containsSubstring("no lock object 'lock3'"));
  Settings::setInt("LevelsUnlocked", 10);
  Engine::get().findComponent<selectedLevelData>()->tapped("level3");
  frames(1);
  EXPECT_EQ(scene(), "Broken");
}

// A screen whose scene lacks one of its objects names it in one error and
// goes on working with the rest.
TEST_F(MenuTest, AScreenMissingAnObjectNamesItOnceAndTheRestWorks) {
  stubs({"vehicleselection", "Menu"});
  writeScene("CareerNoLock5", R"({"objects": [
    {"name": "Lock2"}, {"name": "Lock3"}, {"name": "Lock4"}, {"name": "Lock6"}, {"name": "Lock7"},
    {"name": "Lock8"}, {"name": "Lock9"}, {"name": "Lock10"},
    {"name": "List", "components": [{"type": "Levels"}]}]})");
  writeScene("SettingsNoIcon", R"({"objects": [
    {"name": "home_button", "position": [0, 0, 2], "scale": [0, 0, 1],
     "components": [{"type": "ScreenImage", "pixelInset": [0, 0, 150, 150]}]},
    {"name": "Settings", "components": [{"type": "setting"}]}]})");
  {
    // With 6 open, the list has to deal with locks on both sides of the missing one. Picking
    // course 6 then shows that the error did not stop the work.
    Settings::setInt("LevelsUnlocked", 6);
    sy::log::Capture cap;
    open("CareerNoLock5");
    EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
    EXPECT_TRUE(cap.containsSubstring("'Lock5'"));
    Engine::get().find("List")->sendMessage("Level6");
    frames(1);
    EXPECT_EQ(scene(), "vehicleselection");
  }
  {
    // A capture of its own in a separate block, so the error from the career list is not counted
    // here.
    sy::log::Capture cap;
    open("SettingsNoIcon");
    // Long enough for an error repeated in every frame to push the count far beyond the expected
    // four.
    frames(150);
    size_t missing = 0;
    for (const auto& l : cap.lines())
      if (l.level == sy::log::Level::Error) ++missing;
    // One error for each of the four images the scene lacks.
    EXPECT_EQ(missing, 4u);
    for (const char* n : {"soundicon", "settingsBG", "settingsTitle", "dummymenu"})
      EXPECT_TRUE(cap.containsSubstring(n)) << n;
    press("home_button");
    EXPECT_EQ(scene(), "Menu");
  }
}
