// The stunt vehicle's controller: the drive step as a table of flags and
// effects, then the same rules on a small bike in a fixture scene (ground
// probe, crash and fall, boost, turn-around, touch and keyboard input).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bike_support.h"

using biketest::BikeTest;
using biketest::kStep;
using MC = Motorcycle_Controller;
using sy::Vec3;

namespace {

// One row of the drive table: the input flags, then the effects expected from them. Rows are
// filled by position, so a field added in the middle shifts the values of every row below.
struct StepCase {
  const char* name;
  bool accelerate, brake, left, right, stopBoost, onGround, inAir, frontHit;
  // Effects for direction +1 and t = 1 (torques are per second here).
  Vec3 force;
  // When false the step must leave the spin alone, and the spin value in the row is not compared.
  bool setSpin;
  float spin;
  // Expected wheel torques before scaling. ThrottleOnGround has a rear value of -260, which at a
  // step of 0.02 s becomes -5.2 for direction +1 and 5.2 for direction -1.
  float front, rear;
};

// Torques scale with the step and the direction; the boost force does not turn with the direction.
const StepCase kSteps[] = {
    {"Idle", false, false, false, false, false, true, false, false, {0, 0, 0}, false, 0, 0, 0},
    {"ThrottleOnGround", true, false, false, false, false, true, false, false, {0, 0, 0}, true, -2.8f, -499.99997f, -260},
    {"ThrottleInAir", true, false, false, false, false, false, true, false, {0, 0, 0}, false, 0, -49.999996f, -208.33333f},
    {"ThrottleInAirLeaningForward", true, false, false, true, false, false, true, false, {0, 0, 0}, true, -10,
     -499.99997f, -260},
    {"ThrottleWithBoost", true, false, false, false, true, false, true, false, {1000, 100, 0}, true, 0.8f,
     -49.999996f, -208.33333f},
    {"BoostThenGroundSpin", true, false, false, false, true, true, false, false, {1000, 100, 0}, true, -2.8f,
     -499.99997f, -260},
    {"Brake", false, true, false, false, false, true, false, false, {0, 0, 0}, false, 0, 49.999996f, 700},
    {"ThrottleAndBrake", true, true, false, false, false, true, false, false, {0, 0, 0}, true, -2.8f,
     -499.99997f + 49.999996f, 440},
    {"LeanBackThrottleAir", true, false, true, false, false, false, true, false, {-175, 100, 0}, true, 3, -49.999996f,
     -208.33333f},
    {"LeanBackThrottleGround", true, false, true, false, false, true, false, false, {100, 200, 0}, true, 1,
     -499.99997f, -260},
    {"LeanBackAir", false, false, true, false, false, false, true, false, {0, 0, 0}, true, 3, 0, 0},
    {"LeanBackGround", false, false, true, false, false, true, false, false, {5, 300, 0}, true, 0.8f, 0, 0},
    {"LeanBackWinsOverForward", false, false, true, true, false, true, false, false, {5, 300, 0}, true, 0.8f, 0, 0},
    {"LeanForwardThrottleNearGround", true, false, false, true, false, true, false, true, {200, 0, 0}, true, -1,
     -499.99997f, -260},
    {"LeanForwardAlone", false, false, false, true, false, false, true, false, {5, 200, 0}, true, -1, 0, 0},
    // Off the "Ground" tag but touching something: neither drive spin nor air rules.
    {"ThrottleOnUntaggedSurface", true, false, false, false, false, false, false, false, {0, 0, 0}, false, 0,
     -49.999996f, -208.33333f},
};

// Copies a row into a step input and adds direction and step length, which the table leaves out.
// inAirRotationSpeed keeps its default, so the air spins in the table depend on that default.
MC::StepInput inputOf(const StepCase& c, int direction, float dt) {
  MC::StepInput in;
  in.accelerate = c.accelerate;
  in.brake = c.brake;
  in.left = c.left;
  in.right = c.right;
  in.stopBoost = c.stopBoost;
  in.onGround = c.onGround;
  in.inAir = c.inAir;
  in.frontProbeHit = c.frontHit;
  in.direction = direction;
  in.dt = dt;
  return in;
}

}  // namespace

