// Fair runs of the truck courses through the real binary: a retry is timed
// on its own clock, nothing moves before the clock starts at any frame rate,
// the camera frames the truck after a respawn, and a flip counts only when
// the run goes on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Each test runs the built game as a child process on a scripted input and judges it from outside,
// by its exit code, its log and a JSON dump of its state. For most tests drive() composes the
// command line, gives the run its own data folder and collects the results in a GameRun, whose
// lines() and object() then pick out what is checked. A dump shows only the moment the run
// stopped, so a test that needs a state midway drives the same script again with --frames set to
// that point. This relies on a script playing out the same way each time.
struct LogLine {
  long frame;
  std::string text;
};

struct GameRun {
  int code = -1;
  std::string out;
  nlohmann::json dump;
  std::vector<LogLine> log;

  // rfind with position 0 can only match at the start of the text, so a prefix found further along
  // a line does not count. The copies stay in log order, which lets tests take front() as the
  // earliest.
  std::vector<LogLine> lines(const std::string& prefix) const {
    std::vector<LogLine> v;
    for (const auto& l : log)
      if (l.text.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
  }
  // Gives the first match, or null when there is none. The pointer leads into this run's own dump,
  // so it is good only while the GameRun lives. Reading a missing key from a const json is
  // undefined, so callers check that the dump is an object first and ask for keys the listed
  // objects carry.
  const nlohmann::json* object(const std::string& key, const std::string& value) const {
    for (const auto& o : dump["objects"])
      if (o[key] == value) return &o;
    return nullptr;
  }
  static double distance(const nlohmann::json& a, const nlohmann::json& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(d);
  }
};

class FairRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests running at the same time out of each other's
    // files. Ids come round again, hence the removal of any leftover folder before it is made
    // anew.
    dir_ = fs::temp_directory_path() / ("sy_fair_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays a file from tests/scripts in one scene. The counter gives each call its own data folder,
  // so no score or setting carries over from an earlier run in the same test. The extra options go
  // last and unquoted, so one string can hold several. The exit code is only stored: checking it
  // is up to the test.
  GameRun drive(const std::string& script, const std::string& scene, const std::string& extra = "",
               const std::string& assets = std::string(STUNTYARD_SOURCE_DIR) + "/assets") {
    GameRun r;
    const std::string tag = std::to_string(runs_++);
    const fs::path dump = dir_ / ("dump" + tag), log = dir_ / ("log" + tag);
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(assets) + " --headless --quiet --scene " +
        scene + " --data-dir '" + (dir_ / ("data" + tag)).string() + "' --input '" + STUNTYARD_SOURCE_DIR +
        "/tests/scripts/" + script + "' --dump '" + dump.string() + "' --log '" + log.string() + "' " + extra);
    r.code = p.code;
    r.out = p.out;
    r.dump = testsupport::readJson(dump.string());
    std::ifstream l(log);
    // Splits off the frame number and the level: "[frame 12] debug: biketoload=monsterbike"
    // becomes frame 12 with the text "biketoload=monsterbike". The whole line has to fit, and
    // lines of another shape are dropped.
    static const std::regex line(R"(\[frame (\d+)\] \w+: (.*))");
    std::string s;
    std::smatch m;
    while (std::getline(l, s))
      if (std::regex_match(s, m, line)) r.log.push_back({std::stol(m[1]), m[2]});
    return r;
  }

  fs::path dir_;
  int runs_ = 0;
};

}  // namespace

TEST_F(FairRun, RetryFromThePausePanelIsRatedByItsOwnTime) {
  GameRun r = drive("velk1_retry.txt", "VelkLevel-1");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  ASSERT_EQ(r.lines("Retry").size(), 1u);
  EXPECT_EQ(r.dump["scene"], "levelcom");
  // The clean run after the retry takes about 35 s; the 29 s before it do not count.
  auto rated = r.lines("_totalSecs++++++");
  ASSERT_EQ(rated.size(), 1u);
  std::smatch m;
  // The six plus signs are part of the logged text; the minutes and the seconds follow it, as in
  // 0Sec35.
  ASSERT_TRUE(std::regex_match(rated[0].text, m, std::regex(R"(_totalSecs\+{6}(\d+)Sec(\d+))")));
  // With the time before the retry added, 29 + 35 = 64 s would be logged as 1Sec4 and fail both
  // the minutes and the lower bound on the seconds.
  EXPECT_EQ(std::stoi(m[1]), 0);
  EXPECT_GE(std::stoi(m[2]), 30);
  EXPECT_LT(std::stoi(m[2]), 45);
  // The default of -1 makes a score that was never stored fail the comparison instead of throwing.
  EXPECT_EQ(r.dump["settings"].value("Score", -1), 1000);
}

