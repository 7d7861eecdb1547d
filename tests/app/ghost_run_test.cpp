// Runs through the real binary: a course reached through the menus, recorded
// and played back in another process, ends in the same state; a second run
// of a course races the first one's ghost along its recorded path, with the
// gap shown at a save point, and the stored switch turns the ghost off.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/RunRecording.h"
#include "screens/GhostSwitch.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;
using sy::RunRecording;

namespace {

using testsupport::slurp;

class GhostRun : public ::testing::Test {
 protected:
  static inline fs::path dir_;
  static std::string game() { return testsupport::gameCommand(std::string(STUNTYARD_SOURCE_DIR) + "/assets"); }
  static std::string q(const fs::path& p) { return "'" + p.string() + "'"; }
  static std::string source(const char* rel) { return q(fs::path(STUNTYARD_SOURCE_DIR) / rel); }

  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("sy_ghostrun_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static RunRecording read(const fs::path& p) {
    RunRecording r;
    std::string err;
    EXPECT_TRUE(r.read(p.string(), err)) << p << ": " << err;
    return r;
  }
  // A script's lines with `quit` moved to `quitAt`; lines naming `shift`
  // (e.g. "key") start `by` frames later.
  static fs::path script(const char* rel, const std::string& name, long quitAt, const std::string& shift = "",
                         long by = 0) {
    std::ifstream in(fs::path(STUNTYARD_SOURCE_DIR) / rel);
    std::string out, line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#' || line.find("quit") != std::string::npos) continue;
      const size_t sp = line.find(' ');
      long f = std::stol(line.substr(0, sp));
      if (!shift.empty() && line.find(shift) != std::string::npos) f += by;
      out += std::to_string(f) + line.substr(sp) + "\n";
    }
    out += std::to_string(quitAt) + " quit\n";
    const fs::path p = dir_ / name;
    std::ofstream(p) << out;
    return p;
  }
};

// The dump without what only says how the process got there: its frame
// count, and what outlived the menus (their music and the event hub), which
// a course neither makes nor moves.
nlohmann::json courseState(nlohmann::json d) {
  d.erase("frame");
  auto& objs = d["objects"];
  for (auto it = objs.begin(); it != objs.end();)
    it = ((*it)["name"] == "Music" || (*it)["name"] == "EventManager") ? objs.erase(it) : it + 1;
  for (const char* f : {"EventManager._created", "EventManager.instance"}) d["fields"].erase(f);
  return d;
}

}  // namespace

