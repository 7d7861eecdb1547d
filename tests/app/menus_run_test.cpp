// The roads through the menus, driven through the real binary as a player
// would: first-run defaults, the career and truck tour roads, the bike
// garage and back, settings and mute, and what the dump shows of a screen.

#include <gtest/gtest.h>

#include <array>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

// Each case here starts the built game as a process of its own, without a window, and judges it
// afterwards by what it left behind: the exit code, the printed text, the log and the JSON dump.
// The fixture puts the command line together and gathers those four into a MenuRun, whose lookups
// the tests then query. Runs in one test that name the same data directory share stored settings,
// while another directory name gives a fresh store. Tests check the exit code first, because the
// lookups need a dump that was really written.
struct MenuRun {
  int code = -1;
  std::string out, log;
  nlohmann::json dump;
  // Returns the first entry of that name, or null when the dump does not list it. The pointer
  // leads into this MenuRun's own dump, so it is good only as long as the MenuRun lives.
  const nlohmann::json* object(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  // The inactive list holds bare names, unlike "objects", so an entry is compared directly.
  bool inactive(const std::string& name) const {
    for (const auto& n : dump["inactive"])
      if (n == name) return true;
    return false;
  }
  // Gives the field as JSON text, not as its plain value: a string keeps its quotes
  // ("\"truck1\""), a boolean reads true, and a field that was not published reads null.
  std::string field(const std::string& f) const { return dump["fields"].value(f, nlohmann::json()).dump(); }
};

class MenusRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test programs running side by side out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("sy_menus_run_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a leftover directory is cleared first; old settings in it
    // would spoil the first-run checks.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A run of the game's own assets from the start-up scene (or `scene`).
  MenuRun run(const std::string& args, const std::string& data = "data") {
    MenuRun r;
    const fs::path dump = dir_ / "dump.json", log = dir_ / "run.log";
    // Dump and log have the same names for every run of a test. Without these removals, a run that
    // died early would be judged by the files of the run before it.
    fs::remove(dump);
    fs::remove(log);
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") + " --headless --quiet --data-dir '" +
        (dir_ / data).string() + "' --log '" + log.string() + "' --dump '" + dump.string() + "' " + args);
    r.code = p.code;
    r.out = p.out;
    r.dump = testsupport::readJson(dump.string());
    // If the log cannot be opened, nothing is copied and r.log stays empty.
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    r.log = ss.str();
    return r;
  }
  // Returns the whole option with its flag, ready to be joined with further arguments.
  std::string script(const std::string& name) const {
    return "--input '" + std::string(STUNTYARD_SOURCE_DIR) + "/tests/scripts/" + name + "'";
  }
  fs::path dir_;
};

bool sceneFileExists(const std::string& scene) {
  return fs::exists(fs::path(STUNTYARD_SOURCE_DIR) / "assets" / "scenes" / (scene + ".json"));
}

}  // namespace

// Both runs use the default "data" directory, so the second finds what the first stored. That is
// why bike1data, which the second run does not set, must still be "false".
TEST_F(MenusRun, FreshStoreGetsTheDefaultsAndASecondVisitKeepsProgress) {
  MenuRun first = run("--scene Menu --frames 3");
  ASSERT_EQ(first.code, 0) << first.out;
  const nlohmann::json& s = first.dump["settings"];
  EXPECT_EQ(s["Score"], 0);
  EXPECT_EQ(s["LevelsUnlocked"], 1);
  for (const char* k : {"bike1data", "bike2data", "bike3data", "bike4data"}) EXPECT_EQ(s[k], "false") << k;
  // Progress stored in between survives the next visit untouched.
  MenuRun second = run("--scene Menu --frames 3 --store Score=int:700 --store LevelsUnlocked=int:5 "
                       "--store bike2data=text:true");
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(second.dump["settings"]["Score"], 700);
  EXPECT_EQ(second.dump["settings"]["LevelsUnlocked"], 5);
  EXPECT_EQ(second.dump["settings"]["bike2data"], "true");
  EXPECT_EQ(second.dump["settings"]["bike1data"], "false");
}

