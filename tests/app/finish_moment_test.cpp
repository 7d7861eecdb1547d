// The moment at the finish line through the real binary, on a course of each
// kind that had none: the career, the bike tour and the classic bikes. The
// banner shows and the fireworks play before the next screen opens, and the
// time the run is rated by is the time shown at the line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

struct Case {
  const char* name;
  const char* scene;
  const char* script;     // text of the scripted input
  const char* ratedLine;  // log line the run is rated by
  bool levelComplete;     // the next screen is the level-complete scene
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Career", "Level1", "5 tap 973 588\n30 key down up\n1650 quit\n", "_totalSecs++++++", true},
    {"BikeTour", "Stunt1", "5 key down up\n760 quit\n", "_totalSecs++++++", true},
    {"Classic", "LEVEL1", "20 touch begin 1 1200 83\n900 quit\n", "bikemove: finish after ", false},
};

class FinishMomentRun : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_finish_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  testsupport::GameRun run(const Case& c) {
    const fs::path script = dir_ / "script.txt";
    std::ofstream(script) << c.script;
    return testsupport::runScripted(dir_, c.scene, script.string());
  }

  static std::string firstText(const testsupport::GameRun& r, const std::string& prefix) {
    for (const auto& [f, t] : r.log)
      if (t.rfind(prefix, 0) == 0) return t.substr(prefix.size());
    return {};
  }

  fs::path dir_;
};

}  // namespace

TEST_P(FinishMomentRun, BannerAndFireworksAtTheLineThenTheNextScreenRatedByTheTimeShownThere) {
  const Case& c = GetParam();
  testsupport::GameRun r = run(c);
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;

  const std::vector<long> line = r.frames("finish moment: "), banner = r.frames("finish banner: "),
                          sparks = r.frames("finish fireworks: "), over = r.frames("finish moment over"),
                          rated = r.frames(c.ratedLine);
  ASSERT_EQ(line.size(), 1u) << "one moment however many parts cross the line\n" << r.out;
  ASSERT_EQ(banner.size(), 1u) << r.out;
  ASSERT_EQ(sparks.size(), 1u) << r.out;
  ASSERT_EQ(over.size(), 1u) << r.out;
  ASSERT_EQ(rated.size(), 1u) << r.out;

  // Shown within a frame of the line, and a second of it before the next screen.
  EXPECT_LE(banner[0] - line[0], 1);
  EXPECT_LE(sparks[0] - line[0], 1);
  EXPECT_GE(over[0] - line[0], 55) << "the moment lasts about a second at 60 fps";
  const std::string atLine = firstText(r, "finish moment: ");
  EXPECT_EQ(firstText(r, "finish banner: "), atLine);
  static const std::regex sparkCount(R"((\d+) sparks)");
  std::smatch m;
  const std::string fx = firstText(r, "finish fireworks: ");
  ASSERT_TRUE(std::regex_match(fx, m, sparkCount)) << fx;
  EXPECT_GT(std::stoi(m[1]), 0);

  if (c.levelComplete) {
    EXPECT_EQ(r.dump["scene"], "levelcom");
    // The screen opens after the moment, rated by the time shown at the line:
    // a clock that ran on through the second would rate one second later.
    EXPECT_GT(rated[0], over[0]);
    static const std::regex ratedTime(R"((\d+)Sec(\d+))"), shown(R"((\d+):(\d\d)  .*)");
    std::smatch a, b;
    const std::string ratedText = firstText(r, c.ratedLine);
    ASSERT_TRUE(std::regex_match(ratedText, a, ratedTime)) << ratedText;
    ASSERT_TRUE(std::regex_match(atLine, b, shown)) << atLine;
    EXPECT_EQ(std::stoi(a[1]), std::stoi(b[1]));
    EXPECT_EQ(std::stoi(a[2]), std::stoi(b[2]));
  } else {
    // The classic course freezes behind its buttons once the moment is over,
    // its clock still reading the time at the line.
    EXPECT_EQ(r.dump["scene"], c.scene);
    EXPECT_EQ(r.dump["timeScale"], 0.0);
    const std::string ratedText = firstText(r, c.ratedLine);
    const std::string seconds = ratedText.substr(0, ratedText.find(' '));
    EXPECT_EQ(atLine, seconds + " s");
    std::string clock;
    for (const auto& o : r.dump["objects"])
      if (o.value("name", "") == "Time") clock = o.value("text", "");
    EXPECT_EQ(clock, "TIME :: " + seconds);
    // Frozen on the road that runs on past the line, not in the air beyond its end.
    bool seen = false;
    for (const auto& o : r.dump["objects"])
      if (o.value("tag", "") == "Player") {
        seen = true;
        // The road's top is at 0: the bike stands on it (it was dropping past its end).
        const double y = o["position"][1].get<double>();
        EXPECT_GT(y, 0.0) << o["position"].dump();
        EXPECT_LT(y, 2.0) << o["position"].dump();
      }
    EXPECT_TRUE(seen);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, FinishMomentRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });
