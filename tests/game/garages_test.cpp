// Both garages as shipped: unlock flags written from the stored count, the
// strips at both ends, the lock marker and message, which taps start what,
// and the later of two requests in one frame winning.

#include <gtest/gtest.h>

#include "menus_support.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "screens/Levels.h"
#include "screens/Loading.h"
#include "screens/Onbtnclick.h"
#include "screens/SelectCar.h"
#include "screens/VehSelection.h"
#include "screens/selectedBikeData.h"
#include "vehicles/Motorcycle_Controller.h"

using menutest::MenuTest;
using sy::Engine;
using sy::Settings;

namespace {
// Fixture that ships both garages and the menu and clears the static choices, which outlive a
// scene change and would leak from one test into the next. Tests either call tapped() with an
// object's name, which skips picking, or send a real tap through the main camera with tapObject().
// Scene requests and slides need frames to take effect, so each tap is followed by frames before
// the scene or strip position is read.
class Garage : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    ship({"vehicleselection", "BikeGarage", "Menu"});
    VehSelection::clickCount = 0;
    selectedBikeData::selectedbike.clear();
  }
  // A tap at the centre of a 3D object as the main camera sees it.
  void tapObject(const std::string& name) {
    sy::GameObject* o = Engine::get().find(name);
    ASSERT_NE(o, nullptr) << name;
    // The point is worked out from where the object stands now, so a sliding strip has to come to
    // rest before the tap.
    sy::Vec3 p = sy::Camera::main()->worldToScreenPoint(o->transform().position());
    tap({p.x, p.y});
  }
  static VehSelection* garage() { return Engine::get().findComponent<VehSelection>(); }
  static float stripX() { return Engine::get().find("Bikes")->transform().position().x; }
  // Hidden objects are not returned by find, so being found stands for being on screen.
  static bool shown(const std::string& n) { return Engine::get().find(n) != nullptr; }
};
}  // namespace

TEST_F(Garage, FirstFrameWritesTheFlagsOfEveryThresholdMet) {
  struct Case {
    int unlocked;
    const char* flags;  // bike1data .. bike4data: 't' true, '-' not
  } cases[] = {{2, "----"}, {3, "t---"}, {4, "t---"}, {5, "tt--"}, {7, "ttt-"}, {9, "tttt"}};
  // The trucks open at counts 3, 5, 7 and 9. A count of 4 therefore still gives only bike1data,
  // and 5 adds bike2data.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    // Flags are stored settings, so without this the "true" values of one case would still be
    // there in the next.
    Settings::deleteAll();
    Settings::setInt("LevelsUnlocked", c.unlocked);
    open("vehicleselection");
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Settings::getString("bike" + std::to_string(i + 1) + "data") == "true", c.flags[i] == 't') << i;
  }
}

TEST_F(Garage, FirstFrameSetsUpAFreshCourseStart) {
  // Left-over values from an earlier run, so that the checks below prove a reset and not just the
  // defaults.
  camer::camDelay = 700;
  camer::savePoint1 = true;
  VehSelection::clickCount = 3;
  open("vehicleselection");
  EXPECT_EQ(camer::camDelay, 0);
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_EQ(VehSelection::clickCount, 0);
  // fromvehicle is checked one frame later than the resets above, which are already in place when
  // open() returns.
  frames(1);
  EXPECT_TRUE(VehSelection::fromvehicle);
}

TEST_F(Garage, StripSlidesByThirtyAndStopsAtBothEnds) {
  // With this count only truck 2 is unlocked, yet the strip goes on to the last stop: a lock does
  // not stop browsing.
  Settings::setInt("LevelsUnlocked", 4);
  open("vehicleselection");
  garage()->tapped("btn_prev");
  frames(40);
  EXPECT_EQ(VehSelection::clickCount, 0) << "no truck before the first";
  EXPECT_EQ(stripX(), 0.0f);
  // Four steps of 30 reach the fifth truck at -120; the fifth tap must change neither the strip
  // nor the count.
  const float stops[] = {-30, -60, -90, -120, -120};
  for (float want : stops) {
    garage()->tapped("btn_next");
    frames(40);
    EXPECT_FLOAT_EQ(stripX(), want);
  }
  EXPECT_EQ(VehSelection::clickCount, 4);
}