// Through the binary on a 21:9 window: the level-complete screen's rectangles as drawn.
TEST_F(MenusRun, LevelCompleteAtTwentyOneByNineKeepsItsScoreBoxOffTheButtons) {
  MenuRun r = run("--scene levelcom --size 2560x1080 --frames 240");
  ASSERT_EQ(r.code, 0) << r.out;
  auto rect = [&r](const char* name) {
    const nlohmann::json* o = r.object(name);
    EXPECT_NE(o, nullptr) << name;
    std::array<double, 4> v{};
    // EXPECT_NE does not end the lambda, so the loop tests the pointer too; a missing object gives
    // a rectangle of zeros.
    for (int i = 0; o && i < 4; ++i) v[i] = (*o)["screenRect"][i].get<double>();
    return v;
  };
  // The 16:9 page in the middle: 1920 wide from x = 320.
  const auto box = rect("starbox"), home = rect("Homebtn"), more = rect("Moregames");
  // A 16:9 page 1080 high is 1920 wide, which leaves (2560 - 1920) / 2 = 320 on each side. The box
  // is therefore expected at 320 + 979.2 = 1299.2.
  EXPECT_NEAR(box[0], 320 + 0.51 * 1920, 0.5);
  EXPECT_NEAR(box[2], 560 * 1.5, 0.5);
  for (const auto& b : {home, more}) {
    EXPECT_GE(b[0], 320);
    // 2240 is the page's right edge, 320 + 1920.
    EXPECT_LE(b[0] + b[2], 2240);
    EXPECT_LE(b[1] + b[3], box[1] + 0.25 * box[3]) << "the button row keeps below the box's plate";
  }
}

TEST_F(MenusRun, DumpShowsWhatTheMenuShows) {
  MenuRun r = run("--frames 5");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.dump["scene"], "Menu");
  const nlohmann::json* career = r.object("PlayCareer");
  ASSERT_NE(career, nullptr);
  EXPECT_EQ((*career)["texture"], "menu/btn_career");
  EXPECT_NEAR((*career)["pixelInset"][2].get<double>(), 330.0, 0.01);
  EXPECT_EQ((*career)["alpha"], 1.0);
  EXPECT_EQ((*career)["scale"][0], 0.0);
  // A hidden object belongs in the inactive list and must be absent from the objects, so both
  // sides are checked.
  EXPECT_TRUE(r.inactive("Lock2text")) << "hidden captions are listed by name";
  EXPECT_EQ(r.object("Lock2text"), nullptr);
  EXPECT_EQ(r.dump["listenerVolume"], 1.0);
}

