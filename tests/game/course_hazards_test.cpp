// Triggered hazards on their fixture: falling cubes and crumbling bridges,
// gliding pieces, the warning light and the pendulums.

#include <set>
#include <vector>

#include "course/AngleRotateTrigger.h"
#include "course/DangerAlert.h"
#include "course/Pend.h"
#include "course/circleComponent1.h"
#include "course/fallingCube.h"
#include "course/fallingObjectTrigger.h"
#include "course/pendulumTrigger.h"
#include "course_support.h"

using coursetest::kFrame;
using sy::Engine;
using sy::Vec3;

namespace {

// Runs each hazard against a freshly loaded scene: a test hands a contact to a piece or lets
// physics make one, runs frames, then reads the outcome from the objects and the log. A rigid body
// is the sign that a piece has let go, so the falling pieces must have none in the scene file.
// Objects are looked up again by path on each call, but a piece pointer belongs to the load it
// came from, so a test that reloads fetches its pieces anew.
class Hazards : public coursetest::PieceTest {
 protected:
  void SetUp() override {
    PieceTest::SetUp();
    // A fatal failure here keeps the test body from running, so the tests can look up scene
    // objects without checking that the scene loaded.
    ASSERT_TRUE(load("Hazards"));
  }
  static bool hasBody(const std::string& path) { return object(path)->getComponent<sy::Rigidbody>() != nullptr; }
  // Seconds from now until the object has a rigid body (-1: not within 2 s).
  static float secondsUntilBody(const std::string& path) {
    const double t0 = Engine::get().time();
    int n = framesUntil([&] { return hasBody(path); }, 120);
    // The -1 lies far outside the one-frame tolerance used by the callers, so a piece that never
    // lets go fails the same check as one that is late. The times are subtracted as doubles and
    // only the small difference is narrowed.
    return n >= 120 ? -1.0f : static_cast<float>(Engine::get().time() - t0);
  }
};

TEST_F(Hazards, FallingCubeDropsFourTenthsOfASecondAfterAWheelContact) {
  auto* cube = piece<fallingCube>("Cube");
  touch(*cube, stranger("rear wheel"));
  EXPECT_NEAR(secondsUntilBody("Cube"), 0.4f, kFrame);
  EXPECT_GE(cube->randomForce, -600);
  EXPECT_LE(cube->randomForce, -200);
  const float y0 = object("Cube")->transform().position().y;
  frames(20);
  EXPECT_LT(object("Cube")->transform().position().y, y0 - 0.5f) << "pushed down and falling";
}

TEST_F(Hazards, FallingCubeWithNoWaitDropsOnTheNextFrame) {
  // NaN compares false with every number, so it is tried beside zero and a negative wait: none of
  // them may leave the cube hanging.
  for (float wait : {0.0f, -2.0f, NAN}) {
    SCOPED_TRACE(wait);
    ASSERT_TRUE(load("Hazards"));
    auto* cube = piece<fallingCube>("Cube");
    cube->secsToWait = wait;
    touch(*cube, stranger("front wheel"));
    // Even without a wait the body is not added inside the contact call; it takes the next frame.
    EXPECT_FALSE(hasBody("Cube"));
    frames(1);
    EXPECT_TRUE(hasBody("Cube"));
  }
}

TEST_F(Hazards, OnlyTheWheelsSetOffTheFallingPieces) {
  // Each name misses an accepted one by a word, by case or by a trailing space, so the match has
  // to be exact.
  for (const char* name : {"body", "Front Wheel", "back wheel", "front wheel "}) {
    SCOPED_TRACE(name);
    touch(*piece<fallingCube>("Cube"), stranger(name));
    touch(*piece<fallingObjectTrigger>("BridgePlate"), stranger(name));
  }
  // One second is well past the 0.4 s delay, so a wrongly started countdown would have ended by
  // now.
  frames(60);
  EXPECT_FALSE(hasBody("Cube"));
  EXPECT_FALSE(hasBody("Planks/plank0"));
}

TEST_F(Hazards, EachWheelContactGivesItsOwnPushAfterItsOwnDelay) {
  auto* cube = piece<fallingCube>("Cube");
  sy::GameObject& wheel = stranger("front wheel");
  touch(*cube, wheel);
  frames(12);
  touch(*cube, wheel);  // 0.2 s later
  // The first countdown has already run 12 frames, or 0.2 s, so only 0.2 s of its 0.4 s is left.
  ASSERT_NEAR(secondsUntilBody("Cube"), 0.2f, kFrame);
  sy::Rigidbody* rb = object("Cube")->getComponent<sy::Rigidbody>();
  frames(1);
  const float firstPush = cube->randomForce;
  const float vAfterFirst = rb->velocity().y;
  // The second push comes 0.4 s after the second contact, on a body already falling.
  int n = framesUntil([&] { return cube->randomForce != firstPush; }, 30);
  // The second push is due 0.4 s after a contact made at 0.2 s, so at 0.6 s, which is 0.2 s after
  // the first. The frame run in between has used up part of that, hence the tolerance of two
  // frames.
  EXPECT_NEAR(n * kFrame, 0.2f, 2 * kFrame);
  frames(2);
  EXPECT_LT(rb->velocity().y, vAfterFirst - 1.0f) << "a second downward push";
}

TEST_F(Hazards, PushesAreWholeNumbersFromMinus600ToMinus200) {
  sy::GameObject* o = Engine::get().createObject("piece");
  o->addComponent<sy::Rigidbody>();
  std::set<int> seen;
  for (int i = 0; i < 4000; ++i) {
    float push = course::dropPiece(*o, {});
    // Casting to int drops any fraction, so the two sides agree only for whole numbers.
    ASSERT_EQ(push, static_cast<float>(static_cast<int>(push)));
    ASSERT_GE(push, -600);
    ASSERT_LE(push, -200);
    seen.insert(static_cast<int>(push));
  }
  EXPECT_TRUE(seen.count(-600) && seen.count(-200)) << "both ends are drawn";
  // The range holds 401 whole numbers. With 4000 even draws each comes up about ten times, so few
  // are missed, and the check still allows twenty to be absent.
  EXPECT_GT(seen.size(), 380u);
}

std::vector<float> bridgeRun(uint64_t seed) {
  // Seeding comes before the load, so any number drawn while the scene starts belongs to the
  // repeatable run too.
  sy::Random::seed(seed);
  Engine::get().loadSceneNow("Hazards");
  Engine::get().runFrame(kFrame);
  auto* plate = coursetest::PieceTest::piece<fallingObjectTrigger>("BridgePlate");
  sy::GameObject* wheel = Engine::get().createObject("front wheel");
  coursetest::PieceTest::touch(*plate, *wheel);
  for (int i = 0; i < 60; ++i) Engine::get().runFrame(kFrame);
  // The result is ten numbers: the push, then x, y and z of three planks.
  std::vector<float> out{plate->randomForce};
  for (const char* p : {"plank0", "plank1", "plank2"}) {
    Vec3 pos = coursetest::PieceTest::object(std::string("Planks/") + p)->transform().position();
    out.insert(out.end(), {pos.x, pos.y, pos.z});
  }
  return out;
}

TEST_F(Hazards, OneSeedGivesTheSameCrumbleTwice) {
  std::vector<float> a = bridgeRun(42), b = bridgeRun(42), c = bridgeRun(43);
  // Exact equality is intended: the same seed and the same frames must give the same floats, with
  // no tolerance.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(Hazards, CrumblingBridgeDropsEveryDirectChildOfItsPlanks) {
  touch(*piece<fallingObjectTrigger>("BridgePlate"), stranger("rear wheel"));
  EXPECT_NEAR(secondsUntilBody("Planks/plank0"), 0.4f, kFrame);
  // No frame runs between the first plank's check and these, so all three planks must let go in
  // the same frame.
  for (const char* p : {"Planks/plank1", "Planks/plank2"}) EXPECT_TRUE(hasBody(p)) << p;
  EXPECT_FALSE(hasBody("Planks/plank0/bolt")) << "grandchildren ride along with their plank";
  EXPECT_FALSE(hasBody("Planks"));
  EXPECT_FALSE(hasBody("BridgePlate"));
  frames(30);
  EXPECT_LT(object("Planks/plank2")->transform().position().y, -0.5f);
  EXPECT_GT(object("Planks/plank2")->transform().position().z, 6.4f) << "forceVals.z pushes along z";
}

TEST_F(Hazards, CrumblingBridgeWithoutPlanksSaysSoOnceAndDoesNothing) {
  // The capture opens after the scene has loaded, so the count covers just the two contacts and
  // the frames after them.
  sy::log::Capture cap;
  auto* plate = piece<fallingObjectTrigger>("NoBridge");
  touch(*plate, stranger("front wheel"));
  touch(*plate, stranger("rear wheel"));
  frames(40);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  EXPECT_TRUE(cap.containsSubstring("'NoBridge': field 'objtoFall' is empty"));
  EXPECT_FALSE(hasBody("NoBridge"));
}

// Here physics makes the contact instead of a direct call, so the two-second limit has to cover
// the ball's fall as well as the cube's delay.
TEST_F(Hazards, AWheelBallLandingOnTheCubeSetsItOff) {
  object("DropOnCube")->setActive(true);
  int n = framesUntil([&] { return hasBody("Cube"); }, 120);
  EXPECT_LT(n, 120);
}

TEST_F(Hazards, GlidingPieceEasesTowardItsTargetAfterItsDelay) {
  auto* glider = piece<circleComponent1>("Glider");
  sy::Transform& t = object("Glider")->transform();
  const sy::Transform& target = object("GliderTarget")->transform();
  touch(*glider, stranger("a falling crate"));  // any object sets it off
  int n = framesUntil([&] { return glider->canRotate; }, 60);
  EXPECT_NEAR(n * kFrame, 0.5f, kFrame);
  // From then on each frame covers duration x frame time of what is left.
  for (int i = 0; i < 3; ++i) {
    Vec3 before = t.position();
    sy::Quat rBefore = t.rotation();
    frames(1);
    // The factor is 2/60, a thirtieth of the remaining gap: a gap of 3 shrinks to 2.9, then to
    // about 2.803. The start must therefore be read before the frame runs.
    Vec3 want = sy::lerp(before, target.position(), 2 * kFrame);
    EXPECT_NEAR(sy::distance(t.position(), want), 0, 1e-4f);
    EXPECT_NEAR(sy::angle(t.rotation(), sy::slerp(rBefore, target.rotation(), 2 * kFrame)), 0, 0.01f);
  }
  frames(600);
  // Easing by a fraction nears the target without a final snap: after 600 frames about (29/30)^600
  // of the gap is left, far below the tolerance.
  EXPECT_NEAR(sy::distance(t.position(), target.position()), 0, 1e-3f);
  EXPECT_LT(sy::angle(t.rotation(), target.rotation()), 0.1f);
}

TEST_F(Hazards, GlidePlateMovesItsObjectNotItselfAndNamesEveryToucher) {
  sy::log::Capture cap;
  auto* plate = piece<AngleRotateTrigger>("GlidePlate");
  touch(*plate, stranger("monsterbike"));
  touch(*plate, stranger("front wheel"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "monsterbike"));
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "front wheel"));
  frames(900);
  // The plate must not move at all, so it is compared exactly, while the gate only nears its
  // target and gets a tolerance.
  EXPECT_EQ(object("GlidePlate")->transform().position(), Vec3(25, 0, 0));
  EXPECT_NEAR(sy::distance(object("Gate")->transform().position(), Vec3(25, -2, 5)), 0, 1e-3f);
  EXPECT_LT(sy::angle(object("Gate")->transform().rotation(), sy::Quat::euler(0, 0, 80)), 0.1f);
}

