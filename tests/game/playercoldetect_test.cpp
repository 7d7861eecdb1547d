// The truck driver's fall detector: the head ray, throwing the driver off,
// stopping the fireworks, the countdown in frames and the replay button.

#include "platform/Effects.h"
#include "platform/ScreenText.h"
#include "truck_support.h"
#include "vehicles/playerColDetect.h"

using trucktest::TruckTest;

namespace {

// Steps the fall detector through a live scene frame by frame and reads its public fields to see
// what it did. The tests for the detector alone place a box or the ground within reach of its head
// ray; the last two spawn a whole truck instead. A hit turns levelnotFailed false and
// tempLevelFailed true, then count runs down and the scene is loaded again. Every step lasts a
// sixtieth of a second, so two seconds are 120 frames.
constexpr float kFrame = 1.0f / 60.0f;

// Holds the driver figure between setup and checks. Each call of detector() replaces `driver`, so
// the handle belongs to the latest detector only.
class DriverFall : public TruckTest {
 protected:
  // A detector on its own at `pos` (origin 1 unit toward -x), with a seated
  // driver figure under a seat object.
  playerColDetect* detector(sy::Vec3 pos, sy::Quat rot = {}) {
    sy::Engine& e = sy::Engine::get();
    // Loading the scene first clears away the boxes of an earlier case. Without it the box 0.5
    // above the ray would still be there when the 1.01 case expects no hit.
    e.loadSceneNow("TruckYard");
    camer::LevelName = "TruckYard";
    sy::GameObject* seat = e.createObject("seat");
    // The seat is far from every detector position, so the driver's own capsule cannot be what the
    // ray meets, and its height leaves room to fall.
    seat->transform().setPosition({0, 20, -30});
    driver = e.createObject("charwithanimray", seat);
    driver->transform().setLocalPosition({0, 0, 0});
    auto* cap = driver->addComponent<sy::CapsuleCollider>();
    cap->radius = 0.3f;
    cap->height = 1.2f;
    sy::GameObject* d = e.createObject("detector");
    d->transform().setPosition(pos);
    d->transform().setRotation(rot);
    return d->addComponent<playerColDetect>();
  }
  // `size` is the full extent, so the bottom face lies at centre.y - size.y / 2. The box gets no
  // Rigidbody.
  static sy::GameObject* box(sy::Vec3 centre, sy::Vec3 size) {
    sy::GameObject* b = sy::Engine::get().createObject("obstacle");
    b->transform().setPosition(centre);
    b->addComponent<sy::BoxCollider>()->size = size;
    return b;
  }
  sy::Ref<sy::GameObject> driver;
};

}  // namespace

TEST_F(DriverFall, FirstFrameFindsTheDriverAndTheCourse) {
  playerColDetect* p = detector({50, 10, 0});
  // The name changes after the component is added but before its first frame, which shows that the
  // detector reads it in that frame and not on creation.
  camer::LevelName = "VelkLevel-7";
  steps(1, kFrame);
  EXPECT_EQ(p->playerAnim.get(), driver.get());
  EXPECT_EQ(p->levelName, "VelkLevel-7");
  EXPECT_TRUE(p->levelnotFailed);
  EXPECT_FALSE(p->tempLevelFailed);
  EXPECT_FLOAT_EQ(p->count, 2.0f);
  // This is the offset taken from the position to get the ray's origin: (1, 5, 0) - (1, 0, 0) =
  // (0, 5, 0).
  EXPECT_EQ(p->tempPos, sy::Vec3(1, 0, 0));
}

TEST_F(DriverFall, HitWithinOneUnitFires) {
  struct Case {
    float gap;
    // The reach includes its end: a face exactly 1.0 away still counts, and 1.01 does not.
    bool fires;
  } cases[] = {{0.5f, true}, {0.99f, true}, {1.0f, true}, {1.01f, false}, {3.0f, false}};
  for (const Case& c : cases) {
    // Origin at (0, 5, 0); the box's bottom face `gap` above it.
    playerColDetect* p = detector({1, 5, 0});
    // For a gap of 0.5 the centre is at y = 6.0 and the box is 1 high, so its bottom face is at
    // 5.5, half a unit above the origin.
    box({0, 5 + c.gap + 0.5f, 0}, {2, 1, 2});
    steps(2, kFrame);
    EXPECT_EQ(p->tempLevelFailed, c.fires) << c.gap;
    EXPECT_EQ(p->levelnotFailed, !c.fires) << c.gap;
  }
}