// Runs each row once per direction, so a sign error shows even where the forward case is right.
// The row name and direction go into the trace, because a failing line number alone would not tell
// the rows apart.
TEST(BikeDriveStep, TableOfFlagsForBothDirections) {
  const float dt = 0.02f;
  for (const StepCase& c : kSteps) {
    for (int d : {1, -1}) {
      SCOPED_TRACE(std::string(c.name) + (d == 1 ? " +1" : " -1"));
      MC::StepEffects fx = MC::driveStep(inputOf(c, d, dt));
      // Everything but the boost force turns with the direction.
      Vec3 boost = c.stopBoost && c.accelerate ? Vec3(1000, 100, 0) : Vec3();
      // Splits the expected force into the boost, which keeps its sign, and the remainder, which
      // is multiplied by the direction. LeanBackThrottleGround has no boost, so its x of 100
      // becomes -100 for direction -1, while ThrottleWithBoost stays at 1000 both ways.
      Vec3 rest = c.force - boost;
      EXPECT_FLOAT_EQ(fx.chassisForce.x, boost.x + rest.x * d);
      // The upward part is compared unscaled: LeanBackGround lifts by 300 whichever way the bike
      // faces.
      EXPECT_FLOAT_EQ(fx.chassisForce.y, c.force.y);
      EXPECT_FLOAT_EQ(fx.chassisForce.z, 0);
      EXPECT_EQ(fx.setSpin, c.setSpin);
      if (c.setSpin) {
        EXPECT_FLOAT_EQ(fx.spin, c.spin * d);
      }
      // An absolute tolerance absorbs the float rounding: -499.99997 times 0.02 is compared with a
      // value close to -10.
      EXPECT_NEAR(fx.frontTorque, c.front * d * dt, 1e-5);
      EXPECT_NEAR(fx.rearTorque, c.rear * d * dt, 1e-5);
      // These two depend on the pedals alone, not on ground contact or lean. With throttle and
      // brake together the rear is unfrozen and the wheels are still not released.
      EXPECT_EQ(fx.unfreezeRear, c.accelerate);
      EXPECT_EQ(fx.releaseWheels, !c.brake);
    }
  }
}

// Same flags as the leaning-forward throttle row, but with a rate of its own. The spin is the
// negated rate times the direction, so rate 4 with direction -1 gives +4.
TEST(BikeDriveStep, AirSpinFollowsTheTemplateRate) {
  MC::StepInput in;
  in.accelerate = in.right = in.inAir = true;
  in.inAirRotationSpeed = 4;
  in.direction = -1;
  EXPECT_FLOAT_EQ(MC::driveStep(in).spin, 4);
}

// A crash ends the run if it has not been handled yet, whereas a chassis below the dead line ends
// it even when crashed is already set. The comparison is strict: -0.01 against a line at 0 ends
// the run, exactly 0 does not.
TEST(BikeRunEnd, CrashOnceAndDeadLine) {
  struct Case {
    bool crash, crashed;
    float dead, chassis;
    bool ends;
  } cases[] = {
      {false, false, -10, 1, false}, {true, false, -10, 1, true},  {true, true, -10, 1, false},
      {false, false, 0, -0.01f, true}, {false, true, 0, -0.01f, true}, {false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.crash << c.crashed << " " << c.dead << " " << c.chassis);
    EXPECT_EQ(MC::runEnds(c.crash, c.crashed, c.dead, c.chassis), c.ends);
  }
}

TEST_F(BikeTest, FirstFrameResetsTheRunAndReadsTheCourseNumber) {
  // The statics outlive a scene, so they are set to leftovers of a finished run first. Without
  // that, the checks after the load would pass even if nothing were reset.
  MC::crash = MC::crashed = true;
  MC::isControllable = false;
  MC::direction = -1;
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(MC::mee.get(), bike);
  EXPECT_EQ(MC::CurrentLevel, 3);
  EXPECT_FALSE(MC::crash);
  EXPECT_FALSE(MC::crashed);
  EXPECT_TRUE(MC::isControllable);
  EXPECT_EQ(MC::direction, -1);  // kept across courses
  // Despite its name, a true value means the boost is still available: the drive step adds the
  // boost force when this flag and the throttle are both set.
  EXPECT_TRUE(bike->stopBoost);
  const int moto = sy::layerIndex("Motorcycle"), rider = sy::layerIndex("Ragdoll");
  EXPECT_TRUE(sy::Physics::getIgnoreLayerCollision(moto, moto));
  EXPECT_TRUE(sy::Physics::getIgnoreLayerCollision(moto, rider));
  EXPECT_FLOAT_EQ(bike->frontWheel->getComponent<sy::Rigidbody>()->maxAngularVelocity(), 30);
  EXPECT_EQ(bike->DPoint.get(), sy::Engine::get().find("DeadPoint"));
}

TEST_F(BikeTest, SceneNameWithoutNumberGivesCourseZeroWithAnError) {
  sy::log::Capture log;
  // A leftover other than 0, so the 0 expected below must have been written by this load.
  MC::CurrentLevel = 7;
  ASSERT_NE(load("BikeStart"), nullptr);
  EXPECT_EQ(MC::CurrentLevel, 0);
  EXPECT_GE(log.count(sy::log::Level::Error), 1u);
}