TEST_F(GhostRun, ACourseReachedThroughTheMenusReplaysToTheSameDump) {
  // The demo: the main menu, the truck tour, its first course, to the
  // finish; the throttle already held on the level list, through the load.
  const fs::path demo = script("assets/demo/headless.txt", "demo.txt", 2412, "key down", -10);
  auto p = testsupport::runCommand(game() + " --headless --quiet --data-dir " + q(dir_ / "menus") + " --input " +
                                   q(demo));
  ASSERT_EQ(p.code, 0) << p.out;
  ASSERT_NE(p.out.find("Menu"), std::string::npos) << p.out;
  const fs::path rec = dir_ / "menus" / "recordings" / "VelkLevel-1.last.syrec";
  const RunRecording r = read(rec);
  ASSERT_GT(r.startTime, 0) << "the course did not start the process";
  const long offset = std::lround(r.startTime / r.frameTime);
  ASSERT_GT(offset, 8);
  EXPECT_EQ(r.held, std::vector<std::string>{"up"});

  // The same drive stopped mid-course, and the recording played to that frame.
  const long quitAt = 1500;
  p = testsupport::runCommand(game() + " --headless --quiet --data-dir " + q(dir_ / "menus2") + " --input " +
                              q(script("assets/demo/headless.txt", "demo_mid.txt", quitAt, "key down", -10)) + " --dump " +
                              q(dir_ / "menus.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  // Played on the store the menus left (they write its defaults on the way;
  // the course writes nothing before its finish), not a throwaway one.
  fs::copy(dir_ / "menus2", dir_ / "store", fs::copy_options::recursive);
  p = testsupport::runCommand(game() + " --headless --quiet --replay " + q(rec) + " --data-dir " + q(dir_ / "store") +
                              " --frames " + std::to_string(quitAt - offset) + " --dump " + q(dir_ / "replayed.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  const auto a = courseState(testsupport::readJson((dir_ / "menus.json").string()));
  const auto b = courseState(testsupport::readJson((dir_ / "replayed.json").string()));
  ASSERT_EQ(a["scene"], "VelkLevel-1");
  EXPECT_EQ(a["time"], b["time"]) << "the clock goes on from where the course started";
  EXPECT_FALSE(a["settings"].empty());
  EXPECT_EQ(a["objects"], b["objects"]);
  EXPECT_EQ(a["fields"], b["fields"]);
  EXPECT_EQ(a.dump(), b.dump());
}

// A best run, then a second, slower run with its ghost.
TEST_F(GhostRun, TheSecondRunRacesTheFirstRunsGhost) {
  const fs::path data = dir_ / "race";
  auto p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --data-dir " + q(data) +
                                   " --input " + source("tests/scripts/velk1_finish.txt"));
  ASSERT_EQ(p.code, 0) << p.out;
  const fs::path bestFile = data / "recordings" / "VelkLevel-1.best.syrec";
  const RunRecording best = read(bestFile);
  const auto* bestStart = best.savePoint("start");
  const auto* bestSave = best.savePoint("SavePoint");
  ASSERT_TRUE(bestStart && bestSave) << slurp(bestFile).substr(0, 800);

  // One physics step a frame, the throttle a second late; stopped past the save point.
  const long quitAt = 1150;
  const fs::path late = script("tests/scripts/velk1_finish.txt", "late.txt", quitAt, "key", 50);
  auto race = [&](const std::string& name, const std::string& extra) {
    return testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --frame-time 0.02 --data-dir " +
                                   q(data) + " --input " + q(late) + " --record " + q(dir_ / (name + ".syrec")) +
                                   " --dump " + q(dir_ / (name + ".json")) + " --log " + q(dir_ / (name + ".log")) +
                                   extra);
  };
  p = race("ghost", "");
  ASSERT_EQ(p.code, 0) << p.out;
  const RunRecording now = read(dir_ / "ghost.syrec");
  const auto* nowStart = now.savePoint("start");
  const auto* nowSave = now.savePoint("SavePoint");
  ASSERT_TRUE(nowStart && nowSave);

  // Where the ghost is: on the best run's path, as many steps after its
  // start as this run is after its own (a frame ends on a step here, so it
  // stands on the pose of the step before).
  const auto dump = testsupport::readJson((dir_ / "ghost.json").string());
  nlohmann::json ghost, truck;
  for (const auto& o : dump["objects"]) {
    if (o["name"] == "Ghost") ghost = o;
    if (o["tag"] == "Player") truck = o;
  }
  ASSERT_TRUE(ghost.is_object()) << "no ghost in the second run";
  const long shown = bestStart->step + (quitAt - nowStart->step);
  const RunRecording::Pose* pose = best.poseAt(shown - 1);
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(ghost["position"][0].get<float>(), pose->position.x);
  EXPECT_EQ(ghost["position"][1].get<float>(), pose->position.y);
  EXPECT_EQ(ghost["position"][2].get<float>(), pose->position.z);
  EXPECT_GT(ghost["position"][2].get<float>(), truck["position"][2].get<float>() + 5) << "the faster ghost is ahead";

  // The gap at the save point: this run's time there less the best run's.
  const double gap = 0.02 * static_cast<double>((nowSave->step - nowStart->step) - (bestSave->step - bestStart->step));
  EXPECT_GT(gap, 0.5) << "a second late on the throttle";
  char text[32];
  std::snprintf(text, sizeof text, "ghost split SavePoint %+.2f", gap);
  EXPECT_NE(slurp(dir_ / "ghost.log").find(text), std::string::npos) << text;

  // Switched off: no ghost, no gap, the same drive.
  p = race("off", " --store sy.ghost=int:0");
  ASSERT_EQ(p.code, 0) << p.out;
  const auto off = testsupport::readJson((dir_ / "off.json").string());
  for (const auto& o : off["objects"]) EXPECT_NE(o["name"], "Ghost");
  EXPECT_EQ(slurp(dir_ / "off.log").find("ghost split"), std::string::npos);
  EXPECT_EQ(read(dir_ / "off.syrec").savePoints, now.savePoints) << "the splits are kept with the ghost off too";
  EXPECT_EQ(read(bestFile).text(), best.text()) << "unfinished runs leave the best run alone";
}

// A recording restores the fields a course starts with, and only those: one
// naming any other field (an address the game fetches from) is left alone.
TEST_F(GhostRun, OnlyCourseStartFieldsAreRestored) {
  auto p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --frames 30 --data-dir " +
                                   q(dir_ / "fields") + " --record " + q(dir_ / "short.syrec") + " --dump " +
                                   q(dir_ / "short.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  RunRecording r = read(dir_ / "short.syrec");
  const auto before = testsupport::readJson((dir_ / "short.json").string());
  ASSERT_EQ(before["fields"]["camer.savePoint2"], false);
  for (auto& [name, value] : r.fields)
    if (name == "camer.savePoint2") value = "true";
  r.fields.emplace_back("LoadXML.configURL", "http://example.invalid/steer.xml");
  std::string err;
  ASSERT_TRUE(r.write((dir_ / "edited.syrec").string(), err)) << err;
  p = testsupport::runCommand(game() + " --headless --replay " + q(dir_ / "edited.syrec") + " --frames 2 --dump " +
                              q(dir_ / "edited.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  const auto after = testsupport::readJson((dir_ / "edited.json").string());
  EXPECT_EQ(after["fields"]["camer.savePoint2"], true);
  EXPECT_EQ(after["fields"]["LoadXML.configURL"], before["fields"]["LoadXML.configURL"]);
  EXPECT_NE(p.out.find("LoadXML.configURL is not one a course starts with"), std::string::npos) << p.out;
}

// The settings row: between the home and sound buttons on screens of every
// shape, and a press on it turns the stored switch over.
TEST_F(GhostRun, TheSettingsRowSitsBetweenTheButtonsAndTurnsTheGhostOff) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {800, 480}, {2560, 1080}, {720, 1280}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const sy::Rect b = GhostSwitch::buttonRect(w, h), c = GhostSwitch::captionRect(w, h);
    // A tap is given from the bottom-left; the row's rectangles from the top-left.
    std::ofstream(dir_ / "tap.txt") << "150 tap " << b.x + b.width / 2 << " " << h - (b.y + b.height / 2)
                                    << "\n190 quit\n";
    const fs::path data = dir_ / ("settings" + size);
    auto p = testsupport::runCommand(game() + " --headless --quiet --scene Settings --size " + size +
                                     " --data-dir " + q(data) + " --input " + q(dir_ / "tap.txt") + " --dump " +
                                     q(dir_ / "settings.json"));
    ASSERT_EQ(p.code, 0) << p.out;
    const auto d = testsupport::readJson((dir_ / "settings.json").string());
    EXPECT_EQ(d["settings"]["sy.ghost"], 0) << "the press turned it off";
    for (const auto& o : d["objects"]) {
      if (o["name"] != "home_button" && o["name"] != "soundicon") continue;
      // Left edge at the position's fraction of the width, bottom at its fraction of the height.
      const float left = o["position"][0].get<float>() * static_cast<float>(w);
      const float top = static_cast<float>(h) * (1 - o["position"][1].get<float>()) - o["pixelInset"][3].get<float>();
      const sy::Rect icon{left, top, o["pixelInset"][2].get<float>(), o["pixelInset"][3].get<float>()};
      for (const sy::Rect& r : {b, c}) {
        const bool apart = r.x >= icon.x + icon.width || r.x + r.width <= icon.x || r.y >= icon.y + icon.height ||
                           r.y + r.height <= icon.y;
        EXPECT_TRUE(apart) << o["name"] << " overlaps the row";
      }
    }
  }
}

// A fall loads the course again at the save point; the run recorded is the
// try from there, and it plays back to the same finish. Its ghost is no race
// for a run from the line.
TEST_F(GhostRun, ARunAfterAFallReplaysFromItsSavePoint) {
  const fs::path data = dir_ / "fall";
  std::ofstream(dir_ / "fall_finish.txt") << "5 tap 973 588\n6 key down up\n1370 key up up\n1370 key down down\n"
                                             "1420 key up down\n1700 key down up\n3600 quit\n";
  auto p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --data-dir " + q(data) +
                                   " --input " + q(dir_ / "fall_finish.txt") + " --dump " + q(dir_ / "fall.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  ASSERT_NE(p.out.find("levelcom"), std::string::npos) << "finished after the fall\n" << p.out;
  const fs::path bestFile = data / "recordings" / "VelkLevel-1.best.syrec";
  const RunRecording r = read(bestFile);
  ASSERT_GT(r.startTime, 10) << "the try after the fall";
  bool fromSavePoint = false;
  for (const auto& [name, value] : r.fields) fromSavePoint |= name == "camer.savePoint1" && value == "true";
  EXPECT_TRUE(fromSavePoint);

  p = testsupport::runCommand(game() + " --headless --replay " + q(bestFile) + " --frames " +
                              std::to_string(r.frames + 5) + " --dump " + q(dir_ / "fall_replay.json"));
  ASSERT_EQ(p.code, 0) << p.out;
  EXPECT_NE(p.out.find("scenes: VelkLevel-1 levelcom"), std::string::npos) << p.out;
  const auto a = testsupport::readJson((dir_ / "fall.json").string());
  const auto b = testsupport::readJson((dir_ / "fall_replay.json").string());
  for (const char* f : {"camer.roundedRestSeconds", "camer.restSeconds", "BodyTriggerCs.SavedPos"})
    EXPECT_EQ(a["fields"][f], b["fields"][f]) << f << ": the finish time counts the try before the fall too";

  // From the line, with that run stored as the best: no ghost.
  std::ofstream(dir_ / "line.txt") << "5 tap 973 588\n6 key down up\n400 quit\n";
  p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --data-dir " + q(data) + " --input " +
                              q(dir_ / "line.txt") + " --dump " + q(dir_ / "line.json") + " --log " +
                              q(dir_ / "line.log"));
  ASSERT_EQ(p.code, 0) << p.out;
  const auto line = testsupport::readJson((dir_ / "line.json").string());
  for (const auto& o : line["objects"]) EXPECT_NE(o["name"], "Ghost");
  EXPECT_NE(slurp(dir_ / "line.log").find("started elsewhere"), std::string::npos);
}

// A damaged best run is put aside by the course that reads it; the next
// finish, slower than the stored best time, gives the course a ghost again.
TEST_F(GhostRun, AfterABestRunIsRefusedTheNextFinishIsKept) {
  const fs::path data = dir_ / "refused";
  const std::string finish = source("tests/scripts/velk1_finish.txt");
  auto p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --data-dir " + q(data) +
                                   " --input " + finish);
  ASSERT_EQ(p.code, 0) << p.out;
  const fs::path best = data / "recordings" / "VelkLevel-1.best.syrec";
  const std::string text = slurp(best);
  const RunRecording first = read(best);
  std::ofstream(best, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 3);
  // Three seconds late on the throttle: no new best time.
  p = testsupport::runCommand(game() + " --headless --quiet --scene VelkLevel-1 --data-dir " + q(data) + " --input " +
                              q(script("tests/scripts/velk1_finish.txt", "late3.txt", 2500, "key", 180)) +
                              " --log " + q(dir_ / "refused.log"));
  ASSERT_EQ(p.code, 0) << p.out;
  EXPECT_NE(slurp(dir_ / "refused.log").find("refused: truncated"), std::string::npos);
  EXPECT_EQ(slurp(best.string() + ".refused"), text.substr(0, text.size() / 3)) << "put aside as it was";
  const RunRecording again = read(best);
  EXPECT_FALSE(again.poses.empty());
  EXPECT_GE(again.finishSeconds, first.finishSeconds + 2) << "the slower run is the one on file now";
}
