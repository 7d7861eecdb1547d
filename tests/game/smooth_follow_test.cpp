// The bike tour's chase camera: the chase step on a moving, turning target,
// the spawn and its first-frame resets, the pause toggle with the volume rule,
// and the course clock.

#include <gtest/gtest.h>

#include <cmath>

#include "cameras/SmoothFollowCs.h"
#include "game/bike_support.h"
#include "platform/Audio.h"
#include "screens/mute.h"
#include "screens/selectedBikeData.h"
#include "vehicles/BikeBackFork.h"
#include "vehicles/BikeFork.h"

#include <string>
#include <vector>

using biketest::BikeTest;
using sy::Quat;
using sy::Vec3;

namespace {

float horizontal(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

TEST(SmoothFollowStep, SettledStepSitsBehindAboveAndOffset) {
  // A frame long enough that both lerps reach their goal.
  struct Case {
    Vec3 target;
    float targetYaw;
  } cases[] = {{{0, 0, 0}, 0}, {{20, 3, -4}, 90}, {{-7, 1, 12}, -130}};
  SmoothFollowCs cam;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetYaw);
    const SmoothFollowCs::Pose p = cam.chaseStep({{0, 0, 0}, Quat()}, c.target, c.targetYaw, 1.0f);
    const Vec3 aimedFrom = p.position - Vec3{3, 0, 0};
    EXPECT_NEAR(p.position.y, c.target.y + 5, 1e-3);
    EXPECT_NEAR(horizontal(aimedFrom, c.target), 10, 1e-3);
    // Behind the target along a heading 40 degrees past its own.
    const float h = (c.targetYaw + 40) * 3.14159265f / 180;
    EXPECT_NEAR(aimedFrom.x, c.target.x - std::sin(h) * 10, 1e-3);
    EXPECT_NEAR(aimedFrom.z, c.target.z - std::cos(h) * 10, 1e-3);
    // Aimed before the x shift, so the target is off the view's centre line.
    const Vec3 toTarget = (c.target - aimedFrom).normalized();
    EXPECT_NEAR((p.rotation * Vec3::forward() - toTarget).magnitude(), 0, 1e-3);
  }
}

TEST(SmoothFollowStep, HeadingAndHeightLagBehindAMovingTarget) {
  SmoothFollowCs cam;
  SmoothFollowCs::Pose pose{{0, 0, -10}, Quat()};
  const float dt = 0.1f;
  // One step: heading goes 3 x 0.1 of the way to 40, height 2 x 0.1 of the way to 5.
  Vec3 target{0, 0, 0};
  pose = cam.chaseStep(pose, target, 0, dt);
  EXPECT_NEAR(pose.position.y, 1.0f, 1e-3);
  const float h = 12 * 3.14159265f / 180;
  EXPECT_NEAR(pose.position.x - 3, -std::sin(h) * 10, 1e-3);
  // The target drives along x and climbs; the camera keeps its distance but
  // its height trails below the wanted one.
  for (int i = 1; i <= 20; ++i) {
    target = {i * 1.5f, i * 0.2f, 0};
    pose.position.x -= 3;  // the shift is not part of the pose the next step starts from
    pose = cam.chaseStep(pose, target, 0, dt);
    EXPECT_NEAR(horizontal(pose.position - Vec3{3, 0, 0}, target), 10, 1e-3);
    EXPECT_LT(pose.position.y, target.y + 5);
  }
  EXPECT_GT(pose.position.y, target.y + 3);  // but it catches up
}

TEST(SmoothFollowStep, VolumeFollowsPauseAndMute) {
  struct Case {
    bool paused;
    float timeScale;
    bool muted;
    float current, want;
  } cases[] = {
      {true, 0, false, 1, 0},    // paused: silent
      {true, 0, true, 0, 0},     //
      {false, 1, false, 0, 1},   // playing again: sound back
      {false, 0, false, 0, 1},   // another screen froze time: not ours to silence
      {true, 1, false, 0, 1},    // a stale pause with time running: sound on
      {false, 1, true, 0, 0},    // muted stays muted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.paused << c.timeScale << c.muted);
    EXPECT_EQ(SmoothFollowCs::listenerVolume(c.paused, c.timeScale, c.muted, c.current), c.want);
  }
}