TEST_F(DriverFall, OriginIsOneUnitTowardWorldMinusXHoweverTurned) {
  struct Case {
    sy::Quat rot;
  } cases[] = {{sy::Quat::euler(0, 90, 0)}, {sy::Quat::euler(0, 180, 0)}, {sy::Quat::euler(0, -90, 0)}};
  for (const Case& c : cases) {
    // A thin post over (0, 5.5, 0) only: the ray must start at (0, 5, 0).
    playerColDetect* p = detector({1, 5, 0}, c.rot);
    // The post reaches only 0.1 to each side. An offset that turned with the detector would start
    // the ray at x = 2 for a half turn, or a unit off in z for a quarter turn, and miss it.
    box({0, 6.0f, 0}, {0.2f, 1, 0.2f});
    steps(2, kFrame);
    EXPECT_TRUE(p->tempLevelFailed);
  }
}

TEST_F(DriverFall, RayFollowsTheDetectorsUpDirection) {
  // Upside down, the ray points at the ground below.
  playerColDetect* p = detector({1, 0.8f, 0}, sy::Quat::euler(180, 0, 0));
  steps(2, kFrame);
  EXPECT_TRUE(p->tempLevelFailed);
  // Upright over the same ground: nothing above.
  playerColDetect* q = detector({1, 0.8f, 0});
  steps(2, kFrame);
  EXPECT_FALSE(q->tempLevelFailed);
}

TEST_F(DriverFall, DriverIsThrownOffAsAFreeBody) {
  playerColDetect* p = detector({1, 5, 0});
  box({0, 5.8f, 0}, {2, 1, 2});
  steps(2, kFrame);
  ASSERT_TRUE(p->tempLevelFailed);
  // The driver is let go, not destroyed: the handle must still be filled before its parent and
  // body are read.
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->transform().parent(), nullptr);
  // The figure was made without a Rigidbody, so finding one here means that the hit added it.
  sy::Rigidbody* rb = driver->getComponent<sy::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  float y0 = driver->transform().position().y;
  // Twenty frames are a third of a second. At 9.81 units per second squared a fall from rest would
  // cover about 0.55 units, so the limit of 0.5 leaves little room for a late start.
  steps(20, kFrame);
  EXPECT_LT(driver->transform().position().y, y0 - 0.5f);  // falls at once
  // Fires once only.
  EXPECT_FALSE(p->levelnotFailed);
}

TEST_F(DriverFall, FallWhileFireworksPlayStopsAndHidesThem) {
  struct Case {
    bool playing;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    playerColDetect* p = detector({1, 5, 0});
    sy::GameObject* fw = sy::Engine::get().find("FireWorks");
    ASSERT_NE(fw, nullptr);
    // These statics must be set again for each case, because detector() has just loaded a new
    // scene with new objects.
    JControlledCar::flipEffect = fw;
    JControlledCar::FlipText = sy::Engine::get().find("TextOnFlip")->getComponent<sy::ScreenText>();
    JControlledCar::FlipText->text = "Back Flip";
    if (c.playing) fw->getComponent<sy::ParticleSystem>()->play();
    steps(1, kFrame);
    box({0, 5.8f, 0}, {2, 1, 2});
    steps(1, kFrame);
    ASSERT_TRUE(p->tempLevelFailed);
    // Only fireworks that were playing are hidden and have their text emptied. Idle ones stay
    // active and "Back Flip" stays on the screen.
    EXPECT_EQ(fw->activeSelf(), !c.playing);
    EXPECT_FALSE(fw->getComponent<sy::ParticleSystem>()->isPlaying());
    EXPECT_EQ(JControlledCar::FlipText->text, c.playing ? "" : "Back Flip");
  }
}