TEST_F(Hazards, WarningLightHidesAtStartAndShowsAtItsSpotOnAWheelContact) {
  sy::GameObject* light = object("Light");
  EXPECT_FALSE(light->activeSelf());
  auto* alert = piece<DangerAlert>("Alert");
  touch(*alert, stranger("monsterbike"));
  EXPECT_FALSE(light->activeSelf());
  object("DropOnAlert")->setActive(true);
  framesUntil([&] { return light->activeSelf(); }, 120);
  EXPECT_TRUE(light->activeSelf());
  EXPECT_EQ(light->transform().position(), Vec3(30, 4, 8));
}

float swingAngle(const sy::GameObject& o) { return o.transform().rotation().eulerAngles().z; }

TEST_F(Hazards, PendulumWithoutTriggerSwingsOnTheGameClock) {
  sy::GameObject* h = object("FreeHammer");
  for (int i = 0; i < 5; ++i) {
    frames(17);
    // The expected pose comes from the clock's current reading, not from summed steps. Samples 17
    // frames apart cover about 1.4 s, a third of the period.
    const float s = course::swingBlend(sy::Time::time(), 1.5f, 1);
    sy::Quat want = sy::lerp(sy::Quat::angleAxis(-40, {0, 0, 1}), sy::Quat::angleAxis(40, {0, 0, 1}), s);
    EXPECT_LT(sy::angle(h->transform().rotation(), want), 0.01f) << "at " << sy::Time::time();
  }
  // Paused, the game clock stands and so does the pendulum.
  sy::Quat held = h->transform().rotation();
  sy::Time::setTimeScale(0);
  frames(30);
  EXPECT_EQ(h->transform().rotation(), held);
}