TEST_F(Garage, BackTapsDuringASlideStillEndOnAStop) {
  open("vehicleselection");
  for (int i = 0; i < 3; ++i) {
    garage()->tapped("btn_next");
    frames(40);
  }
  // Two quick taps back, the second in the middle of the first slide.
  garage()->tapped("btn_prev");
  // Five frames leave the strip between stops. The second tap must still aim at a stop, going from
  // 3 to 2 to 1 and so to -30; a slide of 30 measured from the strip's passing position would end
  // off the stops.
  frames(5);
  garage()->tapped("btn_prev");
  frames(40);
  EXPECT_EQ(VehSelection::clickCount, 1);
  EXPECT_FLOAT_EQ(stripX(), -30.0f);
}

TEST_F(Garage, LockedTruckShowsTheMarkerAndWhatUnlocksIt) {
  Settings::setInt("LevelsUnlocked", 4);
  open("vehicleselection");
  sy::ScreenText* info = Engine::get().find("LevelLockInfo")->getComponent<sy::ScreenText>();
  // Integer division of the screen width: 1280 / 50 is 25.
  EXPECT_EQ(info->fontSize, 1280 / 50);
  garage()->tapped("btn_next");
  frames(1);
  EXPECT_FALSE(shown("LockBtn"));
  garage()->tapped("btn_next");
  frames(1);
  EXPECT_TRUE(shown("LockBtn"));
  // Truck 3 opens at a count of 5, which is reached by completing the fourth level; the count here
  // is 4.
  EXPECT_EQ(info->text, "Complete 4th Level to Unlock");
  garage()->tapped("btn_prev");
  frames(1);
  EXPECT_EQ(info->text, "") << "\"Available\" shows for one frame only";
}

TEST_F(Garage, OpenTruckStartsTheCourseTheListChose) {
  stub("Level4");
  Settings::setInt("LevelsUnlocked", 4);
  Settings::setInt("Currentlevel", 4);
  Levels::levelname = "Level4";
  open("vehicleselection");
  garage()->tapped("btn_next");
  // The slide has to finish first, since the tap below is aimed at truck2's position on screen.
  frames(40);
  tapObject("truck2");
  frames(1);
  EXPECT_EQ(scene(), "Level4");
  EXPECT_EQ(Onbtnclick::selectedbike, "truck2");
  EXPECT_EQ(Loading::levelName, "Level4");
  // ASSERT, because back() on an empty list is undefined behaviour.
  ASSERT_FALSE(sy::Ads::requests().empty());
  EXPECT_EQ(sy::Ads::requests().back(), "busselection");
}

TEST_F(Garage, LockedTruckNeitherChoosesNorLoads) {
  stub("Level4");
  Settings::setInt("LevelsUnlocked", 4);
  Levels::levelname = "Level4";
  open("vehicleselection");
  // Two steps bring truck3 to the front. It needs a count of 5 and has 4, so the tap must leave
  // the choice at its default, truck1.
  for (int i = 0; i < 2; ++i) {
    garage()->tapped("btn_next");
    frames(40);
  }
  tapObject("truck3");
  frames(1);
  EXPECT_EQ(scene(), "vehicleselection");
  EXPECT_EQ(Onbtnclick::selectedbike, "truck1");
}

TEST_F(Garage, TheGaragesRequestWinsOverTheTrucksLowerCaseOne) {
  // Both "level3" and the list's course exist: the garage asks last, so its course wins.
  stubs({"level3", "VelkLevel-3"});
  Settings::setInt("Currentlevel", 3);
  Levels::levelname = "VelkLevel-3";
  open("vehicleselection");
  tapObject("truck1");
  frames(1);
  EXPECT_EQ(scene(), "VelkLevel-3");
}

