// Recorded runs through the real binary: a run recorded in one process plays
// back in another to the same state, the best run per course follows the
// stored best time, refused files never play, and the benchmark reports.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/RunRecording.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;
using sy::RunRecording;

namespace {

using testsupport::slurp;

// One drive is recorded before the first test, and its recording, dump and data directory serve
// the tests that follow. Those tests replay it, race it against a slower copy or damage copies of
// it, each in a new game process, and compare files and printed text. The shared files must stay
// as they are, so changed recordings are written under other names. The benchmark test stands
// apart and uses a data directory of its own.
class ReplayRun : public ::testing::Test {
 protected:
  static inline fs::path dir_;
  // Kept so that each test relying on the shared drive can check its exit code and show its
  // output; the suite set-up itself asserts nothing.
  static inline testsupport::Process first_;

  static std::string game() { return testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets"); }
  static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }
  static fs::path data() { return dir_ / "data"; }
  static fs::path best() { return data() / "recordings" / "VelkLevel-1.best.syrec"; }
  static fs::path last() { return data() / "recordings" / "VelkLevel-1.last.syrec"; }

  // One recorded drive of the first course to its finish, shared by the tests.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("sy_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // This single run yields the explicit recording, the dump to compare with, and the best-run
    // file in the data directory.
    first_ = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --seed 7 --data-dir " +
                                     q(data()) + " --input '" + STUNTYARD_SOURCE_DIR +
                                     "/tests/scripts/velk1_finish.txt' --record " + q(dir_ / "whole.syrec") +
                                     " --dump " + q(dir_ / "first.json"));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // An unreadable file marks the test as failed but does not stop it; the caller still gets a
  // RunRecording.
  static RunRecording read(const fs::path& p) {
    RunRecording r;
    std::string err;
    EXPECT_TRUE(r.read(p.string(), err)) << p << ": " << err;
    return r;
  }
};