TEST_F(Hazards, PendulumSwingsBetweenPlusAndMinusFortyDegreesOverAPeriod) {
  sy::GameObject* h = object("FreeHammer");
  // A full period passes through both ends wherever the swing starts, so the extremes don't depend
  // on the clock's value at the first frame.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 252; ++i) {  // 4.2 s, just over one period of 2 pi / 1.5
    frames(1);
    float a = swingAngle(*h);
    // Folds a reading such as 320 to -40, so that both sides of the swing compare around zero.
    if (a > 180) a -= 360;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, -40, 0.5f);
  EXPECT_NEAR(hi, 40, 0.5f);
}

TEST_F(Hazards, GatedPendulumHangsUntilItsPlateIsTouchedThenSwingsInLaterCourses) {
  sy::GameObject* h = object("Hammer");
  // The hammer hangs only while the class-wide flag is clear, so this test relies on no earlier
  // one having left it set.
  frames(60);
  EXPECT_LT(sy::angle(h->transform().rotation(), sy::Quat::euler(0, 0, 10)), 1e-3f) << "scene pose";
  touch(*object("PendPlate")->getComponent<pendulumTrigger>(), stranger("monsterbike"));
  frames(30);
  EXPECT_FALSE(pendulumTrigger::canMovePend) << "only wheels";
  object("DropOnPendPlate")->setActive(true);
  framesUntil([] { return pendulumTrigger::canMovePend; }, 120);
  ASSERT_TRUE(pendulumTrigger::canMovePend);
  frames(2);
  EXPECT_GT(sy::angle(h->transform().rotation(), sy::Quat::euler(0, 0, 10)), 0.1f);
  // The flag is class-wide and stays: the next course's gated pendulum swings at once.
  ASSERT_TRUE(load("Hazards"));
  frames(2);
  EXPECT_TRUE(pendulumTrigger::canMovePend);
  // The hammer is looked up again because h was taken from the previous load.
  EXPECT_GT(sy::angle(object("Hammer")->transform().rotation(), sy::Quat::euler(0, 0, 10)), 0.1f);
}

TEST_F(Hazards, PendulumAboutAZeroAxisSaysSoOnceAndHangsStill) {
  sy::log::Capture cap;
  // The scene is loaded a second time so that an error reported at start falls inside the capture.
  // Two seconds of frames then show that it isn't repeated per frame.
  ASSERT_TRUE(load("Hazards"));
  frames(120);
  EXPECT_LT(sy::angle(object("AxisLess")->transform().rotation(), sy::Quat::euler(0, 0, 10)), 1e-3f);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  EXPECT_TRUE(cap.containsSubstring("Pend on 'AxisLess': field 'Angles' is a zero axis"));
}

TEST_F(Hazards, NonFiniteVectorFieldsAreRefusedByTheLoader) {
  sy::log::Capture cap;
  EXPECT_FALSE(Engine::get().loadSceneNow("BadVector"));
  EXPECT_TRUE(cap.containsSubstring("object 'Cube'"));
  EXPECT_TRUE(cap.containsSubstring("'forceVals'"));
  EXPECT_TRUE(cap.containsSubstring("not finite"));
  // The refused load leaves the earlier scene current.
  EXPECT_EQ(Engine::get().sceneName(), "Hazards");
}

}  // namespace
