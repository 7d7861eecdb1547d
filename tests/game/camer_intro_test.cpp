// The level camera every frame: the intro sweep, the skip button, the follow
// blend, the two offsets with the throttle zoom, and the course timer.

#include <gtest/gtest.h>

#include <cmath>

#include "camer_support.h"
#include "cameras/camerIntro.h"

using camtest::CourseTest;
using sy::Engine;
using sy::Vec3;

// Plays the level camera frame by frame and reads its static state: camDelay counts frames through
// the intro, gameActive tells whether following has begun, and startTime with the display fields
// carries the clock. A test sets camDelay, loads the course, runs frames and then checks the
// camera. The static values outlive a scene load, which is how a reload goes on with the same run.
// The path sampler, the timer arithmetic and the fitted field of view are checked as plain
// functions without a course.
class CamerIntro : public CourseTest {
 protected:
  camer* startCourse(int camDelay) {
    // Must be set before the load: 0 plays the intro from its start, 700 is past it and follows at
    // once.
    camer::camDelay = camDelay;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
    return levelCamera();
  }
  static void pressSkip() { tap(guiCentre(camer::skipRect(sy::Screen::width(), sy::Screen::height()))); }
};

TEST_F(CamerIntro, SweepsTwoUnitsAFrameUntilPastTheTargetThenWaits) {
  camer* cam = startCourse(0);
  const Vec3 start = cam->transform().position();  // x 300; the target x is 0 - 3
  frames(1);
  EXPECT_FLOAT_EQ(cam->transform().position().x, start.x - 2);
  EXPECT_FLOAT_EQ(cam->transform().position().y, start.y);
  EXPECT_FLOAT_EQ(cam->transform().position().z, start.z);
  EXPECT_EQ(camer::camDelay, 1);
  EXPECT_EQ(camer::gameActive, 0);
  frames(151);  // x 300 - 2 * 152 = -4: at or past -3, the sweep stops
  EXPECT_FLOAT_EQ(cam->transform().position().x, -4);
  // 252 frames in all, short of the 400 that end the intro, so the camera has to stand still with
  // following off.
  frames(100);
  EXPECT_FLOAT_EQ(cam->transform().position().x, -4);
  EXPECT_EQ(camer::gameActive, 0);
  EXPECT_EQ(cam->transform().rotation(), sy::Quat::identity()) << "the intro does not turn the camera";
}

TEST_F(CamerIntro, FollowsFromFrameFourHundredFasterFromSixHundred) {
  struct Step {
    // Frames since the row before, so the rows add up: 399, 400, 599, 600, 700. The last 50 frames
    // leave camDelay at 700, where the count stops.
    int framesToRun;
    int camDelay, gameActive;
    float smooth;
  } steps[] = {{399, 399, 0, 4.0f}, {1, 400, 1, 1.0f}, {199, 599, 1, 1.0f}, {1, 600, 1, 3.0f},
               {100, 700, 1, 3.0f}, {50, 700, 1, 3.0f}};
  camer* cam = startCourse(0);
  for (const Step& s : steps) {
    frames(s.framesToRun);
    EXPECT_EQ(camer::camDelay, s.camDelay);
    EXPECT_EQ(camer::gameActive, s.gameActive) << "camDelay " << camer::camDelay;
    EXPECT_FLOAT_EQ(cam->smooth, s.smooth) << "camDelay " << camer::camDelay;
  }
  // Long after the intro: at the follow point, looking at the vehicle's side.
  const Vec3 truck = cam->player->transform().position();
  const Vec3 pos = cam->transform().position();
  EXPECT_NEAR(pos.x, truck.x - 3, 0.01f);
  EXPECT_NEAR(pos.y, truck.y + 3, 0.01f);
  EXPECT_NEAR(pos.z, truck.z - 10, 0.01f);
  Vec3 want = (truck + Vec3{5, 0, 0} - pos).normalized();
  Vec3 fwd = cam->transform().forward();
  EXPECT_NEAR(sy::dot(want, fwd), 1.0f, 1e-4f);
}

