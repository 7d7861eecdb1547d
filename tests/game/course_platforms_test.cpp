// Moving platforms and bouncers on their fixture: the barge and the lift,
// ping-pong platforms, filling tracks, pop-out steps, the bouncer pad and
// the train.

#include "course/MovingTrain.h"
#include "course/TrackFill.h"
#include "course/TrackFill2.h"
#include "course/pingPongMove.h"
#include "course/springPush.h"
#include "course/steps.h"
#include "course/truckCarrier.h"
#include "course/truckCarrierVerticle.h"
#include "course_support.h"

using coursetest::kFrame;
using sy::Engine;
using sy::Vec3;

namespace {

// Each test starts from a reset engine and a newly loaded "Platforms" scene, so no piece carries a
// flag or a position over from an earlier test.
class Platforms : public coursetest::PieceTest {
 protected:
  // The base SetUp has to run first, because it resets the engine and points the asset root at the
  // fixture folder that load() reads. load() also runs one frame, so pieces have been through
  // their first frame before the test body starts.
  void SetUp() override {
    PieceTest::SetUp();
    ASSERT_TRUE(load("Platforms"));
  }
  // Gives the position with the parent's movement included, so a gate riding on a moving platform
  // shifts with it. The path must exist: the result of object() is used without a null check.
  static float y(const std::string& path) { return object(path)->transform().position().y; }
  static float x(const std::string& path) { return object(path)->transform().position().x; }
};

TEST_F(Platforms, BargeTimeline) {
  auto* barge = piece<truckCarrier>("Barge");
  touch(*barge, stranger("front wheel"));
  EXPECT_TRUE(barge->collidedOnce);
  // Back gate: still for 2 s, then it rises by posToIncrease.
  const double t0 = Engine::get().time();
  int n = framesUntil([&] { return barge->canMove; }, 200);
  // One frame of tolerance, since the wait can only end on a frame boundary.
  EXPECT_NEAR(Engine::get().time() - t0, 2.0, kFrame);
  // framesUntil returns the limit when it gives up, so a smaller number proves that the flag was
  // set.
  EXPECT_LT(n, 200);
  EXPECT_EQ(y("Barge/BackGate"), -1.0f);
  frames(20);
  EXPECT_EQ(y("Barge/BackGate"), 1.0f);
  // Counting from the frame after the gate rose, it moves on the 60th.
  EXPECT_EQ(barge->count, 20);
  // 20 + 39 = 59 counted frames, one short of the 60 that the barge waits for, so it must still
  // stand at 0.
  frames(39);
  EXPECT_EQ(x("Barge"), 0.0f);
  frames(1);
  EXPECT_EQ(barge->count, 60);
  EXPECT_NEAR(x("Barge"), 0.1f, 1e-5f);
  // 0.1 a frame while at or short of the target's x (2.95): 30 steps.
  frames(29);
  // The 30th step starts from 2.9, which is still short of 2.95, and lands on 3.0. The gate flag
  // changes only on the next frame, when the barge is found to be past its target.
  EXPECT_NEAR(x("Barge"), 3.0f, 1e-4f);
  EXPECT_FALSE(barge->frontGateOpen);
  EXPECT_EQ(y("Barge/FrontGate"), 1.0f);
  frames(1);
  EXPECT_TRUE(barge->frontGateOpen);
  frames(30);
  EXPECT_NEAR(x("Barge"), 3.0f, 1e-4f) << "it never goes back";
  // The gate goes from 1 to -1, a single drop of 2. A drop repeated on each later frame would show
  // here, since 30 more frames have passed.
  EXPECT_EQ(y("Barge/FrontGate"), -1.0f) << "dropped once by posToIncrease";
}

TEST_F(Platforms, ASecondWheelContactOnTheBargeChangesNothing) {
  auto* barge = piece<truckCarrier>("Barge");
  sy::GameObject& w = stranger("rear wheel");
  touch(*barge, stranger("monsterbike"));
  EXPECT_FALSE(barge->collidedOnce) << "only wheels board it";
  touch(*barge, w);
  // 60 frames are 1 s, so the repeated contacts arrive while the gate is still in its 2 s wait. If
  // they started a second wait, the gate would end at 3 and not at 1.
  frames(60);
  touch(*barge, w);
  touch(*barge, stranger("front wheel"));
  frames(400);
  EXPECT_EQ(y("Barge/BackGate"), 1.0f) << "risen once";
  EXPECT_EQ(y("Barge/FrontGate"), -1.0f);
  EXPECT_NEAR(x("Barge"), 3.0f, 1e-4f);
}

TEST_F(Platforms, AWheelBallLandingOnTheBargeBoardsIt) {
  auto* barge = piece<truckCarrier>("Barge");
  object("DropOnBarge")->setActive(true);
  int n = framesUntil([&] { return barge->collidedOnce; }, 120);
  EXPECT_LT(n, 120);
}

TEST_F(Platforms, BargeAlreadyPastItsTargetOpensOnTheSixtiethFrameWithoutMoving) {
  auto* barge = piece<truckCarrier>("FarBarge");
  touch(*barge, stranger("front wheel"));
  framesUntil([&] { return barge->canMove; }, 200);
  // The 60-frame count applies even with no distance to cover: at 59 the gate is still shut, and
  // at 60 it opens without one step of 0.1 being added to x.
  frames(59);
  EXPECT_FALSE(barge->frontGateOpen);
  frames(1);
  EXPECT_TRUE(barge->frontGateOpen);
  EXPECT_EQ(x("FarBarge"), 20.0f);
}

// Seconds of travel from the first move to the front gate opening at a frame rate.
float travelSeconds(float dt) {
  // Loading again gives every call an unboarded barge at its starting place, so two rates can be
  // measured within one test.
  coursetest::PieceTest::load("Platforms");
  auto* barge = coursetest::PieceTest::piece<truckCarrier>("Barge");
  coursetest::PieceTest::touch(*barge, coursetest::PieceTest::stranger("front wheel"));
  while (barge->count < 60) Engine::get().runFrame(dt);
  // The clock is read on the frame that made the first step. What follows is 29 more steps and the
  // frame that opens the gate, 30 frames in all.
  const double t0 = Engine::get().time();
  while (!barge->frontGateOpen) Engine::get().runFrame(dt);
  return static_cast<float>(Engine::get().time() - t0);
}

TEST_F(Platforms, BargeSpeedFollowsTheFrameRate) {
  const float at60 = travelSeconds(1.0f / 60), at30 = travelSeconds(1.0f / 30);
  // The step is a fixed 0.1 per frame and is not scaled by time, so the same 30 frames take 0.5 s
  // at 60 a second and 1 s at 30 a second.
  EXPECT_NEAR(at60, 30.0f / 60, 1e-3f);
  EXPECT_NEAR(at30, 2 * at60, 1e-3f);
}

TEST_F(Platforms, LiftClimbsAlongWorldYAndDropsItsOneGate) {
  sy::log::Capture cap;
  auto* lift = piece<truckCarrierVerticle>("Lift");
  touch(*lift, stranger("rear wheel"));
  framesUntil([&] { return lift->frontGateOpen; }, 400);
  EXPECT_NEAR(y("Lift"), 1.5f, 1e-4f);
  EXPECT_NEAR(x("Lift"), 40.0f, 1e-4f);
  EXPECT_NEAR(object("Lift")->transform().position().z, 0.0f, 1e-4f);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u) << "the empty back gate, once";
  EXPECT_TRUE(cap.containsSubstring("'Lift': field 'backGate' is empty"));
  frames(30);
  // The lift's own height of 1.5, plus the gate's offset of 1, less the drop of 2, gives 0.5.
  EXPECT_NEAR(object("Lift/LiftGate")->transform().position().y, 1.5f + 1 - 2, 1e-3f);
}

