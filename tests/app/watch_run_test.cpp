// Watching a finished run from the level-complete screen, through the real
// binary: the watched run ends in exactly the state the run ended in, the
// speeds play the run's frames at the rates they promise, Escape comes back
// to the result without storing anything, and the race against the new
// ghost is offered only after a new best time.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/RunRecording.h"
#include "platform/WatchRun.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// The first course to its finish (levelcom opens near frame 2190).
const std::string kDrive = "5 tap 973 588\n6 key down up\n2200 key up up\n";
// Late enough that the result screen's buttons have slid in.
constexpr long kPressWatch = 2400;

using testsupport::slurp;

// What the recordings folder holds, file by file.
std::map<std::string, std::string> recordings(const fs::path& data) {
  std::map<std::string, std::string> m;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(data / "recordings", ec)) m[e.path().filename()] = slurp(e.path());
  return m;
}

struct WatchLine {
  std::string what;  // "playing 2x", "paused 1x", "step 1x", "end of run 1x"
  long frame, step, shown;
};

std::vector<WatchLine> watchLines(const testsupport::GameRun& r) {
  static const std::regex line(R"(watch run: (.+) \(frame (\d+), step (\d+), shown (\d+)\))");
  std::vector<WatchLine> v;
  std::smatch m;
  for (const auto& [f, t] : r.log)
    if (std::regex_match(t, m, line)) v.push_back({m[1], std::stol(m[2]), std::stol(m[3]), std::stol(m[4])});
  return v;
}

class WatchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sy_watch_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path script(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  testsupport::GameRun play(const std::string& name, const std::string& text) {
    const fs::path d = dir_ / name;
    fs::create_directories(d);
    fs::path s = script(name + ".txt", text);
    return testsupport::runScripted(d, "VelkLevel-1", s.string());
  }

  fs::path dir_;
};

