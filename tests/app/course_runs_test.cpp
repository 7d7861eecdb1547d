// Scripted drives of the first truck course through the real binary, as a
// player would play it: the proof that the course can be driven from the
// start over the save points to the finish, that a fall restarts at the save
// point and that a roof landing restarts 2 s later.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct LogLine {
  long frame;
  std::string text;
};

struct CourseResult {
  int code = -1;
  std::string out;
  nlohmann::json dump;
  std::vector<LogLine> log;

  std::vector<LogLine> lines(const std::string& prefix) const {
    std::vector<LogLine> v;
    for (const auto& l : log)
      if (l.text.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
  }
  const nlohmann::json* player() const {
    for (const auto& o : dump["objects"])
      if (o["tag"] == "Player") return &o;
    return nullptr;
  }
  nlohmann::json field(const std::string& name) const { return dump["fields"].value(name, nlohmann::json()); }
};

// z of the level camera's "position (x, y, z)" line.
double restoredZ(const std::string& text) {
  static const std::regex re(R"(position \(([-\d.]+), ([-\d.]+), ([-\d.]+)\))");
  std::smatch m;
  return std::regex_match(text, m, re) ? std::stod(m[3]) : -1e9;
}

class CourseRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_course_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  CourseResult drive(const std::string& script, const std::string& scene = "VelkLevel-1") {
    CourseResult r;
    const fs::path dump = dir_ / "dump.json", log = dir_ / "run.log";
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") + " --headless --quiet --scene " +
        scene + " --data-dir '" + (dir_ / "data").string() + "' --input '" + STUNTYARD_SOURCE_DIR +
        "/tests/scripts/" + script + "' --dump '" + dump.string() + "' --log '" + log.string() + "'");
    r.code = p.code;
    r.out = p.out;
    r.dump = testsupport::readJson(dump.string());
    std::ifstream l(log);
    static const std::regex line(R"(\[frame (\d+)\] \w+: (.*))");
    std::string s;
    std::smatch m;
    while (std::getline(l, s))
      if (std::regex_match(s, m, line)) r.log.push_back({std::stol(m[1]), m[2]});
    return r;
  }

  fs::path dir_;
};

}  // namespace

TEST_F(CourseRun, StartToFinishStoresThreeStarScore) {
  CourseResult r = drive("velk1_finish.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "levelcom");
  // Both save points were passed on the way.
  EXPECT_FALSE(r.lines(" check point saved").empty());
  EXPECT_EQ(r.field("camer.savePoint2"), true);
  nlohmann::json saved = r.field("BodyTriggerCs.SavedPos");
  ASSERT_TRUE(saved.is_array());
  EXPECT_NEAR(saved[2].get<double>(), 267.0, 0.01);
  // The finish noted the time, and a clean run is inside the three-star time.
  auto finish = r.lines("TotalScore ");
  ASSERT_FALSE(finish.empty());
  int seconds = r.field("JControlledCar.totalSeconds").get<int>();
  EXPECT_LE(seconds, -20);
  EXPECT_GE(seconds, -50);
  EXPECT_EQ(finish.front().text, "TotalScore " + std::to_string(seconds));
  // One second after the finish line the level-complete screen rated the run.
  auto levelNumber = r.lines("levelNumber ");
  ASSERT_FALSE(levelNumber.empty());
  EXPECT_EQ(levelNumber.front().text, "levelNumber 1");
  EXPECT_EQ(levelNumber.front().frame - finish.front().frame, 60);
  EXPECT_EQ(r.dump["settings"].value("Score", -1), 1000);
  // Only the start: the course never restarted.
  EXPECT_EQ(r.lines("biketoload=").size(), 1u);
}

TEST_F(CourseRun, FallAfterTheSavePointRestartsThere) {
  CourseResult r = drive("velk1_fall.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "VelkLevel-1");
  auto saved = r.lines(" check point saved");
  auto spawns = r.lines("biketoload=");
  ASSERT_EQ(spawns.size(), 2u);  // the start and one reload
  ASSERT_FALSE(saved.empty());
  EXPECT_LT(saved.front().frame, spawns[1].frame);
  // The reload put the truck at the save point.
  auto restored = r.lines("position ");
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored.front().frame, spawns[1].frame);
  EXPECT_NEAR(restoredZ(restored.front().text), 267.0, 0.01);
  const nlohmann::json* truck = r.player();
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ((*truck)["name"], "monsterbike");
  EXPECT_NEAR((*truck)["position"][0].get<double>(), 0.0, 0.01);
  EXPECT_NEAR((*truck)["position"][1].get<double>(), 0.0, 0.5);
  EXPECT_NEAR((*truck)["position"][2].get<double>(), 267.0, 1.0);
  // No driver fall: the fall limit did it.
  EXPECT_TRUE(r.lines("count").empty());
  EXPECT_FALSE(r.dump["settings"].contains("Score"));
}

TEST_F(CourseRun, RoofLandingThrowsTheDriverAndRestartsTwoSecondsLater) {
  CourseResult r = drive("velk1_roof.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "VelkLevel-1");
  auto counts = r.lines("count");
  auto spawns = r.lines("biketoload=");
  ASSERT_FALSE(counts.empty());
  ASSERT_EQ(spawns.size(), 2u);
  // The countdown runs from the frame of the hit; at 60 frames a second the
  // course loads in its 120th frame, 2 s of game time.
  EXPECT_EQ(counts.front().text, "count1.9833333");
  EXPECT_EQ(counts.size(), 120u);
  EXPECT_EQ(spawns[1].frame - counts.front().frame, 119);
  EXPECT_EQ(counts.back().frame, spawns[1].frame);
  // The save point had been passed, so the new truck started there (and,
  // with drive still held, has driven on since).
  auto restored = r.lines("position ");
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored.front().frame, spawns[1].frame);
  EXPECT_NEAR(restoredZ(restored.front().text), 267.0, 0.01);
  const nlohmann::json* truck = r.player();
  ASSERT_NE(truck, nullptr);
  EXPECT_GT((*truck)["position"][2].get<double>(), 267.0);
  EXPECT_FALSE(r.dump["settings"].contains("Score"));
}
