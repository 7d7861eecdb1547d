// The whole truck tour through the real binary: a scripted clean run of every
// course reaches the level-complete screen with three stars, holding only
// the throttle does not earn them from course 2 on, nor does the clean line
// with its air control left out, and a fall behind a save point restarts the
// truck at that save point.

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

struct CourseRun {
  int code = -1;
  std::string out;
  nlohmann::json dump;
  std::vector<std::string> log;  // texts, in order

  size_t count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::string first(const std::string& prefix) const {
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) return l;
    return {};
  }
};

std::string scriptPath(const std::string& name) { return std::string(STUNTYARD_SOURCE_DIR) + "/tests/scripts/" + name; }

// `script`: a file in tests/scripts, or a path.
CourseRun drive(const std::string& scene, const std::string& script, const std::string& tag) {
  const std::string path = script.find('/') == std::string::npos ? scriptPath(script) : script;
  const fs::path dir = fs::temp_directory_path() / ("sy_tour_" + std::to_string(::getpid()) + "_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  CourseRun r;
  testsupport::Process p = testsupport::runCommand(
      testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") + " --headless --quiet --seed 1 --scene " +
      scene + " --data-dir '" + (dir / "data").string() + "' --input '" + path +
      "' --dump '" + (dir / "dump.json").string() + "' --log '" + (dir / "run.log").string() + "'");
  r.code = p.code;
  r.out = p.out;
  r.dump = testsupport::readJson((dir / "dump.json").string());
  std::ifstream l(dir / "run.log");
  static const std::regex line(R"(\[frame \d+\] \w+: (.*))");
  std::string s;
  std::smatch m;
  while (std::getline(l, s))
    if (std::regex_match(s, m, line)) r.log.push_back(m[1]);
  fs::remove_all(dir);
  return r;
}

std::string courseName(int n) { return "VelkLevel-" + std::to_string(n); }

class Tour : public ::testing::TestWithParam<int> {};

TEST_P(Tour, CleanRunReachesTheLevelCompleteScreenWithThreeStars) {
  const int n = GetParam();
  const std::string script = n == 1 ? "velk1_finish.txt" : "velk" + std::to_string(n) + "_clean.txt";
  CourseRun r = drive(courseName(n), script, "clean" + std::to_string(n));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "levelcom");
  EXPECT_EQ(r.count("biketoload="), 1u) << "no restart on a clean run";
  EXPECT_EQ(r.first("levelNumber "), "levelNumber " + std::to_string(n)) << "the truck crossed the finish";
  EXPECT_EQ(r.dump["fields"].value("gamewin.levelscore", 0), 1000);
  EXPECT_EQ(r.dump["settings"].value("Score", 0), 1000);
  EXPECT_NE(r.out.find("0 errors"), std::string::npos) << r.out;
}

TEST_P(Tour, ThrottleAloneDoesNotEarnThreeStars) {
  const int n = GetParam();
  if (n == 1) GTEST_SKIP() << "the first course teaches the throttle";
  CourseRun r = drive(courseName(n), "throttle_only.txt", "throttle" + std::to_string(n));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_NE(r.dump["settings"].value("Score", 0), 1000) << "two minutes of throttle alone earned three stars";
  EXPECT_GT(r.count("biketoload="), 1u) << "it fell somewhere and restarted";
}