TEST_F(Garage, TruckAloneFallsBackToTheListsCourseAndSaysSo) {
  stub("VelkLevel-2");
  Settings::setInt("Currentlevel", 2);
  Levels::levelname = "VelkLevel-2";
  open("vehicleselection");
  // With the garage disabled only the truck's own request is left. It asks for "level2", which
  // does not exist under that lower-case name, so the course in Levels::levelname is used instead.
  Engine::get().findComponent<VehSelection>()->setEnabled(false);
  sy::log::Capture cap;
  tapObject("truck1");
  frames(1);
  EXPECT_EQ(scene(), "VelkLevel-2");
  EXPECT_TRUE(cap.containsSubstring("no scene 'level2'; going to VelkLevel-2"));
}

TEST_F(Garage, BackFromLevelCompleteStartsTheRaisedCourse) {
  stub("Level6");
  // This flag makes the garage take the course number from CurrentLevel, so 6 wins over the list's
  // "Level2". The garage clears it once used; left set, it would override the list on the next
  // visit too.
  VehSelection::cameFromLevelCompeter = true;
  Motorcycle_Controller::CurrentLevel = 6;
  Levels::levelname = "Level2";
  open("vehicleselection");
  Engine::get().findComponent<VehSelection>()->tapped("truck1");
  frames(1);
  EXPECT_EQ(scene(), "Level6");
  EXPECT_FALSE(VehSelection::cameFromLevelCompeter);
}

TEST_F(Garage, NoCourseChosenStaysAndHomeLeaves) {
  open("vehicleselection");
  // No course was put in Levels::levelname in this test, so even the open first truck has nothing
  // to start.
  garage()->tapped("truck1");
  frames(1);
  EXPECT_EQ(scene(), "vehicleselection");
  garage()->tapped("btn_home");
  frames(1);
  EXPECT_EQ(scene(), "Menu");
}

TEST_F(Garage, BikesOpenByTheTruckFlagsAndBikeSixNever) {
  struct Case {
    // Flag i opens bike i + 2, so bike1data belongs to bike 2 and "tt--" opens bikes 2 and 3. Bike
    // 6 has no flag of its own and stays locked even with all four set.
    const char* flags;
    const char* open;  // bikes 2..6
  } cases[] = {{"----", "-----"}, {"t---", "t----"}, {"tt--", "tt---"}, {"tttt", "tttt-"}};
  stub("StuntLevelselection");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    for (int i = 0; i < 4; ++i)
      Settings::setString("bike" + std::to_string(i + 1) + "data", c.flags[i] == 't' ? "true" : "false");
    open("BikeGarage");
    for (int b = 2; b <= 6; ++b) {
      EXPECT_EQ(shown("play" + std::to_string(b)), c.open[b - 2] == 't') << "bike " << b;
      EXPECT_EQ(shown("lock" + std::to_string(b)), c.open[b - 2] != 't') << "bike " << b;
    }
    // The share button is offered only as long as bike 2, which the first flag opens, is locked.
    EXPECT_EQ(shown("FbSharetoUnlock"), c.flags[0] != 't');
    EXPECT_TRUE(shown("9Unlock"));
    // Cleared so that the check after the tap shows the locked bike wrote no choice.
    selectedBikeData::selectedbike.clear();
    Engine::get().findComponent<selectedBikeData>()->tapped("bike6");
    EXPECT_EQ(selectedBikeData::selectedbike, "");
  }
}