TEST_F(Platforms, PingPongWaitsForAWheelThenSwingsOnTheGameClock) {
  auto* swing = piece<pingPongMove>("Swing");
  frames(30);
  EXPECT_EQ(object("Swing")->transform().position(), Vec3(0, 0, 60));
  touch(*swing, stranger("body"));
  frames(2);
  EXPECT_EQ(object("Swing")->transform().position(), Vec3(0, 0, 60));
  touch(*swing, stranger("front wheel"));
  for (int i = 0; i < 4; ++i) {
    frames(13);
    // The blend is worked out from the global clock and not from the moment of contact, so a
    // released platform joins the swing at whatever phase the clock has reached. Sampling every 13
    // frames checks four different phases.
    const float s = course::swingBlend(sy::Time::time(), 1.5f, 1);
    EXPECT_NEAR(sy::distance(object("Swing")->transform().position(), sy::lerp(Vec3(0, 0, 60), Vec3(0, 0, 70), s)),
                0, 1e-4f);
  }
}

TEST_F(Platforms, PingPongLeftFreeBySceneMovesFromTheStartWithClampedBlend) {
  sy::log::Capture cap;
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 240; ++i) {
    frames(1);
    float py = y("FreeSwing");
    lo = std::min(lo, py);
    hi = std::max(hi, py);
  }
  // factor 1.5 over-drives the blend; it stays clamped to the two ends.
  EXPECT_FLOAT_EQ(lo, -1.0f);
  EXPECT_FLOAT_EQ(hi, 3.0f);
  EXPECT_GE(cap.count(sy::log::Level::Debug), 240u);
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "can move now"));
}

