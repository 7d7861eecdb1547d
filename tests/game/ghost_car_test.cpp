// The ghost of the best run: where it is drawn at each step of a new run,
// when its clock starts, the gap at a save point, its switch, and what a bad
// best-run file does (nothing drawn, the file put aside).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "cameras/CourseTimerHud.h"
#include "cameras/camer.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/RunRecorder.h"
#include "platform/Settings.h"
#include "vehicles/GhostCar.h"
#include "vehicles/GhostSplit.h"

namespace fs = std::filesystem;
using sy::RunRecording;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A best run of the fixture course: the truck 0.5 units further along z at
// each step, turning slowly, its clock started at step 4 and the save point
// passed at step 80.
RunRecording bestRun() {
  RunRecording r;
  r.build = RunRecording::buildVersion();
  r.scene = "GhostTest";
  r.vehicle = "truck1";
  r.frames = 400;
  r.firstPoseStep = 2;
  for (int s = 2; s <= 300; ++s) {
    const float a = 0.01f * static_cast<float>(s);
    r.poses.push_back({{0.25f, 1.0f, 0.5f * static_cast<float>(s)}, {0, std::sin(a), 0, std::cos(a)}});
  }
  r.savePoints = {{GhostCar::kStartSplit, 4, 5, 0.08, RunRecording::poseChecksum(*r.poseAt(4))},
                  {"SavePoint", 80, 96, 1.6, RunRecording::poseChecksum(*r.poseAt(80))}};
  return r;
}

class Ghost : public ::testing::Test {
 protected:
  void SetUp() override {
    sy::Engine& e = sy::Engine::get();
    e.reset();
    e.setAssetRoot(std::string(STUNTYARD_FIXTURE_DIR) + "/ghost");
    sy::ClassFields::resetAll();
    dir_ = fs::temp_directory_path() / ("sy_ghost_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    sy::Settings::open((dir_ / "data").string());
    sy::RunRecorder::install((dir_ / "data").string(), 1, 1.0 / 60.0, "");
  }
  void TearDown() override {
    sy::RunRecorder::uninstall();
    sy::Engine::get().reset();
    sy::Settings::close();
    fs::remove_all(dir_);
  }
  static fs::path bestPath() { return sy::RunRecorder::bestPath("GhostTest"); }
  void start(const RunRecording* best = nullptr) {
    std::string err;
    if (best) {
      ASSERT_TRUE(best->write(bestPath().string(), err)) << err;
    }
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("GhostTest"));
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) sy::Engine::get().runFrame(kFrame);
  }
  static sy::GameObject* ghost() { return GhostCar::current() ? GhostCar::current()->ghostObject() : nullptr; }
  fs::path dir_;
};

}  // namespace

TEST(GhostSteps, TheGhostWaitsAtTheLineThenKeepsThePlayersTime) {
  const struct {
    long step, startedAt, recordedStart, shown;
  } cases[] = {
      {10, 0, 0, 10},      // no clock in the recording: step for step
      {3, 0, 6, 3},        // settling before the line, as it did
      {40, 0, 6, 6},       // the player is still on the intro: the ghost waits
      {40, 30, 6, 16},     // ten steps after the player went
      {30, 30, 6, 6},      // the player goes: so does the ghost
      {12, 2, 6, 16},      // the player went earlier than the best run did
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << c.step << " started " << c.startedAt << " recorded " << c.recordedStart);
    EXPECT_EQ(GhostCar::ghostStep(c.step, c.startedAt, c.recordedStart), c.shown);
  }
}

TEST(GhostSteps, DrawnBetweenTheLastTwoStepsLikeABody) {
  const RunRecording r = bestRun();
  RunRecording::Pose p;
  ASSERT_TRUE(GhostCar::drawnPose(r, 10, 0.0f, p));
  EXPECT_EQ(p, *r.poseAt(9)) << "at the step's moment it stands where the last step left it";
  ASSERT_TRUE(GhostCar::drawnPose(r, 10, 1.0f, p));
  EXPECT_EQ(p.position, r.poseAt(10)->position);
  ASSERT_TRUE(GhostCar::drawnPose(r, 10, 0.25f, p));
  EXPECT_FLOAT_EQ(p.position.z, 4.5f + 0.125f);
  EXPECT_NEAR(std::atan2(p.rotation.y, p.rotation.w), 0.0925f, 1e-5);
  ASSERT_TRUE(GhostCar::drawnPose(r, 2, 0.5f, p));
  EXPECT_EQ(p, r.poses.front()) << "nothing before the first pose";
  EXPECT_FALSE(GhostCar::drawnPose(r, 1, 0.5f, p)) << "before the vehicle was there";
  EXPECT_FALSE(GhostCar::drawnPose(r, 301, 0.5f, p));
}