// Every other way of starting a course again, or the next one, is a new run
// on a clock of its own too: each time a run is rated by is about what a
// clean run takes, never with the time before added.
TEST_F(FairRun, EveryRestartIsTimedOnItsOwnClock) {
  // The two families log their time differently: whole minutes and seconds for one, seconds with a
  // fraction and some trailing text for the other.
  const std::regex rated(R"(_totalSecs\+{6}(\d+)Sec(\d+))"), classic(R"(bikemove: finish after ([\d.]+) s.*)");
  struct Case {
    const char* what;
    const char* scene;
    const char* script;
    bool classicClock;
    size_t runs;       // finishes rated
    // Both ends are included. The range has to stay narrow enough that a clean run plus the time
    // before it falls outside.
    int fastest, slowest;  // seconds a clean run takes
  } cases[] = {
      {"truck, level-complete replay", "VelkLevel-1", "velk1_replay.txt", false, 2, 30, 45},
      {"career, the overlay's retry at 0:11", "Level1", "career1_retry.txt", false, 1, 20, 30},
      {"career, level-complete replay", "Level1", "career1_replay.txt", false, 2, 20, 30},
      {"bike tour, level-complete replay", "Stunt1", "biketour1_replay.txt", false, 2, 5, 15},
      {"classic, reset after a fall at 0:05", "LEVEL1", "classic_reset_finish.txt", true, 1, 10, 15},
      {"bike tour, the next course", "Stunt1", "biketour1_next_on.txt", false, 2, 5, 15},
      {"classic, the next course", "LEVEL1", "classic_next_on.txt", true, 2, 10, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun r = drive(c.script, c.scene);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    auto finishes = r.lines(c.classicClock ? "bikemove: finish after" : "_totalSecs++++++");
    ASSERT_EQ(finishes.size(), c.runs) << r.out;
    for (const LogLine& f : finishes) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(f.text, m, c.classicClock ? classic : rated)) << f.text;
      // Brings both forms to seconds, so that 1Sec5 counts as 65 and not as 5.
      const double seconds = c.classicClock ? std::stod(m[1]) : std::stoi(m[1]) * 60 + std::stoi(m[2]);
      EXPECT_GE(seconds, c.fastest) << "frame " << f.frame;
      EXPECT_LE(seconds, c.slowest) << "frame " << f.frame;
    }
  }
}

TEST_F(FairRun, NothingMovesBeforeTheClockStartsAtAnyFrameRate) {
  // Holding drive from the first frame, no skip: the 400-frame intro holds
  // the truck at the start line however long a frame is.
  struct Case {
    const char* what;
    const char* scene;
    const char* script;
    // Text here must end in a space, because --frame-time is appended straight after it.
    const char* extra;
    // An index into the dumped position: 0 is x, 2 is z.
    int along;  // the axis the course runs along
  } cases[] = {
      {"truck tour, keyboard", "VelkLevel-1", "velk1_hold_in_intro.txt", "", 2},
      {"career, touch pedal", "Level1", "career1_touch_in_intro.txt", "--set Motorcycle_Controller.onTouchDevice=true ", 0},
  };
  for (const Case& c : cases)
    for (const char* frameTime : {"0.0166666667", "0.0333333333", "0.05"}) {
      SCOPED_TRACE(std::string(c.what) + " at " + frameTime);
      const std::string extra = std::string(c.extra) + "--frame-time " + frameTime;
      // Four frames short of the intro's end. In game time that is 6.6 s at the shortest frame and
      // 19.8 s at the longest, so a truck that moved by elapsed time would have three times as
      // long to creep away.
      GameRun intro = drive(c.script, c.scene, extra + " --frames 396");
      ASSERT_EQ(intro.code, 0) << intro.out;
      ASSERT_TRUE(intro.dump.is_object()) << intro.out;
      EXPECT_EQ(intro.dump["fields"].value("camer.gameActive", -1), 0) << "still in the intro";
      const nlohmann::json* truck = intro.object("tag", "Player");
      ASSERT_NE(truck, nullptr);
      // The absolute value also catches a truck that rolls backwards off the line.
      EXPECT_LT(std::fabs((*truck)["position"][c.along].get<double>()), 0.5);
      // Once it ends the truck drives off on the clock.
      GameRun after = drive(c.script, c.scene, extra + " --frames 520");
      ASSERT_TRUE(after.dump.is_object()) << after.out;
      truck = after.object("tag", "Player");
      ASSERT_NE(truck, nullptr);
      // Frame 520 is 120 frames past the intro, which is 2 s of driving at the shortest frame time
      // and 6 s at the longest; the bound has to hold for the shortest.
      EXPECT_GT((*truck)["position"][c.along].get<double>(), 3.0);
    }
}

