// The command line as tests and scripted checks drive it: the real binary,
// run as a separate process against a small asset folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

using RunResult = testsupport::Process;

// Each test gets its own folder, holding its input scripts, dump and log, and the data dir handed
// to the game. Since run() names the same data dir on every call, values stored by one process are
// there for the next one in the same test, while no test sees another's. dump() builds on run()
// and hands back the parsed end state.
class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side apart. An id can be
    // reused, so SetUp also clears whatever an earlier run left under the same name.
    dir_ = fs::temp_directory_path() / ("sy_cli_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }

  // Runs the game with the fixture assets; stdout and stderr together.
  RunResult run(const std::string& args) {
    return testsupport::runCommand(testsupport::gameCommand(std::string(STUNTYARD_FIXTURE_DIR) + "/app") +
                                   " --headless --quiet --data-dir '" + (dir_ / "data").string() + "' " + args);
  }

  // Uses EXPECT for the exit code because gtest's ASSERT macros only work in functions returning
  // void. Each call writes the same dump.json, so the result is parsed before a later call can
  // overwrite it.
  nlohmann::json dump(const std::string& args) {
    std::string file = (dir_ / "dump.json").string();
    RunResult r = run(args + " --dump '" + file + "'");
    EXPECT_EQ(r.code, 0) << r.out;
    return testsupport::readJson(file);
  }

  fs::path dir_;
};

TEST_F(Cli, HelpListsEveryOption) {
  RunResult r = run("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--frame-time", "--frames", "--scene", "--size", "--data-dir", "--input",
                          "--set", "--store", "--dump", "--log", "--seed", "--help", "--screenshot-at",
                          "--render-scale"})
    EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
}

TEST_F(Cli, StartErrorsStopBeforeTheFirstFrame) {
  std::string badScript = write("bad.txt", "1 key down space\n\n# fine\n3 jump high\n");
  std::string logFile = (dir_ / "run.log").string();
  struct Case {
    std::string args;
    std::string expect;
  } cases[] = {
      {"--scene Nowhere", "unknown scene 'Nowhere'"},
      {"--scene Broken", "could not be loaded"},
      {"--input " + badScript, "line 4: unknown command 'jump'"},
      {"--set NoSuch.field=1", "no class-wide field 'NoSuch.field'"},
      {"--frames many", "--frames wants a whole number"},
      {"--size 12by4", "--size wants WIDTHxHEIGHT"},
      {"--store Score=float:1", "--store wants KEY=int:N or KEY=text:T"},
      {"--bogus", "unknown option '--bogus'"},
  };
  // A start error has its own exit code, 2, and the missing "headless run of" summary shows that
  // the run never got going.
  for (const auto& c : cases) {
    RunResult r = run(c.args + " --log " + logFile);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("headless run of"), std::string::npos) << c.args;
  }
}

// A fraction is the frame time the run steps by: 30 frames of 1/30 s are 1 s.
TEST_F(Cli, AFractionalFrameTimeStepsTheRun) {
  RunResult r = run("--frames 30 --frame-time 1/30");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("headless run of 30 frames (1 s of game time)"), std::string::npos) << r.out;
}

TEST_F(Cli, DumpHoldsSceneSettingsAndActiveObjectsInWorldSpace) {
  // No frame time is given, so the default of 1/60 s applies: 12 frames make 0.2 s.
  nlohmann::json j = dump("--frames 12 --store Score=int:1200 --store bike1data=text:true --store Odd=text:");
  EXPECT_EQ(j["scene"], "First");
  EXPECT_EQ(j["frame"], 12);
  EXPECT_NEAR(j["time"].get<double>(), 12.0 / 60.0, 1e-5);
  EXPECT_EQ(j["timeScale"], 1.0);
  EXPECT_EQ(j["settings"]["Score"], 1200);
  // A value stored as text stays a string in the dump, even when it reads like a boolean; the int
  // above comes back as a number.
  EXPECT_EQ(j["settings"]["bike1data"], "true");
  EXPECT_EQ(j["settings"]["Odd"], "");
  ASSERT_TRUE(j["fields"].is_object());
  ASSERT_EQ(j["objects"].size(), 3u);  // "Hidden" is inactive
  EXPECT_EQ(j["objects"][0]["name"], "Root");
  EXPECT_EQ(j["objects"][0]["tag"], "Player");
  EXPECT_EQ(j["objects"][1]["name"], "Kid");
  // Kid sits 1 ahead of Root, which is turned 90 degrees to the right: world +x.
  EXPECT_NEAR(j["objects"][1]["position"][0].get<double>(), 2.0, 1e-5);
  EXPECT_NEAR(j["objects"][1]["position"][1].get<double>(), 2.0, 1e-5);
  EXPECT_NEAR(j["objects"][1]["position"][2].get<double>(), 3.0, 1e-5);
  EXPECT_EQ(j["objects"][2]["name"], "Main Camera");
}