TEST(GhostSteps, GapTextHasItsSignAndTwoDecimals) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{-1.32, "-1.32"}, {0.8, "+0.80"}, {0.0, "+0.00"}, {-0.001, "+0.00"}, {12.345, "+12.35"}, {-61.0, "-61.00"}};
  for (const auto& c : cases) EXPECT_EQ(GhostCar::gapText(c.seconds), c.text) << c.seconds;
}

// The must-show: a second run with the best run's ghost driving its path.
TEST_F(Ghost, DrivesTheBestRunsPosesFromTheClocksStart) {
  const RunRecording best = bestRun();
  start(&best);
  frames(30);  // the intro: the player has not gone
  ASSERT_NE(GhostCar::current(), nullptr);
  ASSERT_TRUE(GhostCar::current()->hasRun());
  ASSERT_NE(ghost(), nullptr) << "built from the player's vehicle";
  EXPECT_EQ(ghost()->transform().position(), best.poseAt(4)->position) << "waits at the line";
  camer::gameActive = 1;
  frames(1);
  for (int k = 0; k < 60; ++k) {
    frames(1);
    sy::Engine& e = sy::Engine::get();
    SCOPED_TRACE(::testing::Message() << "step " << e.sceneSteps());
    const long shown = 4 + (e.sceneSteps() - GhostCar::current()->startedAt());
    RunRecording::Pose p;
    ASSERT_TRUE(GhostCar::drawnPose(best, shown, e.stepFraction(), p));
    EXPECT_EQ(ghost()->transform().position(), p.position);
    // Where a frame lands on a step the ghost stands exactly on a recorded pose.
    if (e.stepFraction() == 0.0f) {
      EXPECT_EQ(ghost()->transform().position(), best.poseAt(shown - 1)->position);
    }
  }
  // A copy of the vehicle's look, see-through, with nothing to collide with.
  const auto parts = ghost()->getComponentsInChildren<sy::MeshRenderer>();
  ASSERT_EQ(parts.size(), 2u);
  for (const auto* r : parts) {
    EXPECT_LT(r->color.a, 0.6f);
    EXPECT_FALSE(r->castShadows);
    EXPECT_EQ(r->gameObject().getComponent<sy::Collider>(), nullptr);
  }
  EXPECT_EQ(ghost()->getComponentInChildren<sy::Rigidbody>(), nullptr);
  EXPECT_NE(ghost()->compareTag("Player"), true) << "cameras and splits follow the player, not the ghost";
}

// Frames of one physics step each, so steps can be counted exactly.
TEST_F(Ghost, SavePointShowsTheGapWithItsSign) {
  const RunRecording best = bestRun();  // clock at step 4, save point at step 80: 76 steps
  const struct {
    long passedAt;  // this run's step at the save point; its clock starts at step 3
    const char* gap;
  } cases[] = {{69, "-0.20"}, {120, "+0.82"}, {79, "+0.00"}};
  std::string err;
  ASSERT_TRUE(best.write(bestPath().string(), err)) << err;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    ASSERT_TRUE(sy::Engine::get().loadSceneNow("GhostTest"));
    camer::gameActive = 0;
    sy::Engine& e = sy::Engine::get();
    while (e.sceneSteps() < 2) e.runFrame(0.02f);
    camer::gameActive = 1;
    e.runFrame(0.02f);
    ASSERT_NE(GhostCar::current(), nullptr);
    GhostCar& g = *GhostCar::current();
    ASSERT_EQ(g.startedAt(), 3);
    while (e.sceneSteps() < c.passedAt) e.runFrame(0.02f);
    EXPECT_FALSE(g.gapShown());
    g.savePointPassed("SavePoint");
    ASSERT_TRUE(g.gapShown());
    EXPECT_EQ(GhostCar::gapText(g.gapSeconds()), c.gap);
    g.savePointPassed("SavePoint");
    EXPECT_EQ(GhostCar::gapText(g.gapSeconds()), c.gap) << "the first passing counts";
    for (int i = 0; i < 50 * 3 + 2; ++i) e.runFrame(0.02f);
    EXPECT_FALSE(g.gapShown()) << "shown for a few seconds";
  }
  // The save points went into the run being recorded, with the clock's start.
  const RunRecording now = sy::RunRecorder::current();
  ASSERT_NE(now.savePoint(GhostCar::kStartSplit), nullptr);
  EXPECT_EQ(now.savePoint(GhostCar::kStartSplit)->step, 3);
  ASSERT_NE(now.savePoint("SavePoint"), nullptr);
  EXPECT_EQ(now.savePoint("SavePoint")->step, 79);
  EXPECT_EQ(now.savePoint("SavePoint", 1), nullptr);
}