TEST(SmoothFollowStep, ClockReadsMinutesAndSeconds) {
  struct Case {
    int countDown;
    float now, start;
    const char* text;
  } cases[] = {{0, 125.3f, 0, "02:05"}, {0, 225.3f, 100, "02:05"}, {0, 0, 0, "00:00"},
               {90, 30.5f, 0, "01:00"}, {0, 59.9f, 0, "00:59"}, {0, 3600, 0, "60:00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SmoothFollowCs::clockText(c.countDown, c.now, c.start), c.text);
  }
}

class SmoothFollowScene : public BikeTest {
 protected:
  void SetUp() override {
    BikeTest::SetUp();
    selectedBikeData::selectedbike.clear();
    SmoothFollowCs::gamePause = false;
    mute::mute1 = false;
    sy::AudioListener::setVolume(1);
  }
  void TearDown() override {
    SmoothFollowCs::gamePause = false;
    sy::AudioListener::setVolume(1);
    BikeTest::TearDown();
  }
  SmoothFollowCs* load() {
    if (!sy::Engine::get().loadSceneNow("BikeTourFlat")) return nullptr;
    steps(1);
    sy::GameObject* c = sy::Engine::get().find("Main Camera");
    return c ? c->getComponent<SmoothFollowCs>() : nullptr;
  }
};

TEST_F(SmoothFollowScene, SpawnsTheFallbackAtTheStartAndFollowsIt) {
  SmoothFollowCs::gamePause = true;  // left over from a course left paused
  camer::gameActive = 0;
  steps(30);  // the clock must count from the course, not from here
  SmoothFollowCs* cam = load();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->bikeToLoad, "monsterbike");
  EXPECT_FALSE(SmoothFollowCs::gamePause);
  EXPECT_EQ(camer::gameActive, 1);
  ASSERT_TRUE(cam->player);
  EXPECT_EQ(cam->player->tag(), "Player");
  EXPECT_NEAR(cam->player->transform().position().x, 5, 0.5);
  ASSERT_TRUE(cam->pauseBg);
  EXPECT_FALSE(cam->pauseBg->gameObject().activeSelf());
  EXPECT_EQ(cam->text, "00:00");
  steps(60);
  const Vec3 p = cam->transform().position(), b = cam->player->transform().position();
  EXPECT_NEAR(horizontal(p - Vec3{3, 0, 0}, b), 10, 0.05);
  EXPECT_EQ(cam->text, "00:01");
}

TEST_F(SmoothFollowScene, ItsClockIsTheTimeTheLevelCompleteScreenRates) {
  camer::displayMinutes = 7;  // left from a truck course
  camer::displaySeconds = 40;
  SmoothFollowCs* cam = load();
  ASSERT_NE(cam, nullptr);
  steps(65 * 50);  // one physics step per frame: 65 s
  EXPECT_EQ(cam->text, "01:05");
  EXPECT_EQ(camer::displayMinutes, 1);
  EXPECT_EQ(camer::displaySeconds, 5);
}

TEST_F(SmoothFollowScene, PauseToggleSilencesAndResumeRestores) {
  SmoothFollowCs* cam = load();
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(cam->pauseBg);
  sy::GameObject* panel = &cam->pauseBg->gameObject();
  cam->togglePause();
  steps(1);
  EXPECT_TRUE(SmoothFollowCs::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(sy::AudioListener::volume(), 0);
  cam->togglePause();
  steps(1);
  EXPECT_FALSE(SmoothFollowCs::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(sy::AudioListener::volume(), 1);
  // The panel's own close button restores time without the toggle.
  cam->togglePause();
  steps(1);
  panel->setActive(false);
  sy::Time::setTimeScale(1);
  steps(1);
  EXPECT_FALSE(SmoothFollowCs::gamePause);
  EXPECT_EQ(sy::AudioListener::volume(), 1);
}

TEST_F(SmoothFollowScene, EachGarageBikeIsARiddenStuntBikeOfItsOwn) {
  std::vector<std::pair<float, float>> handling;  // (mass, top wheel speed) per bike
  for (int i = 1; i <= 6; ++i) {
    const std::string name = "Playerbike" + std::to_string(i);
    SCOPED_TRACE(name);
    selectedBikeData::selectedbike = name;
    SmoothFollowCs* cam = load();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->player);
    EXPECT_EQ(cam->player->name(), name);
    auto* mc = cam->player->getComponent<Motorcycle_Controller>();
    ASSERT_NE(mc, nullptr);
    EXPECT_NE(cam->player->getComponent<BikeFork>(), nullptr);
    EXPECT_NE(cam->player->getComponent<BikeBackFork>(), nullptr);
    for (const char* limb : {"Hips", "Spine", "Head001"}) {
      sy::GameObject* o = sy::Engine::get().findPath(name + "/driver/Hips" +
                                                     (std::string(limb) == "Hips" ? "" : std::string("/Spine")) +
                                                     (std::string(limb) == "Head001" ? "/Head001" : ""));
      ASSERT_NE(o, nullptr) << limb;
      EXPECT_NE(o->getComponent<BodyTriggerCs>(), nullptr) << limb;
    }
    handling.emplace_back(cam->player->getComponent<sy::Rigidbody>()->mass(), mc->speed);
  }
  // Six bikes that do not all ride alike: no two share both numbers.
  for (std::size_t a = 0; a < handling.size(); ++a)
    for (std::size_t b = a + 1; b < handling.size(); ++b)
      EXPECT_NE(handling[a], handling[b]) << a + 1 << " and " << b + 1;
}