TEST_F(BikeTest, NonPositiveFrontTireSpeedWarns) {
  sy::Engine& e = sy::Engine::get();
  // Loads without running a frame, unlike load(), so that the speed can be changed before the
  // controller's first frame looks at it.
  ASSERT_TRUE(e.loadSceneNow("Level3"));
  e.find("Bike")->getComponent<MC>()->frontTireSpeed = 0;
  sy::log::Capture log;
  steps(1);
  EXPECT_TRUE(log.containsSubstring("frontTireSpeed 0 is not positive"));
}

// Covers three outcomes: resting on tagged ground, resting on something without the tag, and
// hanging free. The middle one sets neither flag, so onGround and inAir are not opposites.
TEST_F(BikeTest, GroundProbeByTag) {
  struct Case {
    const char* scene;
    float lift;  // chassis raised this far above its rest
    bool onGround, inAir;
  } cases[] = {{"Level3", 0, true, false}, {"BikeLoose", 0, false, false}, {"Level3", 3, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " lift " + std::to_string(c.lift));
    MC* bike = load(c.scene);
    ASSERT_NE(bike, nullptr);
    steps(20);  // settle on the wheels
    if (c.lift > 0) {
      // Without gravity the raised chassis does not start falling back while the probe takes its
      // reading.
      bike->body->setUseGravity(false);
      bike->transform().setPosition(bike->transform().position() + Vec3(0, c.lift, 0));
    }
    steps(2);
    EXPECT_EQ(MC::onGround, c.onGround);
    EXPECT_EQ(bike->inAir, c.inAir);
  }
}

TEST_F(BikeTest, ThrottleTurnsTheRearWheelsWithTheDirection) {
  for (int d : {1, -1}) {
    SCOPED_TRACE(d);
    // Set before the load, which works because the first frame leaves the direction as it was.
    MC::direction = d;
    MC* bike = load("Level3");
    ASSERT_NE(bike, nullptr);
    steps(20);  // settle on the wheels
    const float x0 = bike->transform().position().x;
    // Turns the boost off. Its force ignores the direction and would push the chassis by itself,
    // hiding whether the wheels do the driving.
    bike->stopBoost = false;
    bike->accelerate = true;
    steps(20);
    const float spinR = bike->rearWheel->getComponent<sy::Rigidbody>()->angularVelocity().z;
    const float spinL = bike->rearWheelleft->getComponent<sy::Rigidbody>()->angularVelocity().z;
    // Driving towards +x means a negative spin about z. Multiplying by the direction folds both
    // runs into one check: -3 with +1 and 3 with -1 both give -3.
    EXPECT_LT(spinR * d, -1.0f);
    EXPECT_LT(spinL * d, -1.0f);
    EXPECT_GT((bike->transform().position().x - x0) * d, 0.05f);
  }
}

TEST_F(BikeTest, NotControllableMeansNoDrive) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  steps(20);
  // Has to come after the load, since the first frame sets the flag back to true.
  MC::isControllable = false;
  bike->accelerate = true;
  const float x = bike->transform().position().x;
  steps(20);
  // Leaves room for a little settling, yet stays below the 0.05 that the throttle test demands
  // over the same 20 steps.
  EXPECT_NEAR(bike->transform().position().x, x, 0.02f);
}

TEST_F(BikeTest, ChassisJustBelowTheDeadLineReloadsByBuildIndex) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  sy::GameObject* dead = sy::Engine::get().find("DeadPoint");
  dead->transform().setPosition({0, bike->transform().position().y + 0.01f, 0});
  // The marker belongs to the loaded scene and its reference turns false once that scene is gone.
  // This is how a reload is noticed when the scene name stays the same.
  sy::Ref<sy::GameObject> m = marker();
  steps(1);
  EXPECT_FALSE(m);  // reloaded
  EXPECT_EQ(sy::Engine::get().sceneName(), "Level3");
  // Both flags still show the ended run, because the reloaded course has not had its first frame,
  // which would reset them.
  EXPECT_TRUE(MC::crashed);
  EXPECT_FALSE(MC::isControllable);
}

TEST_F(BikeTest, CrashIsHandledOnce) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  MC::crash = true;
  sy::Ref<sy::GameObject> m = marker();
  steps(1);
  EXPECT_FALSE(m);
  // The fresh course cleared the crash on its first frame: it runs on.
  sy::Ref<sy::GameObject> m2 = marker();
  // Enough frames for a crash flag that was left standing to trigger a second reload, which would
  // clear the new marker.
  steps(30);
  EXPECT_TRUE(m2);
  EXPECT_FALSE(MC::crash);
  EXPECT_TRUE(MC::isControllable);
}