TEST_F(ReplayRun, ReplayInAnotherProcessGivesTheSameDump) {
  ASSERT_EQ(first_.code, 0) << first_.out;
  const RunRecording r = read(dir_ / "whole.syrec");
  EXPECT_EQ(r.scene, "VelkLevel-1");
  EXPECT_EQ(r.seed, 7u);
  EXPECT_EQ(r.vehicle, "truck1");
  // Scene, seed and vehicle are not given here, so they have to come from the recording.
  auto p = testsupport::runCommand(game() + " --headless --quiet --replay " + q(dir_ / "whole.syrec") + " --dump " +
                                   q(dir_ / "replay.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  const auto a = testsupport::readJson((dir_ / "first.json").string());
  const auto b = testsupport::readJson((dir_ / "replay.json").string());
  ASSERT_FALSE(a.is_discarded());
  // Compares the complete text of both dumps, so a difference in any single value fails.
  EXPECT_EQ(a.dump(), b.dump());
  EXPECT_TRUE(fs::exists(dir_ / "whole.syrec")) << "a good recording is not moved";
}

TEST_F(ReplayRun, FinishKeepsTheBestRunAndAWorseRunDoesNotReplaceIt) {
  ASSERT_EQ(first_.code, 0) << first_.out;
  ASSERT_TRUE(fs::exists(best())) << first_.out;
  const RunRecording b = read(best());
  EXPECT_GT(b.finishSeconds, 20);
  EXPECT_LT(b.frames, 2260) << "recorded up to the finish, not to the quit";
  // The bytes are taken before the second run, since that run works in the same data directory and
  // could overwrite the file.
  const std::string bestBefore = slurp(best());

  // The same drive three seconds late: a worse time.
  std::ifstream in(std::string(STUNTYARD_SOURCE_DIR) + "/tests/scripts/velk1_finish.txt");
  std::string script, line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') {
      const size_t sp = line.find(' ');
      script += std::to_string(std::stol(line.substr(0, sp)) + (line.find("tap") != std::string::npos ? 0 : 180)) +
                line.substr(sp) + "\n";
    }
  std::ofstream(dir_ / "late.txt") << script;
  auto p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --data-dir " + q(data()) +
                                   " --input " + q(dir_ / "late.txt"));
  ASSERT_EQ(p.code, 0) << p.out;
  const RunRecording l = read(last());
  // The check asks for two seconds of the three, which leaves room for a drive that does not shift
  // exactly.
  EXPECT_GE(l.finishSeconds, b.finishSeconds + 2) << "the late run finished";
  EXPECT_EQ(slurp(best()), bestBefore) << "a worse run leaves the best one alone";

  // The best run plays back to its finish.
  p = testsupport::runCommand(game() + " --headless --replay " + q(best()) + " --dump " + q(dir_ / "best.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  EXPECT_NE(p.out.find("headless run of " + std::to_string(b.frames) + " frames"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("scenes: VelkLevel-1 levelcom"), std::string::npos) << "reached the finish\n" << p.out;
}

TEST_F(ReplayRun, RefusedRecordingsSayWhyAndAreKeptAside) {
  ASSERT_EQ(first_.code, 0) << first_.out;
  const std::string good = slurp(dir_ / "whole.syrec");
  // Changes one field and then computes the checksum anew, so the game has to refuse the file for
  // that field and not for a wrong checksum. The text to replace must occur in the recording, or
  // replace throws.
  auto reseal = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    // The checksum covers everything before its own line, so the old line is cut off first.
    const std::string body = text.substr(0, text.rfind("checksum "));
    // Sixteen hex digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(RunRecording::checksum(body)));
    return body + "checksum " + buf + "\n";
  };
  // The truncated case is the only one not resealed: it loses its last third, and the checksum
  // line with it.
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"version", reseal(good, "recording 2\n", "recording 9\n"), "format version 9"},
      {"truncated", good.substr(0, good.size() * 2 / 3), "truncated"},
      {"scene", reseal(good, "scene VelkLevel-1", "scene VelkLevel-99"), "does not exist"},
      {"vehicle", reseal(good, "vehicle truck1", "vehicle tank"), "vehicle 'tank'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / (std::string(c.name) + ".syrec");
    std::ofstream(file, std::ios::binary) << c.text;
    auto p = testsupport::runCommand(game() + " --headless --replay " + q(file));
    EXPECT_EQ(p.code, 2) << p.out;
    EXPECT_NE(p.out.find("refused: "), std::string::npos) << p.out;
    EXPECT_NE(p.out.find(c.reason), std::string::npos) << p.out;
    EXPECT_EQ(p.out.find("headless run of"), std::string::npos) << "nothing was played";
    // A refused file is renamed, not deleted: the old name is gone and the same bytes are found
    // under ".refused".
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(slurp(file.string() + ".refused"), c.text) << "kept aside as it was";
  }
}

TEST_F(ReplayRun, BenchmarkPrintsTheTableAndWritesJson) {
  const fs::path json = dir_ / "bench.json";
  // The benchmark runs without --headless, so SDL's offscreen driver stands in for a display.
  auto p = testsupport::runCommand("SDL_VIDEODRIVER=offscreen " + game() +
                                   " --benchmark --frames 90 --size 320x180 --quiet --data-dir " +
                                   q(dir_ / "benchdata") + " --benchmark-json " + q(json));
  ASSERT_EQ(p.code, 0) << p.out;
  for (const char* row : {"benchmark: VelkLevel-10", "median frame", "1 % low", "0.1 % low", "frames over 16.7 ms"})
    EXPECT_NE(p.out.find(row), std::string::npos) << row << "\n" << p.out;
  const auto j = testsupport::readJson(json.string());
  ASSERT_TRUE(j.is_object()) << slurp(json);
  EXPECT_EQ(j["frames"], 90);
  EXPECT_EQ(j["scene"], "VelkLevel-10");
  const double median = j["median_frame_ms"], low1 = j["low_1_percent_ms"], low01 = j["low_0_1_percent_ms"];
  EXPECT_GT(median, 0);
  // The lows are frame times, not rates, so the slower the group of frames, the larger the number:
  // median, then 1 %, then 0.1 %.
  EXPECT_GE(low1, median);
  EXPECT_GE(low01, low1);
  // A median of 10 ms, for example, must be reported as 100 frames a second.
  EXPECT_NEAR(j["median_fps"].get<double>(), 1000.0 / median, 1e-6);
  // The share is a fraction from 0 to 1, not a percentage.
  EXPECT_GE(j["share_over_16_7_ms"].get<double>(), 0.0);
  EXPECT_LE(j["share_over_16_7_ms"].get<double>(), 1.0);
}

}  // namespace