TEST_P(Tour, TheCleanLineWithoutItsAirControlDoesNotEarnThreeStars) {
  const int n = GetParam();
  if (n == 1) GTEST_SKIP() << "the first course asks for no tilting";
  std::ifstream clean(scriptPath("velk" + std::to_string(n) + "_clean.txt"));
  ASSERT_TRUE(clean) << "no clean run for course " << n;
  const fs::path untilted = fs::temp_directory_path() / ("sy_tour_" + std::to_string(::getpid()) + "_untilted" +
                                                         std::to_string(n) + ".txt");
  std::ofstream out(untilted);
  int tilts = 0;
  for (std::string s; std::getline(clean, s);) {
    const bool tilt = s.ends_with("key down right") || s.ends_with("key up right");
    tilts += tilt;
    if (!tilt) out << s << '\n';
  }
  out.close();
  ASSERT_GE(tilts, 2) << "the clean line tilts forward somewhere";
  CourseRun r = drive(courseName(n), untilted.string(), "untilted" + std::to_string(n));
  fs::remove(untilted);
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_NE(r.dump["settings"].value("Score", 0), 1000) << "landed nose-up and still earned three stars";
  EXPECT_GT(r.count("biketoload="), 1u) << "the untilted landing cost the run a restart";
}

INSTANTIATE_TEST_SUITE_P(Courses, Tour, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "VelkLevel" + std::to_string(i.param); });

TEST(TourSavePoints, AFallAtTheSlidingTrackRestartsAtTheSavePointBesideTheBanner) {
  // Course 4: the save gate holds "SavePoint" (records the place) 4 into it
  // and "SavePoint1" (the banner) just after; the track beyond needs a wait.
  CourseRun r = drive("VelkLevel-4", "throttle_only.txt", "savepoint4");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_GE(r.count("biketoload="), 2u);
  static const std::regex re(R"(position \(([-\d.]+), ([-\d.]+), ([-\d.]+)\))");
  std::smatch m;
  std::string restored = r.first("position ");
  ASSERT_TRUE(std::regex_match(restored, m, re)) << restored;
  EXPECT_NEAR(std::stod(m[1]), 0.0, 1e-3);
  EXPECT_NEAR(std::stod(m[2]), -0.78 + 1.2, 0.05);  // the line rounds
  EXPECT_NEAR(std::stod(m[3]), 131.0 + 4.0, 1e-3);
  nlohmann::json saved = r.dump["fields"]["BodyTriggerCs.SavedPos"];
  ASSERT_TRUE(saved.is_array());
  EXPECT_NEAR(saved[2].get<double>(), 135.0, 1e-3);
}

// The clean line without its tilt until the nose-up fall, then the course
// again from where it restarts, tilted this time (plan_runs.py). Course 6's
// big air comes before any save point; the others restart at the first one
// ("SavePoint" is the only trigger that records a place).
class TourRetry : public ::testing::TestWithParam<int> {};

TEST_P(TourRetry, ANoseUpLandingRestartsOnceAndTheTiltedLineThenFinishes) {
  const int n = GetParam();
  CourseRun r = drive(courseName(n), "velk" + std::to_string(n) + "_retry.txt", "retry" + std::to_string(n));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.count("biketoload="), 2u) << "one fall, one restart";
  EXPECT_EQ(r.dump["scene"], "levelcom");
  EXPECT_EQ(r.first("levelNumber "), "levelNumber " + std::to_string(n));
  const int score = r.dump["settings"].value("Score", 0);
  EXPECT_GT(score, 0);
  EXPECT_LT(score, 1000) << "the fall cost the three stars";
  std::string restored = r.first("position ");
  if (n == 6) {
    EXPECT_EQ(restored, "") << "no save point before course 6's big air";
    return;
  }
  static const std::regex re(R"(position \(([-\d.]+), ([-\d.]+), ([-\d.]+)\))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(restored, m, re)) << restored;
  nlohmann::json saved = r.dump["fields"]["BodyTriggerCs.SavedPos"];
  ASSERT_TRUE(saved.is_array());
  EXPECT_NEAR(std::stod(m[3]), saved[2].get<double>(), 1e-3) << "restarted where the save point recorded";
  if (n == 4) {
    EXPECT_NEAR(saved[2].get<double>(), 135.0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Courses, TourRetry, ::testing::Range(2, 10),
                         [](const ::testing::TestParamInfo<int>& i) { return "VelkLevel" + std::to_string(i.param); });

}  // namespace