TEST_F(Cli, ScriptLoadsScenesAndQuits) {
  // The lines are deliberately out of frame order: the entry for frame 3 follows the one for frame
  // 5. There is no --frames here, so the quit on frame 9 is what ends the run and fixes the dumped
  // frame number.
  std::string script = write("s.txt",
                             "# load the second scene on frame 5, then stop\n"
                             "5 load Second\n"
                             "3 key down up\n"
                             "9 quit\n");
  nlohmann::json j = dump("--input " + script);
  EXPECT_EQ(j["scene"], "Second");
  EXPECT_EQ(j["frame"], 9);
  // Loading a scene replaces the first one's objects, so just the second scene's single object is
  // left.
  ASSERT_EQ(j["objects"].size(), 1u);
  EXPECT_EQ(j["objects"][0]["name"], "Other");
}

TEST_F(Cli, StoredValuesSurviveIntoTheNextRun) {
  dump("--frames 1 --store LevelsUnlocked=int:4");
  // This second process gets no --store, so the 4 can only have come from the data dir written by
  // the first.
  nlohmann::json j = dump("--frames 1");
  EXPECT_EQ(j["settings"]["LevelsUnlocked"], 4);
}

// A scene that cannot be loaded in the middle of a run is logged and the run goes on to its quit
// with exit code 0, unlike an unknown --scene at the start, which exits with 2.
TEST_F(Cli, LogFileLinesCarryTheirFrame) {
  std::string script = write("s.txt", "4 load Nowhere\n6 quit\n");
  std::string logFile = (dir_ / "run.log").string();
  RunResult r = run("--input " + script + " --log " + logFile);
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream in(logFile);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("[frame 4] error: cannot load scene 'Nowhere'"), std::string::npos) << ss.str();
}

TEST_F(Cli, SameInputSameResult) {
  std::string script = write("s.txt", "2 key down right\n30 key up right\n40 load Second\n50 quit\n");
  nlohmann::json a = dump("--input " + script + " --seed 7");
  nlohmann::json b = dump("--input " + script + " --seed 7");
  // Compares the whole end state as text. The JSON library keeps object keys sorted, so equal
  // content gives equal strings.
  EXPECT_EQ(a.dump(), b.dump());
}

// Bypasses run(), which would pass the fixture assets and a data dir. HOME points into the test
// folder instead, so a store written to the default place would show up at the path checked last.
TEST_F(Cli, HeadlessStartWithNothingToDoPlaysTheDemoOnAThrowawayStore) {
  // The game's own assets, no data dir: the demo must not touch the player's store.
  RunResult r = testsupport::runCommand("HOME='" + dir_.string() + "' XDG_DATA_HOME= '" + STUNTYARD_BINARY +
                                        "' --headless --quiet");
  const std::string& out = r.out;
  EXPECT_EQ(r.code, 0) << out;
  EXPECT_NE(out.find("scenes: Boot gameConfigs Menu LoadingScene TruckLevels LoadingScene VelkLevel-1 levelcom"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("stored: Score 1000"), std::string::npos) << out;
  EXPECT_NE(out.find("0 errors"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir_ / ".local/share/stuntyard")) << "the demo wrote into the player's store";
}

TEST(Options, ParsesEveryFormat) {
  app::Options o;
  std::string err;
  ASSERT_TRUE(app::parseOptions({"--headless", "--frame-time", "0.02", "--frames", "100", "--scene", "VelkLevel-1",
                                 "--size", "800x480", "--set", "camer.camDelay=700", "--store", "Score=int:-5",
                                 "--store", "bike2data=text:true=yes", "--seed", "42", "--screenshot-at", "10:a.png"},
                                o, err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(*o.frameTime, 0.02);
  EXPECT_EQ(*o.frames, 100);
  EXPECT_EQ(o.scene, "VelkLevel-1");
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 480);
  ASSERT_EQ(o.sets.size(), 1u);
  // Repeated options add up in the order given, so the Score entry is index 0 and bike2data index
  // 1.
  ASSERT_EQ(o.stores.size(), 2u);
  EXPECT_TRUE(o.stores[0].isInt);
  EXPECT_EQ(o.stores[0].intValue, -5);
  EXPECT_FALSE(o.stores[1].isInt);
  // Only the first "=" separates key from value; the later one belongs to the text.
  EXPECT_EQ(o.stores[1].text, "true=yes");
  EXPECT_EQ(*o.seed, 42u);
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].first, 10);

  // In order: a zero time, a missing value, a zero width, a field without a class, an empty key, a
  // number too big for 32 bits, a negative seed and a screenshot before frame 1.
  for (std::vector<std::string> bad :
       {std::vector<std::string>{"--frame-time", "0"}, {"--frame-time"}, {"--size", "0x5"}, {"--set", "nodot=1"},
        {"--store", "=int:1"}, {"--store", "K=int:99999999999"}, {"--seed", "-x"}, {"--screenshot-at", "0:f.png"}}) {
    app::Options x;
    EXPECT_FALSE(app::parseOptions(bad, x, err)) << bad[0];
  }
}

