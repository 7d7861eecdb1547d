// Pausing the first truck course through the real binary, as a player would:
// the truck's pause button freezes the course under the pause panel, and the
// panel's close button lets the truck drive on.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/RunGame.h"
#include <string>

namespace fs = std::filesystem;

namespace {

struct PausedRun {
  int code = -1;
  std::string out;
  nlohmann::json dump;

  const nlohmann::json* named(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  double truckZ() const {
    for (const auto& o : dump["objects"])
      if (o["tag"] == "Player") return o["position"][2].get<double>();
    return -1e9;
  }
  bool paused() const { return dump["fields"].value("JControlledCar.gamePause", false); }
};

class PauseRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sy_pause_run_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // tests/scripts/velk1_pause.txt: pause at frame 300, close at 420, quit at 600.
  PausedRun runFor(int frames) {
    PausedRun r;
    const fs::path data = dir_ / ("data" + std::to_string(frames)), dump = dir_ / ("dump" + std::to_string(frames));
    testsupport::Process p = testsupport::runCommand(
        testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets") +
        " --headless --quiet --scene VelkLevel-1 --data-dir '" + data.string() + "' --input '" +
        STUNTYARD_SOURCE_DIR + "/tests/scripts/velk1_pause.txt' --frames " + std::to_string(frames) + " --dump '" +
        dump.string() + "'");
    r.code = p.code;
    r.out = p.out;
    r.dump = testsupport::readJson(dump.string());
    return r;
  }

  fs::path dir_;
};

}  // namespace

TEST_F(PauseRun, CloseResumesTheDrive) {
  PausedRun justPaused = runFor(310), stillPaused = runFor(419), resumed = runFor(600);
  for (const PausedRun* r : {&justPaused, &stillPaused, &resumed}) {
    ASSERT_EQ(r->code, 0) << r->out;
    ASSERT_TRUE(r->dump.is_object()) << r->out;
    EXPECT_EQ(r->dump["scene"], "VelkLevel-1");
  }
  // Paused: the panel is up, the clock stopped and the truck frozen where it was.
  EXPECT_EQ(stillPaused.dump["timeScale"], 0.0);
  EXPECT_TRUE(stillPaused.paused());
  EXPECT_NE(stillPaused.named("pauseScreen"), nullptr);
  EXPECT_NE(stillPaused.named("closebutton"), nullptr);
  EXPECT_GT(justPaused.truckZ(), 10.0) << "the truck had not driven off before the pause";
  EXPECT_DOUBLE_EQ(stillPaused.truckZ(), justPaused.truckZ());
  // Closed: panel gone, clock running, and the truck (drive still held) drove on.
  EXPECT_EQ(resumed.dump["timeScale"], 1.0);
  EXPECT_FALSE(resumed.paused());
  EXPECT_EQ(resumed.named("pauseScreen"), nullptr);
  EXPECT_GT(resumed.truckZ(), stillPaused.truckZ() + 20.0);
}
