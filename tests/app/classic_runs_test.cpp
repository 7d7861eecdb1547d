// Scripted rides of the classic bikes through the real binary: from the
// title screen through the course list to a finished first course and on to
// the second, a fall answered by "Reset", "HOME" after a finish, and each of
// the five courses ridden to its finish.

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

// A ride through the binary, and where the bike ended.
struct Ride : testsupport::GameRun {
  nlohmann::json bikePosition() const {
    const nlohmann::json* o = player();
    return o ? (*o)["position"] : nlohmann::json();
  }
};

class ClassicRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_classic_run_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Ride ride(const std::string& script, const std::string& scene) {
    return {testsupport::runScripted(dir_, scene, std::string(STUNTYARD_SOURCE_DIR) + "/tests/scripts/" + script)};
  }

  fs::path dir_;
};

TEST_F(ClassicRun, StartThroughLevelsToAFinishedFirstCourseAndOnToTheSecond) {
  Ride r = ride("classic_start_to_level2.txt", "START");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_NE(r.out.find("scenes: START LEVELS LEVEL1 LEVEL2"), std::string::npos) << r.out;
  auto finish = r.frames("bikemove: finish");
  ASSERT_EQ(finish.size(), 1u) << r.out;
  EXPECT_LT(finish[0], 900);  // while the finger was still on the throttle
  EXPECT_EQ(r.dump["scene"], "LEVEL2");
  EXPECT_EQ(r.dump["timeScale"], 1.0);
  EXPECT_EQ(r.field("bikemove.levecompletecheck"), 2);
  // The second course runs: its bike has settled on the start, not frozen in the air.
  nlohmann::json p = r.bikePosition();
  ASSERT_TRUE(p.is_array());
  EXPECT_LT(p[1].get<double>(), 0.6);
}

TEST_F(ClassicRun, MainMenuButtonOpensTheTitleScreen) {
  Ride r = ride("classic_from_menu.txt", "Menu");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_NE(r.out.find("scenes: Menu LoadingScene START"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["scene"], "START");
  EXPECT_EQ(r.dump["timeScale"], 1.0);
}

TEST_F(ClassicRun, FallBelowTheCourseThenResetRunsTheSameCourseAgain) {
  Ride r = ride("classic_fall_reset.txt", "LEVEL1");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  auto fell = r.frames("bikemove: fell below -15");
  ASSERT_EQ(fell.size(), 1u) << r.out;
  EXPECT_LT(fell[0], 640);
  EXPECT_EQ(r.dump["scene"], "LEVEL1");
  EXPECT_EQ(r.dump["timeScale"], 1.0);
  EXPECT_TRUE(r.frames("bikemove: finish").empty());
  // The bike froze in the gap at x 80 below -15; now a fresh one has been
  // driven off the start again.
  nlohmann::json p = r.bikePosition();
  ASSERT_TRUE(p.is_array());
  EXPECT_GT(p[0].get<double>(), 5.0);
  EXPECT_LT(p[0].get<double>(), 60.0);
  EXPECT_GT(p[1].get<double>(), 0.0);
}

TEST_F(ClassicRun, HomeAfterAFinishOpensTheTitleScreenRunning) {
  Ride r = ride("classic_finish_home.txt", "LEVEL1");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  ASSERT_EQ(r.frames("bikemove: finish").size(), 1u) << r.out;
  EXPECT_EQ(r.dump["scene"], "START");
  EXPECT_EQ(r.dump["timeScale"], 1.0);
}

TEST_F(ClassicRun, EveryCourseCanBeRiddenToItsFinish) {
  struct Case {
    const char* scene;
    const char* script;
    const char* finishLine;  // the bike's finish log line
    const char* counter;
  } cases[] = {
      {"LEVEL1", "classic_finish_home.txt", "bikemove: finish", "bikemove.levecompletecheck"},
      {"LEVEL2", "classic_level2.txt", "bikemove: finish", "bikemove.levecompletecheck"},
      {"LEVEL3", "classic_level3.txt", "MeshBike: finish", "bikemove.levecompletecheck"},
      {"LEVEL4", "classic_level4.txt", "TouchBike: finish", "bikemove.levecompletecheck"},
      {"LEVEL5", "classic_level5.txt", "bikemove_3: finish", "bikemove_3.levecompletecheck"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Ride r = ride(c.script, c.scene);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    EXPECT_EQ(r.frames(c.finishLine).size(), 1u) << r.out;
    EXPECT_EQ(r.field(c.counter), 2);
    EXPECT_NE(r.out.find("log: 0 warnings, 0 errors"), std::string::npos) << r.out;
  }
}

}  // namespace