TEST_F(WatchRun, EndsInTheRunsOwnStateThroughPausesStepsAndSpeeds) {
  // 1x, then double, half, paused with three single steps, then normal to the end.
  const long w = kPressWatch;
  std::ostringstream s;
  s << kDrive << w << " press WatchRunBtn\n"
    // The player's own reverse key while watching must not reach the run.
    << w + 20 << " key down down\n" << w + 200 << " key up down\n"
    << w + 60 << " key down 3\n" << w + 180 << " key down 1\n" << w + 300 << " key down space\n"
    << w + 340 << " key down .\n" << w + 350 << " key down .\n" << w + 360 << " key down .\n"
    << w + 380 << " key down 2\n" << w + 381 << " key down space\n" << w + 2500 << " quit\n";
  const testsupport::GameRun watched = play("watched", s.str());
  ASSERT_EQ(watched.code, 0) << watched.out;

  sy::RunRecording run;
  std::string err;
  ASSERT_TRUE(run.read((dir_ / "watched" / "data" / "recordings" / "VelkLevel-1.last.syrec").string(), err)) << err;
  const std::vector<WatchLine> lines = watchLines(watched);
  ASSERT_FALSE(lines.empty()) << watched.out;
  EXPECT_EQ(lines.back().what, "end of run 1x");
  EXPECT_EQ(lines.back().frame, run.frames) << "every frame of the run played";
  const std::string last = std::to_string(run.frames);
  EXPECT_EQ(watched.field("WatchRun.shownText"), "WATCHING  end of run  1x  frame " + last + " / " + last);

  // Each stretch between two changes: the run's frames per shown frame the
  // mode promises, and physics at its own 50 steps to 60 frames.
  const std::map<std::string, std::pair<long, long>> perShown = {
      {"playing 1x", {1, 1}}, {"playing 2x", {2, 1}}, {"playing 0.5x", {1, 2}},
      {"paused 0.5x", {0, 1}}, {"paused 1x", {0, 1}}, {"step 0.5x", {0, 1}}};
  int stepsSeen = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const WatchLine &a = lines[i], &b = lines[i + 1];
    SCOPED_TRACE(a.what + " from shown frame " + std::to_string(a.shown));
    const long frames = b.frame - a.frame, shown = b.shown - a.shown, steps = b.step - a.step;
    if (b.what.rfind("step", 0) == 0) {
      EXPECT_EQ(steps, 1) << "a step is one physics step";
      EXPECT_LE(frames, 2);
      ++stepsSeen;
      continue;
    }
    auto it = perShown.find(a.what);
    ASSERT_NE(it, perShown.end());
    if (b.what.rfind("end of run", 0) == 0) {
      // Changes are noted as a shown frame begins, the end once its frames have played.
      EXPECT_EQ(frames * it->second.second, (shown + 1) * it->second.first) << "the end came on time";
    } else {
      EXPECT_EQ(frames * it->second.second, shown * it->second.first);
      if (a.what.rfind("playing", 0) == 0) {
        EXPECT_GE(shown, 59) << "long enough a stretch to show the rate";
      }
    }
    EXPECT_LE(std::abs(steps * 6 - frames * 5), 6) << frames << " frames, " << steps << " steps";
  }
  EXPECT_EQ(stepsSeen, 3);

  // The same drive without a result screen to go to: the run's own last frame.
  const fs::path assets = dir_ / "assets";
  fs::create_directories(assets / "scenes");
  const fs::path shipped = fs::path(STUNTYARD_SOURCE_DIR) / "assets";
  for (const auto& e : fs::directory_iterator(shipped))
    if (e.path().filename() != "scenes") fs::create_symlink(e.path(), assets / e.path().filename());
  for (const auto& e : fs::directory_iterator(shipped / "scenes"))
    if (e.path().filename() != "levelcom.json") fs::create_symlink(e.path(), assets / "scenes" / e.path().filename());
  // No ghost drives while a run is watched, and none here: no best stored.
  for (const auto& o : watched.dump["objects"]) EXPECT_NE(o["name"], "Ghost") << "no ghost in the watched run";
  const fs::path ownDump = dir_ / "own.json";
  const testsupport::Process own = testsupport::runCommand(
      testsupport::gameCommand(assets.string()) + " --headless --quiet --scene VelkLevel-1 --data-dir '" +
      (dir_ / "own").string() + "' --input '" + script("own.txt", kDrive).string() + "' --frames " +
      std::to_string(run.frames) + " --dump '" + ownDump.string() + "'");
  ASSERT_EQ(own.code, 0) << own.out;
  const nlohmann::json a = testsupport::readJson(ownDump.string());
  ASSERT_EQ(a["scene"], "VelkLevel-1");
  ASSERT_EQ(watched.dump["scene"], "VelkLevel-1");
  // Every object where the run left it.
  const nlohmann::json &mine = a["objects"], &seen = watched.dump["objects"];
  ASSERT_EQ(mine.size(), seen.size());
  size_t differ = 0;
  std::string first;
  for (size_t i = 0; i < mine.size(); ++i)
    if (mine[i] != seen[i] && differ++ == 0) first = mine[i].dump() + "\n watched: " + seen[i].dump();
  EXPECT_EQ(differ, 0u) << "first: " << first;
  for (const char* f : {"camer.displayMinutes", "camer.displaySeconds"}) EXPECT_EQ(a["fields"][f], watched.field(f)) << f;
}

TEST_F(WatchRun, EscapeComesBackToTheResultAndNothingIsStored) {
  const testsupport::GameRun plain = play("plain", kDrive + "2700 quit\n");
  const long w = kPressWatch;
  std::ostringstream s;
  // A flip of the pause key and a double-speed stretch, then back out midway.
  s << kDrive << w << " press WatchRunBtn\n"
    << w + 30 << " key down 3\n" << w + 150 << " key down escape\n" << w + 300 << " quit\n";
  const testsupport::GameRun back = play("back", s.str());
  ASSERT_EQ(plain.code, 0) << plain.out;
  ASSERT_EQ(back.code, 0) << back.out;
  EXPECT_NE(back.out.find("scenes: VelkLevel-1 levelcom VelkLevel-1 levelcom"), std::string::npos) << back.out;
  EXPECT_EQ(back.dump["scene"], "levelcom");
  EXPECT_EQ(back.frames("watch run: back to levelcom").size(), 1u);
  EXPECT_EQ(back.field("WatchRun.shownMode"), "") << "the overlay is gone";

  // The result as it was: the same points, stars and stored progress, the
  // same recordings byte for byte (a rating again would add the points twice).
  EXPECT_EQ(back.dump["settings"], plain.dump["settings"]);
  EXPECT_EQ(recordings(dir_ / "back" / "data"), recordings(dir_ / "plain" / "data"));
  EXPECT_FALSE(recordings(dir_ / "plain" / "data").empty());
  EXPECT_EQ(back.field("gamewin.levelscore"), plain.field("gamewin.levelscore"));
  EXPECT_EQ(back.field("gamewin.lastRunNewBest"), true);
  for (const auto& o : back.dump["inactive"]) EXPECT_NE(o, "WatchRunBtn") << "watching is offered again";
}

