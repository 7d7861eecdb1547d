// Scripted drives of the career courses through the real binary, as a
// player would play them with the keyboard: each course from the start to
// the level-complete screen, a crash that reloads the course, a save point
// that the reload restarts at, the touch path, and the finish's next button.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

using testsupport::GameRun;

class CareerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_career_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `scene` (the start-up scene when empty) with a script from tests/scripts (or a
  // script text when it holds a newline).
  GameRun drive(const std::string& script, const std::string& scene, const std::string& extra = "") {
    std::string input = std::string(STUNTYARD_SOURCE_DIR) + "/tests/scripts/" + script;
    if (script.find('\n') != std::string::npos) {
      input = (dir_ / "script.txt").string();
      std::ofstream(input) << script;
    }
    return testsupport::runScripted(dir_, scene, input, extra);
  }

  fs::path dir_;
};

class CareerFinish : public CareerRun, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(CareerFinish, DrivenFromTheStartToTheLevelCompleteScreen) {
  const int n = GetParam();
  GameRun r = drive("career" + std::to_string(n) + "_finish.txt", "Level" + std::to_string(n));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "levelcom");
  EXPECT_TRUE(r.frames("crash: ").empty()) << "the clean run crashed";
  EXPECT_EQ(r.frames("biketoload=").size(), 1u);
  EXPECT_EQ(r.field("Motorcycle_Controller.CurrentLevel"), n);
  EXPECT_EQ(r.field("BodyTriggerCs.finish"), true);
  // A clean run earns the three-star score of its course number.
  EXPECT_EQ(r.dump["settings"].value("Score", -1), 1000);
}

INSTANTIATE_TEST_SUITE_P(Courses, CareerFinish, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(CareerRun, BadLandingReloadsTheCourseAndTheDriverRidesOn) {
  GameRun r = drive("career4_crash.txt", "Level4");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "Level4");
  const std::vector<long> crashes = r.frames("crash: ");
  const std::vector<long> spawns = r.frames("biketoload=");
  ASSERT_EQ(crashes.size(), 1u);
  ASSERT_EQ(spawns.size(), 2u);
  EXPECT_EQ(spawns[1], crashes[0]);  // reloaded at the end of the crash frame
  // The reloaded driver sits in his truck, which drove on for 300 frames and more.
  EXPECT_GE(800 - spawns[1], 300);
  EXPECT_EQ(r.field("Motorcycle_Controller.crash"), false);
  EXPECT_EQ(r.field("Motorcycle_Controller.isControllable"), true);
  const nlohmann::json* truck = r.player();
  ASSERT_NE(truck, nullptr);
  EXPECT_GT((*truck)["position"][0].get<double>(), 20.0);
  EXPECT_FALSE(r.dump["settings"].contains("Score"));
}

TEST_F(CareerRun, CrashAfterTheSavePointRestartsThere) {
  GameRun r = drive("career7_savepoint.txt", "Level7");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "Level7");
  ASSERT_EQ(r.frames("crash: ").size(), 1u);
  const std::vector<long> restored = r.frames("position ");
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0], r.frames("crash: ")[0]);
  // The save point of the course stands at x = 253.
  nlohmann::json saved = r.field("BodyTriggerCs.SavedPos");
  ASSERT_TRUE(saved.is_array());
  EXPECT_NEAR(saved[0].get<double>(), 253.0, 0.01);
  const nlohmann::json* truck = r.player();
  ASSERT_NE(truck, nullptr);
  EXPECT_NEAR((*truck)["position"][0].get<double>(), 253.0, 1.0);
}

TEST_F(CareerRun, TouchDeviceDrivesWithAFingerOnTheThrottle) {
  GameRun r = drive("career1_touch.txt", "Level1", "--set Motorcycle_Controller.onTouchDevice=true");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "levelcom");
  EXPECT_TRUE(r.frames("crash: ").empty());
  EXPECT_EQ(r.field("BodyTriggerCs.finish"), true);
}

TEST_F(CareerRun, KeyboardIgnoredOnATouchDevice) {
  GameRun r = drive("5 tap 973 588\n30 key down up\n400 quit\n", "Level1",
                    "--set Motorcycle_Controller.onTouchDevice=true");
  ASSERT_EQ(r.code, 0) << r.out;
  const nlohmann::json* truck = r.player();
  ASSERT_NE(truck, nullptr);
  EXPECT_NEAR((*truck)["position"][0].get<double>(), 0.0, 0.5);
}