TEST_F(FairRun, TheCameraFramesTheTruckOnTheFirstFrameAfterARespawn) {
  GameRun whole = drive("velk1_fall.txt", "VelkLevel-1");
  auto spawns = whole.lines("biketoload=");
  // One spawn at the start and one after the fall. The frame of the second is where the next run
  // is cut off, so the test follows the script if its timing changes.
  ASSERT_EQ(spawns.size(), 2u) << whole.out;
  ASSERT_EQ(whole.lines("position ").size(), 1u) << "respawned at the save point";
  GameRun first = drive("velk1_fall.txt", "VelkLevel-1", "--frames " + std::to_string(spawns[1].frame + 1));
  ASSERT_TRUE(first.dump.is_object()) << first.out;
  const nlohmann::json* truck = first.object("tag", "Player");
  const nlohmann::json* camera = first.object("name", "Main Camera");
  ASSERT_NE(truck, nullptr);
  ASSERT_NE(camera, nullptr);
  // Shows that the truck stands at the save point. Near the start line the distance check below
  // could pass without a respawn having moved anything.
  EXPECT_GT((*truck)["position"][2].get<double>(), 250.0);
  EXPECT_LT(GameRun::distance((*camera)["position"], (*truck)["position"]), 20.0);
}

TEST_F(FairRun, AFlipCountsOnlyWhenTheRunGoesOn) {
  // Nosed over: the driver is thrown off, and the tumbling truck turns past a
  // full flip afterwards. No stunt, no fireworks.
  GameRun crash = drive("velk1_tumble.txt", "VelkLevel-1");
  ASSERT_EQ(crash.code, 0) << crash.out;
  auto falls = crash.lines("count");
  auto flips = crash.lines("flip ");
  ASSERT_FALSE(falls.empty());
  // Without a logged flip the check for no stunt would pass on a truck that never turned over.
  ASSERT_FALSE(flips.empty()) << "the tumble turned the truck past 340 degrees";
  EXPECT_TRUE(crash.lines("stunt ").empty());
  // A back flip landed on the wheels is shown, once.
  GameRun clean = drive("velk3_backflip.txt", "VelkLevel-3");
  ASSERT_EQ(clean.code, 0) << clean.out;
  EXPECT_TRUE(clean.lines("count").empty()) << "the landing was clean";
  auto stunts = clean.lines("stunt ");
  ASSERT_EQ(stunts.size(), 1u);
  EXPECT_EQ(stunts[0].text, "stunt Back Flip");
  ASSERT_FALSE(clean.lines("flip ").empty());
  // The flip is logged once the turn is made and the stunt only later, so an equal frame would
  // mean it was shown without waiting for the landing.
  EXPECT_GT(stunts[0].frame, clean.lines("flip ").front().frame);
}