TEST_F(WatchRun, TheOverlaysButtonsAndAPadDoWhatTheKeysDo) {
  // Taps at the buttons' centres on the 1280 x 720 screen (the pointer counts from the bottom).
  auto tap = [](int button) {
    const sy::Rect r = sy::WatchRun::buttonRect(button, 1280, 720);
    return "tap " + std::to_string(static_cast<int>(r.center().x)) + " " +
           std::to_string(static_cast<int>(720 - r.center().y));
  };
  const char* pad[] = {"gamepad start", "gamepad dpad right", "gamepad left shoulder", "gamepad dpad up",
                       "gamepad right shoulder", "gamepad b"};
  const struct {
    int button;
    const char* then;  // the watch's next log line
  } presses[] = {{4, "playing 2x"}, {0, "paused 2x"}, {1, "step 2x"}, {2, "paused 0.5x"},
                 {0, "playing 0.5x"}, {3, "playing 1x"}, {5, "back to levelcom"}};
  for (const char* way : {"taps", "pad"}) {
    SCOPED_TRACE(way);
    std::string text = kDrive + std::to_string(kPressWatch) + " press WatchRunBtn\n";
    long f = kPressWatch + 20;
    for (const auto& p : presses)
      text += std::to_string(f += 20) + " " +
              (std::string(way) == "taps" ? tap(p.button) : "key down " + std::string(pad[p.button])) + "\n";
    // A tap beside the row (on the course) changes nothing.
    text += std::to_string(kPressWatch + 30) + " tap 640 400\n" + std::to_string(f + 60) + " quit\n";
    const testsupport::GameRun r = play(way, text);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> said;
    for (const auto& [frame, line] : r.log)
      if (line.rfind("watch run: ", 0) == 0 && line.rfind("watch run of", 0) != 0)
        said.push_back(line.substr(11, line.find(" (") - 11));
    std::vector<std::string> expected;
    for (const auto& p : presses) expected.push_back(p.then);
    EXPECT_EQ(said, expected);
    EXPECT_EQ(r.dump["scene"], "levelcom");
  }
}

TEST_F(WatchRun, RaceGhostIsOfferedOnlyAfterANewBest) {
  // A first run sets the best; the same drive three seconds late does not.
  std::string late;
  std::istringstream in(kDrive);
  for (std::string line; std::getline(in, line);) {
    const long f = std::stol(line);
    late += std::to_string(f < 6 ? f : f + 180) + line.substr(line.find(' ')) + "\n";
  }
  // With ghosts switched off a new best has no ghost to race.
  const struct {
    const char* name;
    const char* store;
    std::string drive;
    long press;
    bool offered;
    const char* extra;
  } cases[] = {{"first", "store", kDrive, kPressWatch, true, ""},
               {"late", "store", late, kPressWatch + 180, false, ""},
               {"ghosts off", "off", kDrive, kPressWatch, false, "--store sy.ghost=int:0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(dir_ / c.name);
    const fs::path s = script(std::string(c.name) + ".txt", c.drive + std::to_string(c.press) + " press RaceGhostBtn\n" +
                                                             std::to_string(c.press + 60) + " quit\n");
    const testsupport::GameRun r = testsupport::runScripted(
        dir_ / c.name, "VelkLevel-1", s.string(), "--data-dir '" + (dir_ / c.store).string() + "' " + c.extra);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.frames("race ghost of VelkLevel-1").size(), c.offered ? 1u : 0u) << r.out;
    const bool again = r.out.find("scenes: VelkLevel-1 levelcom VelkLevel-1") != std::string::npos;
    EXPECT_EQ(again, c.offered) << "a fresh run of the course\n" << r.out;
    bool ghost = false;
    for (const auto& o : r.dump["objects"]) ghost = ghost || o["name"] == "Ghost";
    EXPECT_EQ(ghost, c.offered) << "the new best run's ghost drives the fresh run";
    EXPECT_EQ(r.field("gamewin.lastRunNewBest"), std::string(c.name) != "late");
  }
}