TEST_F(BikeTest, SceneOutsideTheBuildListReloadsByNameWithAWarning) {
  MC* bike = load("BikeLoose");
  ASSERT_NE(bike, nullptr);
  // Starts after the load, so messages logged while loading, such as the error for a scene name
  // without a number, are not captured.
  sy::log::Capture log;
  MC::crash = true;
  sy::Ref<sy::GameObject> m = marker();
  steps(1);
  EXPECT_FALSE(m);
  EXPECT_EQ(sy::Engine::get().sceneName(), "BikeLoose");
  EXPECT_TRUE(log.containsSubstring("\"BikeLoose\" is not in the build list"));
}

// Brackets the half second from both sides: with steps of 0.02 s, 24 steps give 0.48 s and the
// boost is still on, 26 give 0.52 s and it is off.
TEST_F(BikeTest, BoostEndsHalfASecondAfterTheFirstKeyboardThrottle) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  key(sy::InputEvent::Type::KeyDown, "up");
  steps(1);
  EXPECT_TRUE(bike->accelerate);
  EXPECT_TRUE(bike->stopBoost);
  steps(23);  // 0.48 s after the press
  EXPECT_TRUE(bike->stopBoost);
  steps(2);
  EXPECT_FALSE(bike->stopBoost);
  // The throttle stays held without a key event.
  EXPECT_TRUE(bike->accelerate);
  key(sy::InputEvent::Type::KeyUp, "up");
  steps(1);
  EXPECT_FALSE(bike->accelerate);
}

TEST_F(BikeTest, KeyboardWaitsForTheIntro) {
  camer::gameActive = 0;
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  // One throttle key and one lean key, since the wait has to hold back both kinds of input.
  key(sy::InputEvent::Type::KeyDown, "up");
  key(sy::InputEvent::Type::KeyDown, "left");
  steps(1);
  EXPECT_FALSE(bike->accelerate);
  EXPECT_FALSE(bike->left);
}

TEST_F(BikeTest, LeanKeysFollowPressAndRelease) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  key(sy::InputEvent::Type::KeyDown, "right");
  key(sy::InputEvent::Type::KeyDown, "down");
  steps(1);
  EXPECT_TRUE(bike->right);
  EXPECT_TRUE(bike->brake);
  // No key events arrive during these steps, so the flags must hold from press to release and not
  // just for the frame of the press.
  steps(3);
  EXPECT_TRUE(bike->right);
  key(sy::InputEvent::Type::KeyUp, "right");
  key(sy::InputEvent::Type::KeyUp, "down");
  steps(1);
  EXPECT_FALSE(bike->right);
  EXPECT_FALSE(bike->brake);
}

TEST_F(BikeTest, PadDrivesBrakesAndLeansLikeTheKeys) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  // Sticks and triggers arrive as axis events carrying a value, while the pad's buttons below come
  // as key events with gamepad names.
  auto axis = [](const char* name, float v) {
    sy::InputEvent e;
    e.type = sy::InputEvent::Type::Axis;
    e.name = name;
    e.value = v;
    sy::Input::queue(e);
  };
  // Groups the four flags so that one comparison also catches a flag that should have stayed off.
  struct Flags {
    bool accelerate, brake, left, right;
    bool operator==(const Flags&) const = default;
  };
  auto flags = [&] { return Flags{bike->accelerate, bike->brake, bike->left, bike->right}; };
  axis("Right Trigger", 1);
  axis("Left Stick X", -0.8f);
  steps(1);
  EXPECT_EQ(flags(), (Flags{true, false, true, false})) << "trigger drives, stick leans back";
  axis("Right Trigger", 0.1f);  // eased off past the dead band
  axis("Left Stick X", 0);
  key(sy::InputEvent::Type::KeyDown, "gamepad b");
  key(sy::InputEvent::Type::KeyDown, "gamepad dpad right");
  steps(1);
  EXPECT_EQ(flags(), (Flags{false, true, false, true}));
  // Let go of the pad while the keys are held: the keys keep their flags.
  key(sy::InputEvent::Type::KeyDown, "down");
  // Lets the held key register before the pad buttons go up. Afterwards brake stays on through the
  // key, while right drops because the pad alone was holding it.
  steps(1);
  key(sy::InputEvent::Type::KeyUp, "gamepad b");
  key(sy::InputEvent::Type::KeyUp, "gamepad dpad right");
  steps(1);
  EXPECT_EQ(flags(), (Flags{false, true, false, false}));
  key(sy::InputEvent::Type::KeyDown, "gamepad a");
  steps(1);
  EXPECT_TRUE(bike->accelerate);
}