TEST_F(Platforms, TrackFillSlidesToTheReferenceOnEveryContact) {
  touch(*piece<TrackFill>("Fill"), stranger("anything"));
  frames(30);
  EXPECT_GT(y("FillTrack"), -5.0f);
  // 65 frames in all, a little more than the 60 that the slide lasts, so the exact end value can
  // be expected.
  frames(35);
  EXPECT_EQ(y("FillTrack"), 0.0f) << "ends exactly on the reference";
  // Moved away, the next contact slides it back again.
  object("FillTrack")->transform().setPosition({0, -3, 85});
  touch(*piece<TrackFill>("Fill"), stranger("anything"));
  frames(65);
  EXPECT_EQ(y("FillTrack"), 0.0f);
}

TEST_F(Platforms, TrackFillEasingsDiffer) {
  touch(*piece<TrackFill>("Fill"), stranger("a"));
  touch(*piece<TrackFill2>("Fill2"), stranger("a"));
  frames(12);  // a fifth of the way in
  const float spring = y("FillTrack"), expo = y("Fill2Track");
  EXPECT_NE(spring, expo);
  // The curve has covered three quarters of the way at 0.2, which puts the track near -1.25. One
  // frame changes that by about 0.14, so the tolerance allows a slide that is a single frame out
  // of step.
  EXPECT_NEAR(expo, sy::Tween::evaluate(sy::Ease::EaseOutExpo, -5, 0, 0.2f), 0.15f);
  frames(60);
  EXPECT_EQ(y("Fill2Track"), 0.0f);
}

TEST_F(Platforms, TrackFillWithAnUnknownAxisNeverMoves) {
  for (const char* axis : {"Y", "xy", "", " z", "w"}) {
    SCOPED_TRACE(axis);
    // The same piece serves every round without a reload, because a rejected axis leaves the track
    // where it was.
    auto* f = piece<TrackFill>("Fill");
    f->axisToMove = axis;
    touch(*f, stranger("front wheel"));
    frames(70);
    EXPECT_EQ(object("FillTrack")->transform().position(), Vec3(0, -5, 85));
  }
}

TEST_F(Platforms, TrackFillWithNoTimeArrivesAtOnce) {
  for (float t : {-1.0f, 0.0f, NAN}) {
    SCOPED_TRACE(t);
    // The previous round left the track at z 85, so it is put back to 95; otherwise the later
    // rounds would pass without any movement.
    object("NowTrack")->transform().setPosition({10, -5, 95});
    auto* f = piece<TrackFill>("FillNow");
    f->timeTravel = t;
    touch(*f, stranger("front wheel"));
    frames(1);
    EXPECT_EQ(object("NowTrack")->transform().position(), Vec3(10, -5, 85));
  }
}