TEST_F(WatchRun, ASavePointThatPlaysDifferentlyStopsTheWatchAndSaysSo) {
  // A finished run, then its result screen opened again in a new game, watched from the file.
  const testsupport::GameRun first = play("first", kDrive + "2300 quit\n");
  ASSERT_EQ(first.code, 0) << first.out;
  const fs::path kept = dir_ / "first" / "data" / "recordings" / "VelkLevel-1.last.syrec";
  sy::RunRecording run;
  std::string err;
  ASSERT_TRUE(run.read(kept.string(), err)) << err;
  ASSERT_GE(run.savePoints.size(), 2u);
  const sy::RunRecording::SavePoint target = run.savePoints[1];

  const struct {
    const char* name;
    bool tampered;
  } cases[] = {{"as recorded", false}, {"tampered", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir_ / c.name / "data";
    fs::create_directories(data / "recordings");
    sy::RunRecording r = run;
    if (c.tampered) {
      // A pose nudged by a millimetre, its save point's checksum made to agree: a
      // well-formed file whose run cannot be played to it.
      sy::RunRecording::Pose& p = r.poses[static_cast<size_t>(target.step - r.firstPoseStep)];
      p.position.x += 0.001f;
      r.savePoints[1].poseSum = sy::RunRecording::poseChecksum(p);
    }
    ASSERT_TRUE(r.write((data / "recordings" / "VelkLevel-1.last.syrec").string(), err)) << err;
    const fs::path s = script(std::string(c.name) + ".txt",
                              "90 press WatchRunBtn\n" + std::to_string(run.frames + 200) + " quit\n");
    const testsupport::GameRun w = testsupport::runScripted(
        dir_ / c.name, "levelcom", s.string(), "--set camer.LevelName=VelkLevel-1 --set camer.displaySeconds=35");
    ASSERT_EQ(w.code, 0) << w.out;
    ASSERT_EQ(w.frames("watch run of VelkLevel-1 (").size(), 1u) << w.out;
    const auto alarms = w.frames("watch run: determinism alarm: VelkLevel-1 differs from its recording at save point " +
                                 target.name + " (physics step " + std::to_string(target.step));
    if (c.tampered) {
      EXPECT_EQ(alarms.size(), 1u) << "one log line";
      EXPECT_EQ(w.field("WatchRun.shownMode"), "stopped");
      EXPECT_EQ(w.field("WatchRun.shownText"),
                "The run played differently at save point " + target.name + ": watching stopped.");
      EXPECT_TRUE(w.frames("watch run: end of run").empty()) << "nothing played past it";
    } else {
      EXPECT_TRUE(alarms.empty());
      EXPECT_EQ(w.field("WatchRun.shownMode"), "end of run") << "every save point met, to the end";
    }
  }
}

TEST_F(WatchRun, ADamagedRecordingIsRefusedWithItsReasonAndKeptAside) {
  const testsupport::GameRun first = play("first", kDrive + "2300 quit\n");
  ASSERT_EQ(first.code, 0) << first.out;
  const fs::path kept = dir_ / "first" / "data" / "recordings" / "VelkLevel-1.last.syrec";
  const std::string good = slurp(kept);
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {{"cut short", good.substr(0, good.size() / 2), "truncated"},
               {"edited", std::string(good).replace(good.find("frames "), 8, "frames 9"), "checksum mismatch"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir_ / c.name / "data";
    fs::create_directories(data / "recordings");
    std::ofstream(data / "recordings" / "VelkLevel-1.last.syrec", std::ios::binary) << c.text;
    const fs::path s = script(std::string(c.name) + ".txt", "90 press WatchRunBtn\n150 quit\n");
    const testsupport::GameRun w = testsupport::runScripted(dir_ / c.name, "levelcom", s.string(),
                                                            "--set camer.LevelName=VelkLevel-1");
    ASSERT_EQ(w.code, 0) << w.out;
    const auto refused = w.frames("watch run of VelkLevel-1 refused: " + std::string(c.reason));
    EXPECT_EQ(refused.size(), 1u) << w.out;
    EXPECT_EQ(w.dump["scene"], "levelcom") << "nothing played";
    EXPECT_EQ(w.field("WatchRun.shownMode"), "");
    EXPECT_FALSE(fs::exists(data / "recordings" / "VelkLevel-1.last.syrec"));
    EXPECT_EQ(slurp(data / "recordings" / "VelkLevel-1.last.syrec.refused"), c.text) << "kept aside unchanged";
    bool hidden = false;
    for (const auto& o : w.dump["inactive"]) hidden = hidden || o == "WatchRunBtn";
    EXPECT_TRUE(hidden) << "no longer offered";
  }
}

}  // namespace