TEST_F(Garage, BikeChoiceGoesToTheTourListOrStaysUntilItExists) {
  open("BikeGarage");
  sy::log::Capture cap;
  Engine::get().findComponent<selectedBikeData>()->tapped("bike1");
  frames(1);
  // The choice is stored even though the scene change fails, and the failure is logged rather than
  // leaving the garage.
  EXPECT_EQ(selectedBikeData::selectedbike, "Playerbike1");
  EXPECT_EQ(scene(), "BikeGarage");
  EXPECT_TRUE(cap.containsSubstring("there is no scene 'StuntLevelselection'"));
  stub("StuntLevelselection");
  // Opens bike 2 while the garage is already on screen; the tap on it works without loading the
  // scene again.
  selectedBikeData::unlockShareBike();
  Engine::get().findComponent<selectedBikeData>()->tapped("bike2");
  frames(1);
  EXPECT_EQ(selectedBikeData::selectedbike, "Playerbike2");
  EXPECT_EQ(scene(), "StuntLevelselection");
}

TEST_F(Garage, BikeStripStaysOnItsStopsAtBothEnds) {
  open("BikeGarage");
  SelectCar* strip = Engine::get().findComponent<SelectCar>();
  auto x = [] { return Engine::get().find("BikeStrip")->transform().position().x; };
  strip->tapped("prev");
  frames(20);
  EXPECT_EQ(x(), 0.0f);
  // Eight taps for five steps: the count stops at 5 and the strip at 5 x -30 = -150.
  for (int i = 0; i < 8; ++i) {
    strip->tapped("nxt");
    frames(20);
  }
  EXPECT_EQ(strip->clickCount, 5);
  EXPECT_FLOAT_EQ(x(), -150.0f);
  // Back twice, the second mid-slide: one stop per tap, and on a stop.
  strip->tapped("prev");
  frames(2);
  strip->tapped("prev");
  frames(20);
  EXPECT_EQ(strip->clickCount, 3);
  EXPECT_FLOAT_EQ(x(), -90.0f);
  // Six taps, two frames apart, with only three stops left. The surplus taps must not take the
  // count below 0 or carry the strip past its start.
  for (int i = 0; i < 6; ++i) {
    strip->tapped("prev");
    frames(2);
  }
  frames(20);
  EXPECT_EQ(strip->clickCount, 0);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

TEST_F(Garage, BikeGarageBackButtonReturnsToTheMenu) {
  open("BikeGarage");
  const sy::Rect r = camtest::image("back")->pixelInset;
  // Both sizes come from the screen width by integer division, giving 142 by 80.
  EXPECT_EQ(r.width, 1280 / 9);
  EXPECT_EQ(r.height, 1280 / 16);
  press("back");
  EXPECT_EQ(scene(), "Menu");
}

TEST_F(MenuTest, MenuTruckDisplayBrowsesAndCaptionsLockedTrucks) {
  ship({"Menu"});
  open("Menu");  // the menu writes the first-run flags: all "false"
  // The menu's strip moves by its local position and in steps of 40, unlike the garages' 30. It
  // also drops a press made during a slide, where the garages count it.
  sy::Transform& strip = Engine::get().find("bikes")->transform();
  EXPECT_FALSE(Engine::get().find("Lock"));
  press("ArrowLeft");
  frames(40);
  EXPECT_EQ(strip.localPosition().x, 0.0f);
  press("ArrowRight");
  // The marker and caption change at the press, before the strip has arrived.
  EXPECT_TRUE(Engine::get().find("Lock"));
  EXPECT_TRUE(Engine::get().find("Lock2text"));
  press("ArrowRight");  // mid-slide: ignored
  frames(40);
  EXPECT_EQ(strip.localPosition().x, -40.0f);
  // The strip is one step along, so three presses reach the last truck at -160 and the other two
  // must do nothing.
  for (int i = 0; i < 5; ++i) {
    press("ArrowRight");
    frames(40);
  }
  EXPECT_EQ(strip.localPosition().x, -160.0f);
  EXPECT_TRUE(Engine::get().find("Lock5text"));
  EXPECT_FALSE(Engine::get().find("Lock2text"));
  for (int i = 0; i < 4; ++i) {
    press("ArrowLeft");
    frames(40);
  }
  EXPECT_EQ(strip.localPosition().x, 0.0f);
  EXPECT_FALSE(Engine::get().find("Lock"));
}