TEST_F(FairRun, ARoofLandingAfterAFlipShowsNoFlip) {
  // The shipped assets, with VelkLevel-1's start point 90 units up: a drop
  // long enough for a flip and a half.
  const fs::path shipped = fs::path(STUNTYARD_SOURCE_DIR) / "assets", assets = dir_ / "assets";
  // The scenes folder is a real one holding links, not a link itself: writing the changed course
  // through a linked folder would overwrite the shipped file.
  fs::create_directories(assets / "scenes");
  for (const auto& e : fs::directory_iterator(shipped))
    if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), assets / e.path().filename());
  for (const auto& e : fs::directory_iterator(shipped / "scenes"))
    if (e.path().filename() != "VelkLevel-1.json") fs::create_symlink(e.path(), assets / "scenes" / e.path().filename());
  std::ifstream in(shipped / "scenes" / "VelkLevel-1.json");
  // The last two arguments let a parse error throw and allow comments in the scene file.
  nlohmann::json course = nlohmann::json::parse(in, nullptr, true, true);
  bool raised = false;
  for (auto& o : course["objects"])
    if (o["name"] == "playerPoint") {
      o["position"] = {0, 90, 20};
      raised = true;
    }
  ASSERT_TRUE(raised) << "VelkLevel-1 has no playerPoint at the top level";
  // The temporary stream closes at the end of this statement, so the course is fully on disk
  // before the game starts.
  std::ofstream(assets / "scenes" / "VelkLevel-1.json") << course.dump(1);

  GameRun r = drive("velk1_drop_flip_roof.txt", "VelkLevel-1", "", assets.string());
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  auto flips = r.lines("flip "), falls = r.lines("count");
  ASSERT_EQ(flips.size(), 1u) << "a full turn in the air";
  ASSERT_FALSE(falls.empty()) << "the driver was thrown";
  EXPECT_GT(falls.front().frame, flips.front().frame) << "thrown on landing, after the flip";
  EXPECT_TRUE(r.lines("stunt ").empty());
  // Between the flip and the landing, and after it, the flip text stays empty.
  const long between = (flips.front().frame + falls.front().frame) / 2;
  GameRun inAir = drive("velk1_drop_flip_roof.txt", "VelkLevel-1", "--frames " + std::to_string(between), assets.string());
  for (const GameRun* run : {&inAir, &r}) {
    ASSERT_TRUE(run->dump.is_object()) << run->out;
    const nlohmann::json* text = run->object("name", "TextOnFlip");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ((*text)["text"], "");
  }
}

TEST_F(FairRun, GamepadTriggerDrivesEscapePausesAndWDrivesOn) {
  auto truckZ = [](const GameRun& r) {
    const nlohmann::json* t = r.object("tag", "Player");
    // A dump without a truck gives a far negative value, so the check on the trigger run fails
    // instead of following a null pointer.
    return t ? (*t)["position"][2].get<double>() : -1e9;
  };
  // Five stops along one script: driving, two while paused, one just after the resume and the full
  // run. Frames 299 and 301 lie either side of the resume, so a change to the script's timing has
  // to be matched here.
  GameRun onTrigger = drive("velk1_pad_and_keys.txt", "VelkLevel-1", "--frames 200");
  GameRun paused = drive("velk1_pad_and_keys.txt", "VelkLevel-1", "--frames 290");
  GameRun pausedLater = drive("velk1_pad_and_keys.txt", "VelkLevel-1", "--frames 299");
  GameRun resumed = drive("velk1_pad_and_keys.txt", "VelkLevel-1", "--frames 301");
  GameRun onW = drive("velk1_pad_and_keys.txt", "VelkLevel-1");
  for (const GameRun* r : {&onTrigger, &paused, &pausedLater, &resumed, &onW}) ASSERT_TRUE(r->dump.is_object()) << r->out;
  EXPECT_GT(truckZ(onTrigger), 10.0) << "the trigger drove the truck off";
  EXPECT_EQ(paused.dump["timeScale"], 0.0);
  EXPECT_EQ(paused.dump["fields"].value("JControlledCar.gamePause", false), true);
  EXPECT_NE(paused.object("name", "closebutton"), nullptr) << "the pause panel is up";
  // Exact equality is meant: with time stopped, nine more frames must not shift the truck at all.
  EXPECT_EQ(truckZ(paused), truckZ(pausedLater)) << "frozen while paused";
  EXPECT_EQ(resumed.dump["timeScale"], 1.0);
  // The default is the opposite of the expected value, here and in the paused check, so a missing
  // field fails.
  EXPECT_EQ(resumed.dump["fields"].value("JControlledCar.gamePause", true), false);
  EXPECT_EQ(resumed.object("name", "closebutton"), nullptr) << "the panel is gone";
  EXPECT_GT(truckZ(onW), truckZ(resumed) + 10.0) << "W drives on";
}