// The second call restores the heading but not the place: x goes from 12 to 24 and then to 0, not
// back to 12. tempPos keeps the position from before the turn.
TEST_F(BikeTest, TurnAroundFlipsDirectionAndMirrorsX) {
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  bike->transform().setPosition({12, 1, 0});
  bike->turnAround();
  EXPECT_EQ(MC::direction, -1);
  EXPECT_FLOAT_EQ(bike->tempPos.x, 12);
  EXPECT_FLOAT_EQ(bike->transform().position().x, 24);
  EXPECT_FLOAT_EQ(bike->transform().position().y, 1);
  EXPECT_NEAR(bike->transform().forward().z, -1, 1e-4);
  bike->turnAround();
  EXPECT_EQ(MC::direction, 1);
  EXPECT_FLOAT_EQ(bike->transform().position().x, 0);
  EXPECT_NEAR(bike->transform().forward().z, 1, 1e-4);
}

TEST_F(BikeTest, TouchFlagsAreRebuiltEveryFrame) {
  sy::Engine& e = sy::Engine::get();
  // Loads without a first frame, so that touch mode and the two images are in place before the
  // controller starts.
  ASSERT_TRUE(e.loadSceneNow("Level3"));
  MC* bike = e.find("Bike")->getComponent<MC>();
  bike->forMobile = true;
  // The position is a fraction of the screen and the inset adds a 100 by 100 pixel area at that
  // point.
  auto image = [](const char* name, float x) {
    sy::GameObject* o = sy::Engine::get().createObject(name);
    o->transform().setPosition({x, 0, 0});
    auto* img = o->addComponent<sy::ScreenImage>();
    img->pixelInset = {0, 0, 100, 100};
    return img;
  };
  bike->throttleTexture = image("throttle", 0.9f);
  bike->rightTexture = image("lean", 0.1f);
  steps(1);
  // Centres of the two images on a screen 1280 wide: 0.9 * 1280 + 50 = 1202 and 0.1 * 1280 + 50 =
  // 178.
  const sy::Vec2 throttleAt{0.9f * 1280 + 50, 50}, leanAt{0.1f * 1280 + 50, 50};
  touch(sy::InputEvent::Type::TouchBegin, 1, throttleAt);
  touch(sy::InputEvent::Type::TouchBegin, 2, leanAt);
  steps(1);
  EXPECT_TRUE(bike->accelerate);
  EXPECT_TRUE(bike->right);
  EXPECT_FALSE(bike->left);
  // Lifts one finger and sends nothing for the other. Throttle must drop while the lean stays,
  // which shows that the flags follow the touches still down.
  touch(sy::InputEvent::Type::TouchEnd, 1, throttleAt);
  steps(1);
  EXPECT_FALSE(bike->accelerate);
  EXPECT_TRUE(bike->right);
}

TEST_F(BikeTest, TouchDeviceSwitchesToTouchInput) {
  // Set before the load, because the controller takes over touch mode as it starts. From then on
  // the up key no longer drives.
  MC::onTouchDevice = true;
  MC* bike = load("Level3");
  ASSERT_NE(bike, nullptr);
  EXPECT_TRUE(bike->forMobile);
  key(sy::InputEvent::Type::KeyDown, "up");
  steps(1);
  EXPECT_FALSE(bike->accelerate);
}

TEST_F(BikeTest, LayerRulesComeBackOnTheFirstFrameAfterAReset) {
  // Whatever resets the ignored pairs after a load (the engine does on every
  // load), the course's first frame sets the rider and truck apart again.
  sy::Engine& e = sy::Engine::get();
  // Stops short of the first frame, so the pairs can be cleared in between and the single step
  // below has to set them again.
  ASSERT_TRUE(e.loadSceneNow("Level3"));
  const int moto = sy::layerIndex("Motorcycle"), rider = sy::layerIndex("Ragdoll");
  sy::Physics::ignoreLayerCollision(moto, rider, false);
  sy::Physics::ignoreLayerCollision(moto, moto, false);
  sy::Physics::ignoreLayerCollision(rider, rider, false);
  steps(1);
  EXPECT_TRUE(sy::Physics::getIgnoreLayerCollision(moto, rider));
  EXPECT_TRUE(sy::Physics::getIgnoreLayerCollision(moto, moto));
  EXPECT_TRUE(sy::Physics::getIgnoreLayerCollision(rider, rider));
}
