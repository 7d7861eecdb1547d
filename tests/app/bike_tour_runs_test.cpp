// Scripted rides of the bike tour through the real binary: every course from
// the start to the level-complete screen and its next button, and the chase
// camera's pause toggle with the sound coming back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

struct Ride {
  int code = -1;
  std::string out, log;
  nlohmann::json dump;
  nlohmann::json field(const std::string& name) const { return dump["fields"].value(name, nlohmann::json()); }
};

class BikeTourRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sy_biketour_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Ride ride(const std::string& script, const std::string& scene) {
    const std::string input = std::string(STUNTYARD_SOURCE_DIR) + "/tests/scripts/" + script;
    const fs::path dump = dir_ / "dump.json", log = dir_ / "run.log";
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") + " --headless --quiet --scene " +
        scene + " --data-dir '" + (dir_ / "data").string() + "' --input '" + input + "' --dump '" +
        dump.string() + "' --log '" + log.string() + "'");
    Ride r;
    r.code = p.code;
    r.out = p.out;
    r.dump = testsupport::readJson(dump.string());
    std::ifstream l(log);
    r.log.assign(std::istreambuf_iterator<char>(l), {});
    return r;
  }

  fs::path dir_;
};

class BikeTourFinish : public BikeTourRun, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(BikeTourFinish, RiddenToTheFinishThenNextLeadsOn) {
  const int n = GetParam();
  Ride r = ride("biketour" + std::to_string(n) + "_next.txt", "Stunt" + std::to_string(n));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.log.find("crash: "), std::string::npos) << "the clean ride crashed";
  EXPECT_NE(r.log.find("_totalSecs"), std::string::npos) << "never reached the level-complete screen";
  const std::string next = n < 6 ? "Stunt" + std::to_string(n + 1) : "StuntLevelselection";
  EXPECT_EQ(r.dump["scene"], next);
  // Progress goes to the bike tour's own key, never to the career's.
  EXPECT_EQ(r.dump["settings"].value("sy.bikeTourUnlocked", -1), n + 1);
  EXPECT_FALSE(r.dump["settings"].contains("LevelsUnlocked"));
}

INSTANTIATE_TEST_SUITE_P(Courses, BikeTourFinish, ::testing::Range(1, 7),
                         [](const auto& info) { return "Stunt" + std::to_string(info.param); });

TEST_F(BikeTourRun, PauseToggleSilencesAndClosingBringsTheSoundBack) {
  Ride paused = ride("biketour_paused.txt", "Stunt1");
  ASSERT_TRUE(paused.dump.is_object()) << paused.out;
  EXPECT_EQ(paused.field("SmoothFollowCs.gamePause"), true);
  EXPECT_EQ(paused.dump.value("timeScale", -1.0), 0.0);
  EXPECT_EQ(paused.dump.value("listenerVolume", -1.0), 0.0);
  Ride r = ride("biketour_pause.txt", "Stunt1");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "Stunt1");
  EXPECT_EQ(r.field("SmoothFollowCs.gamePause"), false);
  EXPECT_EQ(r.field("camer.gameActive"), 1);
  EXPECT_EQ(r.dump.value("timeScale", -1.0), 1.0);
  EXPECT_EQ(r.dump.value("listenerVolume", -1.0), 1.0);
}

TEST_F(BikeTourRun, ListOpensOnlyTheCoursesTheProgressReached) {
  // Fresh progress: card 2 is locked and does nothing, card 1 starts Stunt1.
  Ride locked = ride("biketour_list.txt", "StuntLevelselection");
  ASSERT_TRUE(locked.dump.is_object()) << locked.out;
  EXPECT_EQ(locked.dump["scene"], "Stunt1");
  EXPECT_EQ(locked.log.find("Stunt2"), std::string::npos);
}

TEST_F(BikeTourRun, GarageToTheFirstCourseRiddenByKeyboard) {
  Ride r = ride("biketour_road.txt", "BikeGarage");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  // Bike 3 is locked: its press loads nothing, so the list comes from bike 1.
  EXPECT_NE(r.out.find("scenes: BikeGarage StuntLevelselection Stunt1"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["scene"], "Stunt1");
  EXPECT_EQ(r.field("selectedBikeData.selectedbike"), "Playerbike1");
  const nlohmann::json *bike = nullptr, *cam = nullptr;
  for (const auto& o : r.dump["objects"]) {
    if (o["tag"] == "Player") bike = &o;
    if (o["name"] == "Main Camera") cam = &o;
  }
  ASSERT_NE(bike, nullptr);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ((*bike)["name"], "Playerbike1");
  // Ridden from "playerPoint" (x 0) by the keyboard alone.
  const double bx = (*bike)["position"][0], cx = (*cam)["position"][0], cz = (*cam)["position"][2];
  EXPECT_GT(bx, 20.0);
  // The camera rides behind the bike: 10 back on a heading 40 degrees round, 3 to the side.
  EXPECT_NEAR(cx, bx - 10 * std::sin(40 * 3.14159265 / 180) + 3, 0.5);
  EXPECT_NEAR(cz, (*bike)["position"][2].get<double>() - 10 * std::cos(40 * 3.14159265 / 180), 0.5);
}