TEST_F(CareerRun, NextAfterTheFinishAsksTheGarageForTheFollowingCourse) {
  GameRun r = drive("career3_next.txt", "Level3");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_NE(r.out.find("scenes: Level3 levelcom vehicleselection"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["scene"], "vehicleselection");
  EXPECT_EQ(r.field("Levels.levelname"), "Level4");
  EXPECT_EQ(r.field("Motorcycle_Controller.CurrentLevel"), 4);
  EXPECT_EQ(r.dump["settings"].value("LevelsUnlocked", -1), 4);
}

TEST_F(CareerRun, FromTheMainMenuIntoTheFirstCourseWithTheStuntTruck) {
  // Held at the help screen first: arriving from the garage freezes Level1 until it is tapped.
  GameRun held = drive("road_career_drive.txt", "", "--frames 35");
  ASSERT_EQ(held.code, 0) << held.out;
  EXPECT_NE(held.out.find("final scene: Level1, time scale 0"), std::string::npos) << held.out;
  GameRun r = drive("road_career_drive.txt", "");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_NE(r.out.find("scenes: Boot gameConfigs Menu LoadingScene SelectLevel vehicleselection Level1"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.dump["scene"], "Level1");
  EXPECT_EQ(r.field("Onbtnclick.selectedbike"), "truck1");
  // The stunt pack's truck, run by the stunt controller, on course 1.
  EXPECT_EQ(r.field("Motorcycle_Controller.mee"), "monsterbike");
  EXPECT_EQ(r.field("Motorcycle_Controller.CurrentLevel"), 1);
  EXPECT_EQ(r.field("camer.helpDisplayed"), true);
  const nlohmann::json* truck = r.player();
  ASSERT_NE(truck, nullptr);
  EXPECT_GT((*truck)["position"][0].get<double>(), 20.0);
  EXPECT_TRUE(r.frames("crash: ").empty());
}

TEST_F(CareerRun, PauseOverlayFreezesTheCourseUntilResumed) {
  auto truckX = [](const GameRun& r) {
    const nlohmann::json* truck = r.player();
    return truck ? (*truck)["position"][0].get<double>() : -1e9;
  };
  GameRun early = drive("career2_pause.txt", "Level2", "--frames 230");
  GameRun late = drive("career2_pause.txt", "Level2", "--frames 259");
  ASSERT_EQ(early.code, 0) << early.out;
  ASSERT_EQ(late.code, 0) << late.out;
  EXPECT_NE(late.out.find("final scene: Level2, time scale 0"), std::string::npos) << late.out;
  EXPECT_GT(early.frames("interstitial requested: pause").size(), 0u);
  EXPECT_DOUBLE_EQ(truckX(early), truckX(late)) << "nothing moves while paused";
  GameRun resumed = drive("career2_pause.txt", "Level2");
  ASSERT_EQ(resumed.code, 0) << resumed.out;
  EXPECT_NE(resumed.out.find("final scene: Level2, time scale 1"), std::string::npos) << resumed.out;
  EXPECT_GT(truckX(resumed), truckX(late) + 10);
}

TEST_F(CareerRun, TouchControlCollidersReachPastThePedalPictures) {
  // The bottom-right corner, outside the throttle picture: the ray from the
  // camera meets "forward_control" there. Higher up the screen nothing drives.
  GameRun corner = drive("5 tap 973 588\n30 touch begin 1 1278 12\n300 quit\n", "Level1",
                         "--set Motorcycle_Controller.onTouchDevice=true");
  GameRun sky = drive("5 tap 973 588\n30 touch begin 1 1200 500\n300 quit\n", "Level1",
                      "--set Motorcycle_Controller.onTouchDevice=true");
  ASSERT_EQ(corner.code, 0) << corner.out;
  ASSERT_EQ(sky.code, 0) << sky.out;
  ASSERT_NE(corner.player(), nullptr);
  ASSERT_NE(sky.player(), nullptr);
  EXPECT_GT((*corner.player())["position"][0].get<double>(), 20.0);
  EXPECT_NEAR((*sky.player())["position"][0].get<double>(), 0.0, 0.5);
}