TEST_F(FairRun, APadsStartPausesAndResumesEveryKindOfCourse) {
  struct Case {
    const char* scene;
    const char* pausedFlag;  // the course's own pause state, empty: the overlay's panel
  } cases[] = {{"VelkLevel-1", "JControlledCar.gamePause"}, {"Level1", ""}, {"Stunt1", "SmoothFollowCs.gamePause"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    GameRun paused = drive("pad_start_pause.txt", c.scene, "--frames 40");
    GameRun resumed = drive("pad_start_pause.txt", c.scene);
    ASSERT_TRUE(paused.dump.is_object()) << paused.out;
    ASSERT_TRUE(resumed.dump.is_object()) << resumed.out;
    EXPECT_EQ(paused.dump["timeScale"], 0.0);
    EXPECT_EQ(resumed.dump["timeScale"], 1.0);
    // Tests the first character, which is the terminator when the flag is empty.
    if (*c.pausedFlag) {
      EXPECT_EQ(paused.dump["fields"].value(c.pausedFlag, false), true);
      EXPECT_EQ(resumed.dump["fields"].value(c.pausedFlag, true), false);
    } else {
      EXPECT_NE(paused.object("name", "Resume"), nullptr) << "the overlay's panel is up";
      EXPECT_EQ(resumed.object("name", "Resume"), nullptr);
    }
  }
}

TEST_F(FairRun, TheCareerAndTheBikeTourRideOnThePadsTrigger) {
  for (const char* scene : {"Level1", "Stunt1"}) {
    SCOPED_TRACE(scene);
    GameRun r = drive("pad_ride.txt", scene);
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    const nlohmann::json* v = r.object("tag", "Player");
    ASSERT_NE(v, nullptr);
    // These two courses are measured along x, where the truck course uses z.
    EXPECT_GT((*v)["position"][0].get<double>(), 20.0) << "ridden off the start on the trigger alone";
  }
}

TEST_F(FairRun, TheConsoleShowsWarningsUnlessVerboseTheLogFileKeepsAll) {
  // Built without drive(), which passes --quiet and its own --log and would hide the defaults
  // tested here. The string ends inside an open quote that each run closes after its folder.
  const std::string base = testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") +
                           " --headless --scene VelkLevel-1 --frames 30 --data-dir '";
  testsupport::Process plain = testsupport::runCommand(base + (dir_ / "plain").string() + "'");
  testsupport::Process verbose = testsupport::runCommand(base + (dir_ / "verbose").string() + "' --verbose");
  ASSERT_EQ(plain.code, 0) << plain.out;
  ASSERT_EQ(verbose.code, 0) << verbose.out;
  EXPECT_EQ(plain.out.find("debug: biketoload="), std::string::npos) << plain.out;
  EXPECT_NE(verbose.out.find("debug: biketoload="), std::string::npos) << verbose.out;
  // Every line went to the log file next to the stored settings.
  std::ifstream log(dir_ / "plain" / "stuntyard.log");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("debug: biketoload=monsterbike"), std::string::npos);
  // A second run keeps the first one's file aside rather than growing one file.
  testsupport::Process again = testsupport::runCommand(base + (dir_ / "plain").string() + "'");
  // The same data folder as the first run is what makes this one find an earlier log to set aside.
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_TRUE(fs::exists(dir_ / "plain" / "stuntyard.previous.log"));
}

TEST_F(FairRun, ShareSavesAPictureToThePicturesFolder) {
  const fs::path pictures = dir_ / "Pictures";  // not there yet: share makes it
  // Runs without --headless, since the picture needs a window to draw in; the offscreen driver
  // supplies one without a display. XDG_PICTURES_DIR points into the test's folder, which keeps
  // the picture out of the user's own.
  testsupport::Process p = testsupport::runCommand(
      "SDL_VIDEODRIVER=offscreen XDG_PICTURES_DIR='" + pictures.string() + "' " +
      testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") +
      " --scene levelcom --size 800x480 --frame-time 0.0166667 --set camer.LevelName=VelkLevel-1 --data-dir '" +
      (dir_ / "data").string() + "' --input '" + STUNTYARD_SOURCE_DIR + "/tests/scripts/levelcom_share.txt' --log '" +
      (dir_ / "share.log").string() + "' --quiet");
  // Comes before the exit code check, so a machine that cannot open a window skips the test
  // instead of failing it.
  if (p.out.find("no GL") != std::string::npos || p.out.find("could not open") != std::string::npos)
    GTEST_SKIP() << "no window can be opened here: " << p.out;
  ASSERT_EQ(p.code, 0) << p.out;
  // Iterating over a missing folder would throw. The guard leaves the list empty instead, and the
  // count below fails with the game's output.
  std::vector<fs::path> shots;
  if (fs::exists(pictures))
    for (const auto& e : fs::directory_iterator(pictures)) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u) << p.out;
  EXPECT_EQ(shots[0].extension(), ".png");
  // The course name in the file name comes from the camer.LevelName set on the command line, as no
  // course was played in this run.
  EXPECT_EQ(shots[0].filename().string().rfind("stuntyard-VelkLevel-1-", 0), 0u) << shots[0];
  EXPECT_GT(fs::file_size(shots[0]), 1000u);
  // The player is told where it went.
  std::ifstream log(dir_ / "share.log");
  std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("Picture saved to " + shots[0].string()), std::string::npos) << all;
}