TEST_F(CamerIntro, SkipCutsToTheFollowViewAtOnce) {
  camer* cam = startCourse(0);
  frames(10);
  pressSkip();  // the release frame's GUI pass takes it
  // 500 lies between the start of following at 400 and the faster blend at 600, so a skipped intro
  // still gets 100 frames of the slow blend.
  EXPECT_EQ(camer::camDelay, 500);
  EXPECT_EQ(camer::gameActive, 1);
  // Not left wherever the sweep had got to: at the follow point, facing the truck.
  const Vec3 truck = cam->player->transform().position();
  const Vec3 pos = cam->transform().position();
  EXPECT_NEAR(sy::distance(pos, truck + Vec3{-3, 3, -10}), 0.0f, 0.05f);
  Vec3 want = (truck + Vec3{5, 0, 0} - pos).normalized();
  EXPECT_NEAR(sy::dot(want, cam->transform().forward()), 1.0f, 1e-3f);
  frames(1);
  EXPECT_EQ(camer::camDelay, 501);
  EXPECT_FLOAT_EQ(cam->smooth, 1.0f);
  EXPECT_NEAR(sy::distance(cam->transform().position(), pos), 0.0f, 0.05f) << "no blend from far away";
  frames(98);
  EXPECT_FLOAT_EQ(cam->smooth, 1.0f);
  frames(1);
  EXPECT_EQ(camer::camDelay, 600);
  EXPECT_FLOAT_EQ(cam->smooth, 3.0f);
}

TEST_F(CamerIntro, FlightFollowsThePathAndHandsOverWithoutAJump) {
  camer* cam = startCourse(0);
  const Vec3 truck = cam->player->transform().position();
  const Vec3 followAt = truck + Vec3{-3, 3, -10}, lookAt = truck + Vec3{5, 0, 0};
  // Set after the load and before the first frame, so the flight replaces the straight sweep from
  // the start. Both lists end where following begins, at followAt and lookAt, which is what makes
  // the handover smooth.
  cam->introPath = {{-10, 30, 400}, {-10, 20, 200}, followAt};
  cam->introLook = {{0, 0, 300}, {0, 0, 100}, lookAt};
  frames(1);
  EXPECT_NEAR(sy::distance(cam->transform().position(), {-10, 30, 400}), 0.0f, 0.1f) << "starts at the path's start";
  Vec3 fwd = cam->transform().forward();
  EXPECT_NEAR(sy::dot(fwd, (Vec3{0, 0, 300} - cam->transform().position()).normalized()), 1.0f, 1e-3f);
  // Half-way through the intro the eased flight is half-way along the path by distance.
  frames(199);
  EXPECT_EQ(camer::camDelay, 200);
  // The first leg is sqrt(10 * 10 + 200 * 200) = 200.25 and the second about 211. Half the total
  // therefore lies just past the corner, where the straight distance to the start is still nearly
  // the distance flown.
  const float total = 200.25f + sy::distance({-10, 20, 200}, followAt);
  EXPECT_NEAR(sy::distance(cam->transform().position(), {-10, 30, 400}), 0.0f + total / 2, 2.0f);
  EXPECT_EQ(camer::gameActive, 0);
  frames(199);
  EXPECT_EQ(camer::camDelay, 399);
  const Vec3 lastIntro = cam->transform().position();
  EXPECT_NEAR(sy::distance(lastIntro, followAt), 0.0f, 0.05f);
  // Frame 400 is the first placed by following instead of the flight; a wrong end point would show
  // here as a jump.
  frames(1);
  EXPECT_EQ(camer::gameActive, 1);
  EXPECT_LT(sy::distance(cam->transform().position(), lastIntro), 0.05f);
  EXPECT_NEAR(sy::dot(cam->transform().forward(), (lookAt - cam->transform().position()).normalized()), 1.0f, 1e-3f);
}