TEST_F(Platforms, StepsSlideOnceOnTheFirstContact) {
  sy::log::Capture cap;
  auto* s = piece<steps>("Steps");
  // The first contact comes from something other than a wheel and still sets the steps off. The
  // later wheel contacts must neither move the block again nor log a second line.
  touch(*s, stranger("monsterbike"));
  touch(*s, stranger("front wheel"));
  frames(25);
  EXPECT_EQ(x("StepBlock"), 0.0f);
  touch(*s, stranger("front wheel"));
  frames(25);
  EXPECT_EQ(x("StepBlock"), 0.0f);
  size_t moves = 0;
  for (auto& l : cap.lines()) moves += l.text == "move once";
  EXPECT_EQ(moves, 1u);
}

TEST_F(Platforms, ThreeBouncerTouchesGiveOneRiseAndThreePushes) {
  sy::log::Capture cap;
  object("DropOnBouncer")->setActive(true);
  sy::GameObject* ball = object("DropOnBouncer/front wheel");
  auto* pad = piece<springPush>("Bouncer");
  // The first touch is a real landing found by the physics, and colOnce turning false marks it.
  // With the two contacts made by hand below, that adds up to three pushes.
  int n = framesUntil([&] { return !pad->colOnce; }, 120);
  ASSERT_LT(n, 120) << "the ball lands on the pad";
  // Two more contacts of the ball, as the physics layer would report them.
  touch(*pad, *ball);
  touch(*pad, *ball);
  frames(10);
  EXPECT_EQ(y("Bouncer"), 0.0f) << "the rise waits its delay";
  size_t pushes = 0;
  for (auto& l : cap.lines()) pushes += l.text == "collision with Bouncer";
  EXPECT_EQ(pushes, 3u);
  frames(60);
  EXPECT_EQ(y("Bouncer"), 10.0f) << "risen once, by 10";
}

TEST_F(Platforms, BouncerPushesTheBodyThatTouchedIt) {
  object("DropOnBouncer")->setActive(true);
  sy::GameObject* ball = object("DropOnBouncer/front wheel");
  sy::Rigidbody* rb = ball->getComponent<sy::Rigidbody>();
  frames(1);
  auto* pad = piece<springPush>("Bouncer");
  pad->colOnce = false;  // no rise: only the push is looked at
  ball->transform().setPosition({0, 5, 121});
  frames(1);
  // With gravity off and the velocity cleared, any speed found after the next frame must come from
  // the pad's push.
  rb->setUseGravity(false);
  rb->setVelocity({});
  touch(*pad, *ball);
  frames(1);
  EXPECT_GT(rb->velocity().magnitude(), 0.5f) << "bikeBody empty: the toucher's body";
}

TEST_F(Platforms, BouncerTriggerGivesASmallPushAndNamesTheVisitor) {
  sy::log::Capture cap;
  object("DropOnBouncer")->setActive(true);
  sy::GameObject* ball = object("DropOnBouncer/front wheel");
  frames(1);
  ball->getComponent<sy::Rigidbody>()->setUseGravity(false);
  auto* pad = piece<springPush>("Bouncer");
  pad->onTriggerEnter(*ball->getComponent<sy::Collider>());
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "front wheel"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "collision with Bouncer"));
  EXPECT_TRUE(pad->colOnce) << "the trigger does not raise the pad";
}

TEST_F(Platforms, TrainMovesItsStepEveryFrameInItsOwnAxes) {
  // load() has already run one frame, so the train has made 11 steps of 0.5 and stands at 5.5.
  frames(10);
  Vec3 p = object("Train")->transform().position();
  EXPECT_NEAR(p.x, 10 * 0.5f + 0.5f, 1e-3f) << "own z is world x; the load frame moved it too";
  EXPECT_NEAR(p.z, 140.0f, 1e-3f);
}

}  // namespace