TEST_F(MenusRun, CareerRoadReachesTheGarageAndAsksForTheCourse) {
  MenuRun r = run(script("road_career.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  // The scenes are matched as one string, so an extra, missing or swapped scene in between fails
  // the test.
  EXPECT_NE(r.out.find("scenes: Boot gameConfigs Menu LoadingScene SelectLevel vehicleselection"), std::string::npos) << r.out;
  EXPECT_NE(r.log.find("interstitial requested: menu"), std::string::npos);
  EXPECT_NE(r.log.find("interstitial requested: busselection"), std::string::npos);
  // This key and the "CurrentLevel" of the course list test differ in case, so they are two
  // separate settings.
  EXPECT_EQ(r.dump["settings"]["Currentlevel"], 1);
  EXPECT_EQ(r.field("Levels.levelname"), "\"Level1\"");
  EXPECT_EQ(r.field("Onbtnclick.selectedbike"), "\"truck1\"");
  // The expected end depends on the assets: with a Level1 scene file the course opens, without one
  // the garage stays up and the log names the missing scene.
  if (sceneFileExists("Level1")) {
    EXPECT_EQ(r.dump["scene"], "Level1");
  } else {
    EXPECT_EQ(r.dump["scene"], "vehicleselection");
    EXPECT_NE(r.log.find("there is no scene 'Level1'"), std::string::npos) << r.log;
  }
}

TEST_F(MenusRun, TruckTourRoadGoesOnThroughTheGarageWithTheNextTruck) {
  MenuRun r = run(script("road_trucktour.txt") + " --store LevelsUnlocked=int:3");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("scenes: Boot gameConfigs Menu LoadingScene TruckLevels LoadingScene VelkLevel-1 levelcom "
                       "vehicleselection VelkLevel-2"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.dump["scene"], "VelkLevel-2");
  EXPECT_EQ(r.field("Onbtnclick.selectedbike"), "\"truck2\"");
  EXPECT_EQ(r.field("Levels.levelname"), "\"VelkLevel-2\"");
  // The store began at 3, so finishing the first course must neither lower nor raise it.
  EXPECT_EQ(r.dump["settings"]["LevelsUnlocked"], 3);
  EXPECT_GT(r.dump["settings"]["Score"].get<int>(), 0);
  EXPECT_NE(r.object("monsterbike_truck2"), nullptr) << "the course creates the chosen truck";
}

TEST_F(MenusRun, BikeGarageAndBack) {
  MenuRun r = run(script("road_bikegarage.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("scenes: Boot gameConfigs Menu LoadingScene BikeGarage Menu"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["scene"], "Menu");
}

// The frame limit of 190 cuts the script off while Settings is still up; the uncut script goes on
// to the menu. The second run has its own data directory, so nothing stored by the first can
// affect its mute.
TEST_F(MenusRun, SettingsMuteTogglesTheListenerThenHome) {
  MenuRun muted = run(script("road_settings.txt") + " --frames 190");
  ASSERT_EQ(muted.code, 0) << muted.out;
  EXPECT_EQ(muted.dump["scene"], "Settings");
  EXPECT_EQ(muted.dump["listenerVolume"], 0.0);
  EXPECT_EQ(muted.field("mute.mute1"), "true");
  EXPECT_EQ((*muted.object("soundicon"))["texture"], "menu/sound_off");
  MenuRun home = run(script("road_settings.txt"), "data2");
  ASSERT_EQ(home.code, 0) << home.out;
  EXPECT_EQ(home.dump["scene"], "Menu");
  EXPECT_EQ(home.dump["listenerVolume"], 0.0) << "mute holds on the way home";
}

TEST_F(MenusRun, FreeRideTrucksOwnPausePanelLeadsHome) {
  MenuRun paused = run(script("freeride_pause.txt") + " --frames 305");
  ASSERT_EQ(paused.code, 0) << paused.out;
  EXPECT_EQ(paused.dump["scene"], "MainScene_Stunts");
  EXPECT_EQ(paused.dump["timeScale"], 0.0);
  EXPECT_NE(paused.object("pauseScreen"), nullptr);
  EXPECT_EQ(paused.object("pausemenu"), nullptr) << "one pause system per scene";
  MenuRun home = run(script("freeride_pause.txt"), "data2");
  ASSERT_EQ(home.code, 0) << home.out;
  EXPECT_NE(home.out.find("scenes: Boot gameConfigs Menu LoadingScene MainScene_Stunts Menu"), std::string::npos) << home.out;
  EXPECT_EQ(home.dump["timeScale"], 1.0);
  // The leading space matters: without it, "10 errors" would match as well.
  EXPECT_NE(home.out.find(" 0 errors"), std::string::npos) << "the arena has no course number, by design";
}

TEST_F(MenusRun, TwentyCourseListOpensOnlyTheFirstIntoMainLevel) {
  MenuRun r = run(script("road_levellist.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("scenes: Boot gameConfigs Menu LevelList Loading MainLevel"), std::string::npos) << r.out;
  EXPECT_EQ(r.dump["settings"]["CurrentLevel"], 1);
  EXPECT_EQ(r.field("Loading.levelName"), "\"MainLevel\"");
}