TEST(CamerIntroPath, SamplesByDistanceAndLooksAlong) {
  const std::vector<Vec3> path{{0, 0, 0}, {10, 0, 0}, {10, 0, 30}};
  const std::vector<Vec3> look{{0, 1, 0}, {10, 1, 0}};  // no look point for the last corner
  const Vec3 fallback{100, 0, 0};
  struct Case {
    // Share of the path's length, 10 + 30 = 40, not of its points. 0.125 is 5 units along the
    // first leg. 0.625 is 25 units, half-way along the second, so the look point is half-way from
    // (10, 1, 0) to the fallback: (55, 0.5, 0). Values outside 0..1 are held to the ends.
    float u;
    Vec3 pos, look;
  } cases[] = {
      {0.0f, {0, 0, 0}, {0, 1, 0}},       {0.125f, {5, 0, 0}, {5, 1, 0}},  {0.25f, {10, 0, 0}, {10, 1, 0}},
      {0.625f, {10, 0, 15}, {55, 0.5f, 0}}, {1.0f, {10, 0, 30}, fallback},   {1.5f, {10, 0, 30}, fallback},
      {-1.0f, {0, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    camerintro::Pose p = camerintro::sample(path, look, c.u, fallback);
    EXPECT_NEAR(sy::distance(p.position, c.pos), 0.0f, 1e-4f);
    EXPECT_NEAR(sy::distance(p.lookAt, c.look), 0.0f, 1e-4f);
  }
  // One point: the camera holds there; repeated points only turn the view.
  EXPECT_EQ(camerintro::sample({{1, 2, 3}}, {}, 0.5f, fallback).position, (Vec3{1, 2, 3}));
  // This path has length 0, so a share of its length cannot place the camera; the position must
  // still be the point itself.
  camerintro::Pose still = camerintro::sample({{1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {2, 0, 0}}, 0.5f, fallback);
  EXPECT_EQ(still.position, (Vec3{1, 2, 3}));
}

TEST(CamerIntroPath, ProgressEasesFromZeroToOne) {
  EXPECT_FLOAT_EQ(camerintro::progress(0, 400), 0.0f);
  EXPECT_FLOAT_EQ(camerintro::progress(200, 400), 0.5f);
  EXPECT_FLOAT_EQ(camerintro::progress(400, 400), 1.0f);
  EXPECT_FLOAT_EQ(camerintro::progress(700, 400), 1.0f);
  // With the check at 380 this rules out a straight line, which would also pass 0, 0.5 and 1.
  EXPECT_LT(camerintro::progress(20, 400), 20.0f / 400.0f) << "slow start";
  EXPECT_GT(camerintro::progress(380, 400), 380.0f / 400.0f) << "slow arrival";
}

TEST_F(CamerIntro, SkipButtonIsGoneOnceTheIntroIsOver) {
  startCourse(0);
  frames(450);
  const int before = camer::camDelay;
  pressSkip();
  // The tap itself runs two frames, and camDelay moves by just those.
  EXPECT_EQ(camer::camDelay, before + 2) << "a press after the intro does not set 500";
}

TEST_F(CamerIntro, TimerStartsWhenTheIntroEnds) {
  startCourse(0);
  frames(399);  // the last intro frame restarts the timer
  const float lastIntroFrame = sy::Time::time();
  EXPECT_FLOAT_EQ(camer::startTime, lastIntroFrame);
  frames(61 * 60);  // 61 s of following
  EXPECT_FLOAT_EQ(camer::startTime, lastIntroFrame);
  // The clock counts down from 0, so 61 s read as -61; the display splits the size of that into 1
  // minute and 1 second.
  EXPECT_EQ(camer::roundedRestSeconds, -61);
  EXPECT_EQ(camer::displayMinutes, 1);
  EXPECT_EQ(camer::displaySeconds, 1);
}

TEST_F(CamerIntro, SkipStartsTheTimerAtThePress) {
  startCourse(0);
  frames(30);
  pressSkip();
  const float atSkip = camer::startTime;
  EXPECT_FLOAT_EQ(atSkip, sy::Time::time());
  frames(59);
  EXPECT_EQ(camer::displaySeconds, 0) << "59 frames is under a second";
  frames(1);
  EXPECT_EQ(camer::roundedRestSeconds, -1);
  EXPECT_EQ(camer::displaySeconds, 1);
  EXPECT_FLOAT_EQ(camer::startTime, atSkip);
}

TEST_F(CamerIntro, TheIntroHoldsTheVehicleUntilTheClockStarts) {
  EXPECT_FALSE(camer::holdsVehicle()) << "no level camera, nothing held";
  camer::gameActive = 1;  // left over from a course before
  startCourse(0);
  EXPECT_TRUE(camer::holdsVehicle()) << "from creation on, before the first intro frame";
  frames(399);
  EXPECT_TRUE(camer::holdsVehicle()) << "the last intro frame";
  frames(1);
  EXPECT_FALSE(camer::holdsVehicle());
  // A reload after the intro was played does not hold the vehicle at all.
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  // camDelay stays past the intro across the load, so the new camera starts in the follow stage.
  EXPECT_FALSE(camer::holdsVehicle());
}

TEST_F(CamerIntro, ARetryStartsAClockOfItsOwnAReloadKeepsTheRunning) {
  startCourse(0);
  pressSkip();
  frames(600);
  EXPECT_EQ(camer::roundedRestSeconds, -10);
  // A fall reloads the course: the run goes on, and so does its clock.
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(60);
  // 10 s before the reload and 1 s after it, since the load leaves startTime alone.
  EXPECT_EQ(camer::roundedRestSeconds, -11);
  // A retry is a new run.
  camer::savePoint1 = true;
  // The request waits for the next load. One second after that load the clock reads -1 instead of
  // -12, and a further plain load lets it run on to -2.
  camer::freshRun();
  EXPECT_FALSE(camer::savePoint1) << "from the start line";
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(60);
  EXPECT_EQ(camer::roundedRestSeconds, -1);
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  frames(60);
  EXPECT_EQ(camer::roundedRestSeconds, -2) << "only the one load after the retry restarts it";
}

TEST_F(CamerIntro, TheClockStopsAtTheFinishAtTheTimeLastShown) {
  startCourse(0);
  pressSkip();
  frames(30 * 60 + 20);  // 30.33 s: the clock shows 30
  EXPECT_EQ(camer::displaySeconds, 30);
  camer::StopTimer();
  camer::StopTimer();  // every part of the truck crosses the line; the first counts
  frames(120);
  EXPECT_TRUE(camer::timerStopped());
  EXPECT_EQ(camer::displaySeconds, 30);
  EXPECT_EQ(camer::roundedRestSeconds, -30);
  // The next course (or a restart of the clock) runs again.
  ASSERT_TRUE(Engine::get().loadSceneNow("VelkLevel-1"));
  EXPECT_FALSE(camer::timerStopped());
  frames(60);
  // Stopping froze the display and left startTime as it was: 30.33 s to the finish, 2 s stopped
  // and 1 s after the load make 33.33.
  EXPECT_EQ(camer::displaySeconds, 33);
}

TEST(CamerTimer, ValuesAtSampleTimes) {
  struct Case {
    // The rest is countDown minus elapsed, rounded up: 0 - 59.5 gives -59 and 90 - 30.2 = 59.8
    // gives 60. Minutes and seconds come from its size without the sign, so 10 - 12.5 = -2.5
    // becomes -2 and shows as 0:02.
    int countDown;
    float elapsed;
    int rounded, minutes, seconds;
  } cases[] = {
      {0, 0.0f, 0, 0, 0},      {0, 0.4f, 0, 0, 0},      {0, 1.0f, -1, 0, 1},    {0, 59.5f, -59, 0, 59},
      {0, 60.2f, -60, 1, 0},   {0, 75.4f, -75, 1, 15},  {0, 130.9f, -130, 2, 10}, {90, 30.2f, 60, 1, 0},
      {90, 29.5f, 61, 1, 1},   {10, 12.5f, -2, 0, 2},   {0, 3600.0f, -3600, 60, 0},
  };
  for (const Case& c : cases) {
    // A start other than 0 makes sure the start time is subtracted.
    const float start = 1000.0f;
    camer::TimerValues t = camer::timerValues(c.countDown, start + c.elapsed, start);
    EXPECT_NEAR(t.restSeconds, static_cast<float>(c.countDown) - c.elapsed, 1e-3f) << c.elapsed;
    EXPECT_EQ(t.roundedRestSeconds, c.rounded) << c.countDown << " " << c.elapsed;
    EXPECT_EQ(t.displayMinutes, c.minutes) << c.countDown << " " << c.elapsed;
    EXPECT_EQ(t.displaySeconds, c.seconds) << c.countDown << " " << c.elapsed;
  }
}

TEST(CamerTimer, SkipButtonRectangle) {
  EXPECT_EQ(camer::skipRect(1500, 600), sy::Rect(1000, 60, 200, 100));
}

// --- offsets ----------------------------------------------------------------

TEST_F(CamerIntro, WideViewBlendsSixTimesSlower) {
  camer* cam = startCourse(700);
  const Vec3 v1{-3, 3, -10}, v2{10, 10, -35};
  const float dt = camtest::kFrame;
  BodyTriggerCs::cameraName = "cam2";
  // Written by hand, so the one frame below is measured from a known offset and not from wherever
  // the blend had got to.
  cam->relCameraPos = v1;
  frames(1);
  EXPECT_EQ(cam->camview, "cam2");
  // One frame covers dt of the way: 13 / 60 = 0.217 in x. The way back to cam1 covers 6 * dt, 1.3
  // in the same frame.
  Vec3 toWide = cam->relCameraPos - v1;
  EXPECT_NEAR(toWide.x, (v2.x - v1.x) * dt, 1e-4f);
  EXPECT_NEAR(toWide.z, (v2.z - v1.z) * dt, 1e-4f);

  BodyTriggerCs::cameraName = "cam1";
  cam->relCameraPos = v2;
  frames(1);
  Vec3 toNormal = cam->relCameraPos - v2;
  EXPECT_NEAR(toNormal.x, (v1.x - v2.x) * 6 * dt, 1e-4f);
  EXPECT_NEAR(toNormal.z, (v1.z - v2.z) * 6 * dt, 1e-4f);

  // The wide view looks at the other side of the vehicle.
  BodyTriggerCs::cameraName = "other";
  frames(1);
  EXPECT_EQ(cam->camview, "other");
  const Vec3 truck = cam->player->transform().position();
  const Vec3 expected = truck + Vec3{-5, 0, 0} - cam->transform().position();
  EXPECT_NEAR(cam->relPlayerPosition.x, expected.x, 1e-4f);
  EXPECT_NEAR(cam->relPlayerPosition.z, expected.z, 1e-4f);
}

TEST_F(CamerIntro, ThrottlePullsBackAndReleaseComesClose) {
  camer* cam = startCourse(700);
  frames(5);
  EXPECT_FLOAT_EQ(cam->camview1.z, -10.0f) << "no motorcycle: the throttle counts as released";

  sy::GameObject* bike = Engine::get().createObject("bike");
  auto* mc = bike->addComponent<Motorcycle_Controller>();
  // The camera reads the throttle through this shared reference, so a bare controller is enough
  // and no bike has to be driven.
  Motorcycle_Controller::mee = mc;
  mc->accelerate = true;
  frames(1);
  EXPECT_NEAR(cam->camview1.z, -10.1f, 1e-5f);
  frames(200);
  // The pull goes 0.1 a frame and stops at the first value at or past -18, so it may overshoot by
  // up to one step. The 200 frames are well over the 80 needed from -10. Release works the same
  // way with steps of 0.2, hence the upper bound of -9.8.
  EXPECT_LE(cam->camview1.z, -18.0f);
  EXPECT_GT(cam->camview1.z, -18.1f);

  mc->accelerate = false;
  frames(1);
  EXPECT_NEAR(cam->camview1.z, -17.8f, 1e-3f);
  frames(200);
  EXPECT_GE(cam->camview1.z, -10.0f);
  EXPECT_LT(cam->camview1.z, -9.8f);

  // A destroyed controller reads as none.
  mc->accelerate = true;
  Engine::get().destroy(bike);
  // The throttle was left pressed, so a camera still reading the destroyed bike would move by 0.1
  // a frame.
  frames(2);
  const float z = cam->camview1.z;
  frames(3);
  EXPECT_FLOAT_EQ(cam->camview1.z, z);
}

TEST(CamerView, PortraitWidensTheViewLandscapeKeepsIt) {
  struct Case {
    int w, h;
    // Vertical angle that keeps a 4:3 view to the sides. At 1000x1000 it is 2 * atan(tan(30) *
    // 4/3) = 75.18 degrees; at 720x1280 the tangent is also divided by 0.5625, giving 107.69. From
    // 4:3 upwards it stays 60.
    float want;
  } cases[] = {{1280, 720, 60}, {2560, 1080, 60}, {800, 600, 60}, {1000, 1000, 75.18f}, {720, 1280, 107.69f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const float fov = camer::fittedFov(60, c.w, c.h);
    EXPECT_NEAR(fov, c.want, 0.1f);
    // However tall the screen, the view to the sides is at least a 4:3 one's.
    const float aspect = static_cast<float>(c.w) / c.h;
    // Half the horizontal angle follows from the vertical one through the aspect ratio; 4:3 at 60
    // degrees gives about 37.6.
    const float halfW = std::atan(std::tan(fov * 0.5f * 3.14159265f / 180) * aspect);
    EXPECT_GE(halfW, std::atan(std::tan(30 * 3.14159265f / 180) * 4.0f / 3.0f) - 1e-3f);
  }
  // Without the cap this shape would need about 173 degrees.
  EXPECT_LE(camer::fittedFov(60, 100, 2000), 120.0f) << "capped for absurd shapes";
}
