// The side-view showcase through the real binary, as a player would use it:
// the first view, the chooser's buttons, the tuning panel's size slider and
// driving with the arrow keys.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

const char* const kVehicles[] = {"Coupe", "PickUp", "BigFoot", "Moto"};
constexpr double kSpawnX = 0;

struct ShowcaseRun {
  int code = -1;
  std::string out;
  nlohmann::json dump;
  std::string log;

  // Active objects only are dumped.
  const nlohmann::json* named(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  double x(const std::string& name) const { return (*named(name))["position"][0].get<double>(); }
  double y(const std::string& name) const { return (*named(name))["position"][1].get<double>(); }
  int shown() const {
    int n = 0;
    for (const char* v : kVehicles) n += named(v) ? 1 : 0;
    return n;
  }
};

class ShowcaseRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_showcase_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  ShowcaseRun run(const std::string& script, const std::string& extra = "",
                  const std::string& scene = "SideViewShowcase") {
    ShowcaseRun r;
    const fs::path dump = dir_ / "dump.json", log = dir_ / "run.log";
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") +
        " --headless --quiet --scene " + scene + " --data-dir '" + (dir_ / "data").string() + "' --input '" +
        STUNTYARD_SOURCE_DIR + "/tests/scripts/" + script + "' --dump '" + dump.string() + "' --log '" +
        log.string() + "' " + extra);
    r.code = p.code;
    r.out = p.out;
    r.dump = testsupport::readJson(dump.string());
    std::ifstream in(log);
    r.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
  }

  fs::path dir_;
};

TEST_F(ShowcaseRunTest, StartsWithTheBigFootAloneAtTheSpawnPoint) {
  ShowcaseRun r = run("showcase_start.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "SideViewShowcase");
  EXPECT_EQ(r.dump["fields"]["VehicleChoose.v2D"], "ShowBigFoot");
  EXPECT_EQ(r.shown(), 1);
  ASSERT_NE(r.named("BigFoot"), nullptr);
  EXPECT_NEAR(r.x("BigFoot"), kSpawnX, 0.1);
  EXPECT_EQ(r.log.find("error"), std::string::npos) << r.log;
}

TEST_F(ShowcaseRunTest, TheMotoButtonReloadsWithTheMotoAlone) {
  ShowcaseRun r = run("showcase_moto.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["scene"], "SideViewShowcase");
  EXPECT_EQ(r.dump["fields"]["VehicleChoose.v2D"], "ShowMoto");
  EXPECT_EQ(r.shown(), 1);
  ASSERT_NE(r.named("Moto"), nullptr);
  EXPECT_NEAR(r.x("Moto"), kSpawnX, 0.2);
  // It stands on its wheels: the body well above the ground, not fallen through.
  EXPECT_GT(r.y("Moto"), 0.5);
}

TEST_F(ShowcaseRunTest, ChallengeShowsAllFourWhereTheSceneHasThem) {
  ShowcaseRun r = run("showcase_challenge.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  EXPECT_EQ(r.dump["fields"]["VehicleChoose.v2D"], "Insane");
  ASSERT_EQ(r.shown(), 4);
  for (const char* v : kVehicles) {
    SCOPED_TRACE(v);
    EXPECT_GT(std::abs(r.x(v) - kSpawnX), 3.0);  // none at the spawn point
  }
  // They stand apart, each at its own station.
  EXPECT_LT(r.x("Coupe"), r.x("PickUp"));
  EXPECT_LT(r.x("PickUp"), r.x("BigFoot"));
  EXPECT_LT(r.x("BigFoot"), r.x("Moto"));
}

TEST_F(ShowcaseRunTest, TheSizeSliderResizesEveryWheel) {
  ShowcaseRun before = run("showcase_start.txt");
  ShowcaseRun r = run("showcase_size.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  ASSERT_TRUE(r.named("Wheel") && r.named("Wheel 1")) << r.out;
  // On flat ground a wheel's centre is its radius up: half its size. The
  // slider was let go at about 0.75 (from 1.5).
  const double radius = (0.1 + (110.0 - 11.0) / 288.0 * 1.9) / 2;
  EXPECT_NEAR(r.y("Wheel"), radius, 0.03);
  EXPECT_NEAR(r.y("Wheel 1"), radius, 0.03);
  EXPECT_NEAR(before.y("Wheel"), 0.75, 0.03);
}

TEST_F(ShowcaseRunTest, HoldingRightDrivesForward) {
  ShowcaseRun r = run("showcase_drive.txt");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_TRUE(r.dump.is_object()) << r.out;
  ASSERT_NE(r.named("BigFoot"), nullptr);
  EXPECT_GT(r.x("BigFoot"), kSpawnX + 15);
  EXPECT_NE(r.log.find("Increasing velocity"), std::string::npos);
  EXPECT_EQ(r.log.find("Decreasing velocity"), std::string::npos);
}

// Every vehicle, flat out, clears the bumps and the jump and lands upright.
TEST_F(ShowcaseRunTest, EachVehicleDrivesOverTheJumpToTheFlatBeyond) {
  for (const char* v : kVehicles) {
    SCOPED_TRACE(v);
    ShowcaseRun r = run("showcase_far.txt", std::string("--set VehicleChoose.v2D=Show") + v);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    ASSERT_NE(r.named(v), nullptr);
    EXPECT_GT(r.x(v), 80);  // past the landing ramp, which ends at 65
    // On its wheels: both at the same height, the body above them.
    EXPECT_NEAR(r.y("Wheel"), r.y("Wheel 1"), 0.05);
    EXPECT_GT(r.y(v), r.y("Wheel"));
    EXPECT_LT(r.y("Wheel"), 1.0);
  }
}

// The menu's showcase button leads here, and the showcase's "Menu" button
// back. The ground probe's gravity is global; the menu must not inherit it.
TEST_F(ShowcaseRunTest, TheMenuButtonReachesTheShowcaseAndBackWithDefaultGravity) {
  ShowcaseRun there = run("showcase_menu.txt", "--frames 299", "Menu");
  ASSERT_EQ(there.code, 0) << there.out;
  ASSERT_TRUE(there.dump.is_object()) << there.out;
  EXPECT_EQ(there.dump["scene"], "SideViewShowcase");
  ASSERT_NE(there.named("BigFoot"), nullptr);
  // The ground probe has switched the global gravity.
  EXPECT_EQ(there.dump["gravity"], nlohmann::json::array({0, -10, 0}));
  ShowcaseRun back = run("showcase_menu.txt", "", "Menu");
  ASSERT_EQ(back.code, 0) << back.out;
  ASSERT_TRUE(back.dump.is_object()) << back.out;
  EXPECT_EQ(back.dump["scene"], "Menu");
  ASSERT_TRUE(back.dump["gravity"].is_array());
  EXPECT_EQ(back.dump["gravity"][0].get<float>(), 0.0f);
  EXPECT_EQ(back.dump["gravity"][1].get<float>(), -9.81f);
  EXPECT_EQ(back.dump["gravity"][2].get<float>(), 0.0f);
}

}  // namespace
