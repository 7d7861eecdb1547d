// The pause overlay through the real binary on its fixture course: Escape
// toggles, Retry reloads running and stores "health" 3, Home reaches the menu.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {
// One input script is played from the start six times, each time cut at a later frame, and the
// dump of each run shows the state the script had reached by then. The runs share no stored data,
// so a later stage depends on its own replay of the earlier input and not on the stage before it.
struct OverlayRun {
  int code = -1;
  std::string out;
  nlohmann::json dump;
  bool has(const std::string& name) const {
    for (const auto& o : dump["objects"])
      if (o["name"] == name) return true;
    return false;
  }
};

OverlayRun runFor(const fs::path& dir, int frames) {
  // The frame count in the directory name gives each run an empty store, so "health" can only
  // appear once that same run has reached Retry.
  const fs::path data = dir / ("data" + std::to_string(frames)), dump = dir / ("dump" + std::to_string(frames));
  testsupport::Process p = testsupport::runCommand(
      testsupport::gameCommand(std::string(STUNTYARD_FIXTURE_DIR) + "/app/pausemenu") +
      " --headless --quiet --data-dir '" + data.string() + "' --input '" + STUNTYARD_SOURCE_DIR +
      "/tests/scripts/pausemenu_run.txt' --frames " + std::to_string(frames) + " --dump '" + dump.string() + "'");
  return {p.code, p.out, testsupport::readJson(dump.string())};
}
}  // namespace

TEST(PauseMenuRun, EscapeRetryAndHome) {
  const fs::path dir = fs::temp_directory_path() / ("sy_pausemenu_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Stage {
    int frames;
    const char* scene;
    double timeScale;
    bool panel;
    bool health;
  } stages[] = {
      {15, "PauseCourse", 0, true, false},  // Escape: paused under the panel
      {25, "PauseCourse", 1, false, false},  // Escape again: playing
      {35, "PauseCourse", 0, true, false},  // the pause button
      {50, "PauseCourse", 1, false, true},  // Retry: reloaded, running, "health" 3
      {65, "PauseCourse", 0, true, true},
      {90, "Menu", 1, false, true},  // Home
  };
  for (const Stage& s : stages) {
    // Adds the frame count to any failure message, which tells the stages apart.
    SCOPED_TRACE(s.frames);
    OverlayRun r = runFor(dir, s.frames);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(r.dump.is_object()) << r.out;
    EXPECT_EQ(r.dump["scene"], s.scene);
    EXPECT_EQ(r.dump["timeScale"].get<double>(), s.timeScale);
    EXPECT_EQ(r.has("Resume"), s.panel);
    // On the course, the pause button and the panel exclude each other. The menu is left out,
    // since it is not expected to have either.
    if (std::string(s.scene) == "PauseCourse") {
      EXPECT_EQ(r.has("PauseBtn"), !s.panel);
    }
    EXPECT_EQ(r.dump["settings"].contains("health"), s.health);
    // Reading a missing key through [] on a non-const JSON object would add it as null, so the
    // value is read only where the key is expected.
    if (s.health) {
      EXPECT_EQ(r.dump["settings"]["health"], 3);
    }
  }
  fs::remove_all(dir);
}