TEST_F(Ghost, SwitchedOffThereIsNoGhostAndNoGap) {
  EXPECT_TRUE(GhostCar::switchedOn()) << "on until the player turns it off";
  GhostCar::setSwitchedOn(false);
  EXPECT_EQ(sy::Settings::getInt("sy.ghost"), 0);
  const RunRecording best = bestRun();
  start(&best);
  camer::gameActive = 1;
  frames(120);
  ASSERT_NE(GhostCar::current(), nullptr);
  EXPECT_EQ(ghost(), nullptr);
  EXPECT_EQ(sy::Engine::get().find("Ghost"), nullptr);
  GhostCar::current()->savePointPassed("SavePoint");
  EXPECT_FALSE(GhostCar::current()->gapShown());
  GhostCar::setSwitchedOn(true);
  EXPECT_TRUE(GhostCar::switchedOn());
}

TEST_F(Ghost, NoBestRunNoGhost) {
  start();
  camer::gameActive = 1;
  frames(60);
  ASSERT_NE(GhostCar::current(), nullptr);
  EXPECT_FALSE(GhostCar::current()->hasRun());
  EXPECT_EQ(ghost(), nullptr);
  EXPECT_TRUE(!fs::exists(bestPath().parent_path()) || fs::is_empty(bestPath().parent_path()))
      << "nothing written or moved";
}

// A best-run file that is damaged, of another course or bare is refused: no
// ghost is drawn from it and it is put aside for a look.
TEST_F(Ghost, ABadBestRunIsPutAsideAndNothingIsDrawn) {
  const std::string good = bestRun().text();
  auto resealed = [](const std::string& body) {
    const std::string b = body.substr(0, body.rfind("checksum "));
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(RunRecording::checksum(b)));
    return b + "checksum " + buf + "\n";
  };
  RunRecording other = bestRun();
  other.scene = "VelkLevel-2";
  RunRecording bare = bestRun();
  bare.poses.clear();
  bare.savePoints.clear();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"cut in the poses", good.substr(0, good.size() / 2)},
      {"a pose made infinite", resealed(good.substr(0, good.find("poses ")) +
                                        good.substr(good.find("poses "), good.find('\n', good.find("poses ")) - good.find("poses ") + 1) +
                                        "7f800000" + good.substr(good.find('\n', good.find("poses ")) + 9))},
      {"another course's run", other.text()},
      {"no poses", bare.text()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(bestPath().parent_path());
    std::ofstream(bestPath(), std::ios::binary) << c.text;
    start();
    camer::gameActive = 1;
    frames(30);
    ASSERT_NE(GhostCar::current(), nullptr);
    EXPECT_FALSE(GhostCar::current()->hasRun());
    EXPECT_EQ(ghost(), nullptr);
    EXPECT_FALSE(fs::exists(bestPath()));
    ASSERT_TRUE(fs::exists(bestPath().string() + ".refused"));
    fs::remove(bestPath().string() + ".refused");
  }
}

// The gap sits under the timer plate, inside the screen, on every shape, and
// reads green ahead and red behind.
TEST(GhostGapOnTheHud, UnderThePlateAndColouredBySign) {
  for (const auto& [w, h] : {std::pair{1280, 720}, {800, 480}, {2560, 1080}, {720, 1280}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    const CourseTimerHud::Layout l = CourseTimerHud::layout(w, h);
    EXPECT_GE(l.gap.y, l.plate.y + l.plate.height) << "below the plate, not over the time";
    EXPECT_NEAR(l.gap.x + l.gap.width / 2, l.plate.x + l.plate.width / 2, 0.5f);
    EXPECT_GE(l.gap.x, 0);
    EXPECT_LE(l.gap.x + l.gap.width, static_cast<float>(w));
    EXPECT_GT(l.gapFontSize, 8);
    EXPECT_LT(static_cast<float>(l.gapFontSize), l.gap.height);
  }
  const sy::Color ahead = CourseTimerHud::gapColor(-1.32), behind = CourseTimerHud::gapColor(0.8);
  EXPECT_GT(ahead.g, ahead.r);
  EXPECT_GT(behind.r, behind.g);
  EXPECT_EQ(CourseTimerHud::gapColor(0.0), ahead) << "a tie is not behind";
}

TEST_F(Ghost, FadesOutNearTheCamera) {
  const RunRecording best = bestRun();
  start(&best);
  sy::GameObject* cam = sy::Engine::get().createObject("Chase");
  cam->addComponent<sy::Camera>();
  cam->setTag("MainCamera");
  frames(10);
  ASSERT_NE(ghost(), nullptr);
  const sy::Vec3 at = ghost()->transform().position();
  const struct {
    float away, alpha;
  } cases[] = {{20, 0.45f}, {8, 0.45f}, {5.5f, 0.225f}, {2, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    cam->transform().setPosition(at + sy::Vec3(0, 0, -c.away));
    frames(1);  // waiting at the line: it stands still
    for (const auto* r : ghost()->getComponentsInChildren<sy::MeshRenderer>(true)) {
      EXPECT_NEAR(r->color.a, c.alpha, 1e-4);
      EXPECT_EQ(r->hidden, c.alpha == 0.0f);
    }
  }
}