TEST_F(DriverFall, CountdownReloadsInThe120thFrameCountingTheHitFrame) {
  sy::log::Capture cap;
  playerColDetect* p = detector({1, 5, 0});
  steps(1, kFrame);  // first frame, no hit yet
  // The marker's handle becomes empty when the scene is replaced, which is how the reload is
  // noticed even though the scene name stays the same.
  sy::Ref<sy::GameObject> m = marker();
  box({0, 5.8f, 0}, {2, 1, 2});
  steps(1, kFrame);  // frame 1: the hit, and the first count
  ASSERT_TRUE(p->tempLevelFailed);
  EXPECT_FLOAT_EQ(p->count, 2.0f - kFrame);
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "count" + truck::numberText(2.0f - kFrame)));
  // The hit frame took the first sixtieth, so after 119 counts about one sixtieth is still left
  // and the reload must not have come yet.
  steps(118, kFrame);  // frames 2 .. 119
  EXPECT_TRUE(m);
  steps(1, kFrame);  // frame 120
  EXPECT_FALSE(m);
  EXPECT_EQ(sy::Engine::get().sceneName(), "TruckYard");
}

TEST_F(DriverFall, PausedGameStopsTheCountdown) {
  playerColDetect* p = detector({1, 5, 0});
  box({0, 5.8f, 0}, {2, 1, 2});
  steps(2, kFrame);
  ASSERT_TRUE(p->tempLevelFailed);
  float left = p->count;
  sy::Ref<sy::GameObject> m = marker();
  sy::Time::setTimeScale(0);
  // At time scale 0 even 300 frames, more than twice the whole countdown, must take nothing off
  // the count.
  steps(300, kFrame);
  EXPECT_FLOAT_EQ(p->count, left);
  EXPECT_TRUE(m);
  sy::Time::setTimeScale(1);
  // Fewer than 120 counts are left after the hit, so 125 frames are enough to finish.
  steps(125, kFrame);
  EXPECT_FALSE(m);
}

TEST_F(DriverFall, ReplayButtonOnlyWhenAsked) {
  struct Case {
    bool show;
    bool reloads;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    playerColDetect* p = detector({50, 10, 0});
    p->showButons = c.show;
    steps(1, kFrame);
    // A scale other than 1 lets the check below tell a replay that resets it from a tap that did
    // nothing.
    sy::Time::setTimeScale(0.25f);
    camer::savePoint1 = true;
    sy::Ref<sy::GameObject> m = marker();
    tapGui(sy::Rect(640, 360, 100, 50));
    EXPECT_EQ(!m, c.reloads);
    // A replay is a new run from the start line, not a reload at the save point.
    EXPECT_EQ(camer::savePoint1, !c.reloads);
    EXPECT_EQ(sy::Time::timeScale(), c.reloads ? 1.0f : 0.25f);
    if (c.reloads) {
      EXPECT_EQ(sy::Engine::get().sceneName(), "TruckYard");
    }
    sy::Time::setTimeScale(1);
  }
}

TEST_F(DriverFall, TruckOnItsRoofThrowsTheDriverAndRestarts) {
  sy::log::Capture cap;
  camer::LevelName = "TruckYard";
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 2.5f, 0}, sy::Quat::euler(0, 0, 180));
  ASSERT_NE(car, nullptr);
  // The truck forces itself upright on creation; turn it over again.
  car->transform().setRotation(sy::Quat::euler(0, 0, 180));
  auto* det = sy::Engine::get().findComponent<playerColDetect>();
  ASSERT_NE(det, nullptr);
  sy::Ref<sy::GameObject> m = marker();
  int frames = 0;
  // The limit of 300 only keeps a missed hit from looping forever; the real demand is the check
  // for fewer than 120 frames below.
  while (det->levelnotFailed && frames < 300) {
    steps(1, kFrame);
    ++frames;
  }
  ASSERT_FALSE(det->levelnotFailed) << "the head ray never hit";
  EXPECT_LT(frames, 120);
  EXPECT_EQ(sy::Engine::get().find("charwithanimray")->transform().parent(), nullptr);
  // The last step of the loop was the hit frame and already counted once, so 119 more make up the
  // 120.
  steps(119, kFrame);
  EXPECT_FALSE(m);
}

TEST_F(DriverFall, UprightTruckDrivingOnTheYardNeverFires) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  multitouchdemo::accelG = true;
  steps(400, kFrame);
  auto* det = sy::Engine::get().findComponent<playerColDetect>();
  ASSERT_NE(det, nullptr);
  EXPECT_TRUE(det->levelnotFailed);
  // Distance covered shows that the truck really drove; one standing still would keep the detector
  // quiet without proving anything.
  EXPECT_GT(car->transform().position().z, 20.0f);
}