// The world's share of the window: a number from 0.25 to 1, or "auto",
// which the game also takes when the option is left out.
TEST(Options, RenderScaleTakesAShareOrAuto) {
  // Both ends of the range are accepted, 0.25 and 1, while 0.2 and 1.5 fall outside. Trailing
  // characters are refused, and "auto" must be in lower case.
  const struct {
    const char* text;
    float scale;  // 0: refused; -1: automatic
  } cases[] = {{"1", 1.0f},  {"0.5", 0.5f}, {"0.25", 0.25f}, {"auto", -1}, {"0.2", 0},
               {"1.5", 0},   {"0", 0},      {"-0.5", 0},     {"nan", 0},   {"", 0},
               {"0.5x", 0},  {"Auto", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    app::Options o;
    o.renderScale = 0.9f;  // "auto" must clear an earlier value
    std::string err;
    bool ok = app::parseOptions({"--render-scale", c.text}, o, err);
    EXPECT_EQ(ok, c.scale != 0) << err;
    if (c.scale > 0) {
      // The fallback of -1 turns a missing value into a failed comparison instead of a read from
      // an empty optional.
      EXPECT_FLOAT_EQ(o.renderScale.value_or(-1), c.scale);
    } else if (c.scale < 0) {
      // Automatic is represented by an empty optional, the same state as when the option is never
      // given.
      EXPECT_FALSE(o.renderScale.has_value());
    } else {
      EXPECT_NE(err.find("--render-scale"), std::string::npos) << err;
    }
  }
  app::Options unset;
  EXPECT_FALSE(unset.renderScale.has_value());
}

// A frame time is seconds or a fraction of them; anything outside a
// microsecond to 10 s is refused by name.
TEST(Options, FrameTimeTakesSecondsOrAFraction) {
  // The limits apply to the quotient: 20/2 is 10 and passes, 30/1 is 30 and does not, and 1/2e6 is
  // 5e-7, under a microsecond. Signs are judged on each part, so -1/-60 is refused although its
  // quotient is positive. 1e999 and 1e-400 lie outside what a double can hold.
  const struct {
    const char* text;
    double seconds;  // 0: refused
  } cases[] = {
      {"0.02", 0.02},   {"1/60", 1.0 / 60.0}, {"1/30", 1.0 / 30.0}, {"2.5/150", 2.5 / 150.0}, {"10", 10},
      {"20/2", 10},     {"1e-3", 0.001},      {"0", 0},             {"-1", 0},                 {"10.5", 0},
      {"1/0", 0},       {"0/60", 0},          {"1/", 0},            {"/60", 0},                {"1/60/2", 0},
      {"1/-60", 0},     {"-1/-60", 0},        {"nan", 0},           {"inf", 0},                {"1/inf", 0},
      {"1e999", 0},     {"1e-400", 0},        {"1/1e308", 0},       {"abc", 0},                {"1/60x", 0},
      {"", 0},          {"30/1", 0},          {"1e-6", 1e-6},       {"1e-7", 0},               {"1/2e6", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    app::Options o;
    std::string err;
    const bool ok = app::parseOptions({"--frame-time", c.text}, o, err);
    if (c.seconds > 0) {
      // These two stop the test on failure, because the next line reads the optional and that is
      // undefined when it is empty.
      ASSERT_TRUE(ok) << err;
      ASSERT_TRUE(o.frameTime.has_value());
      EXPECT_DOUBLE_EQ(*o.frameTime, c.seconds);
    } else {
      EXPECT_FALSE(ok);
      // A refused value must leave the option unset, not half applied.
      EXPECT_FALSE(o.frameTime.has_value());
      EXPECT_NE(err.find("--frame-time wants seconds"), std::string::npos) << err;
    }
  }
}

}  // namespace
