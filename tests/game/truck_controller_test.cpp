// JControlledCar on the real truck templates in a small yard: creation,
// the driving step, keys, flips, triggers, the fall limit and the pause button.

#include <cmath>

#include "platform/Audio.h"
#include "platform/Effects.h"
#include "platform/ScreenImage.h"
#include "platform/ScreenText.h"
#include "truck_support.h"

using trucktest::TruckTest;

namespace {

// Looked up by name on each call rather than kept, since each spawn can load a scene with objects
// of its own. Null when the object or its particle system is absent.
sy::ParticleSystem* fireworks() {
  sy::GameObject* o = sy::Engine::get().find("FireWorks");
  return o ? o->getComponent<sy::ParticleSystem>() : nullptr;
}

// Null when the scene has no such object, as in "Bare". Most callers use the result unchecked, so
// they must run in a yard that has the text.
sy::ScreenText* textOf(const char* name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  return o ? o->getComponent<sy::ScreenText>() : nullptr;
}

// Holds the truck still in the air, moved only by the test and the truck itself.
void hold(JControlledCar* car) {
  // A kinematic body ignores gravity and forces, so only a set position or rotation moves it.
  // Triggers and the truck's own updates still run, which the save point and finish tests rely on.
  car->body()->setKinematic(true);
  car->body()->setVelocity({0, 0, 0});
}

// Sets the held truck down upright on the yard and lets it settle; returns the
// physics steps on the ground, counting the first touch, until the flip text
// appeared (0 when it never did).
int land(JControlledCar* car) {
  // Zero means no touch yet. The loop counts from 1, so zero can't be mistaken for a real step.
  int firstOnGround = 0;
  // The flip tests leave the truck high up and partly rolled over, so the pose is put right while
  // the body is still kinematic. Released first, it would come down at whatever angle the flip
  // ended.
  car->transform().setRotation(sy::Quat::identity());
  car->transform().setPosition({0, 1.2f, 0});
  car->body()->setKinematic(false);
  car->body()->setVelocity({0, 0, 0});
  for (int i = 1; i <= 120; ++i) {
    sy::Engine::get().runFrame(trucktest::kStep);
    if (!firstOnGround && sy::CarBase::grounded) firstOnGround = i;
    // Both ends count: a first touch on step 12 and text on step 14 give 14 - 12 + 1 = 3. The flip
    // text must be empty on entry, or the loop ends on its first pass with a meaningless count.
    if (!textOf("TextOnFlip")->text.empty()) return i - firstOnGround + 1;
  }
  return 0;
}

}  // namespace

// The spawn is given a turned and tilted rotation on purpose, so that the identity check below
// proves creation drops it.
TEST_F(TruckTest, CreationFindsTheCourseObjectsAndFacesAlongZ) {
  sy::log::Capture cap;
  JControlledCar* car = spawn("VelkLevel-7", "monsterbike", {2, 1.2f, 3}, sy::Quat::euler(0, 40, 10));
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(JControlledCar::levelName, "VelkLevel-7");
  EXPECT_EQ(JControlledCar::levelNumber, 7);
  EXPECT_EQ(cap.count(sy::log::Level::Error), 0u);
  EXPECT_LT(sy::angle(car->transform().rotation(), sy::Quat::identity()), 1e-3f);
  // The first restart point lies 2 behind the spawn, 3 - 2 = 1 along z, and at height 0 rather
  // than at the spawn's 1.2.
  EXPECT_NEAR(car->lastPoint.z, 1.0f, 1e-5f);
  EXPECT_NEAR(car->lastPoint.y, 0.0f, 1e-5f);
  ASSERT_TRUE(car->playerAnim);
  EXPECT_EQ(car->playerAnim->name(), "charwithanim");
  // Loops over the addresses of the members, so each reference held by the truck is itself tested.
  for (auto* d : {&car->dustGO, &car->dustGO1, &car->dustGO2, &car->dustGO3}) EXPECT_TRUE(*d);
  EXPECT_EQ(car->dustGO->name(), "Particle SystemDust_F");
  EXPECT_EQ(car->dustGO1->name(), "Particle SystemDust_R");
  ASSERT_TRUE(JControlledCar::FlipText);
  EXPECT_EQ(JControlledCar::FlipText->color, sy::Color(1.0f, 0.92f, 0.016f, 1.0f));
  ASSERT_TRUE(JControlledCar::flipEffect);
  EXPECT_EQ(JControlledCar::flipEffect->name(), "FireWorks");
  ASSERT_TRUE(car->savePointText);
  ASSERT_TRUE(car->pauseBg);
  // On the 1280 by 720 screen this is about 673.7 by 360 pixels. The comparison is exact, so the
  // expression has to be computed the same way as in the controller.
  EXPECT_EQ(car->pauseBg->pixelInset, sy::Rect(0, 0, 1280 / 1.9f, 720 * 0.5f));
  EXPECT_FALSE(car->pauseBg->gameObject().activeSelf());
  EXPECT_EQ(car->wheels().size(), 4u);
}

TEST_F(TruckTest, ASceneNameWithoutACourseNumberIsCourseZero) {
  sy::log::Capture cap;
  ASSERT_NE(spawn("TruckYard"), nullptr);
  EXPECT_EQ(JControlledCar::levelNumber, 0);
  // Exactly one error: the bad name is reported once, and creation logs no other error in this
  // yard.
  EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
  EXPECT_TRUE(cap.containsSubstring("'TruckYard'"));
}

TEST_F(TruckTest, MissingCourseObjectsAreReportedAndDrivingGoesOn) {
  sy::log::Capture cap;
  JControlledCar* car = spawn("Bare");
  ASSERT_NE(car, nullptr);
  // The quotes are part of the search, so only a message that names the object in full counts.
  for (const char* n : {"TextOnFlip", "FireWorks", "savePointText", "pauseScreen"})
    EXPECT_TRUE(cap.containsSubstring(std::string("'") + n + "'")) << n;
  multitouchdemo::accelG = true;
  steps(60);
  // Puts a finished flip straight into the counter. With neither text nor fireworks in the scene,
  // the flip must still be taken and the counter cleared.
  car->totalRotation = 400;
  steps(2);  // a flip with nothing to show it on
  EXPECT_EQ(car->totalRotation, 0.0f);
  EXPECT_GT(car->transform().position().z, 0.3f);
}

TEST_F(TruckTest, HoldingDrivePassesPointNineFiveAndReleaseDecays) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(1);  // first frame: the truck starts
  multitouchdemo::accelG = true;
  steps(1);
  EXPECT_FLOAT_EQ(car->accel, 0.95f);
  EXPECT_TRUE(car->accelarate);
  multitouchdemo::accelG = false;
  steps(1);
  // Release multiplies the last value by 0.95 each frame instead of dropping it to zero: 0.95
  // becomes 0.9025 after one frame.
  EXPECT_FLOAT_EQ(car->accel, 0.95f * 0.95f);
  multitouchdemo::deAccelG = true;
  steps(1);
  EXPECT_TRUE(car->deAccelarate);
  EXPECT_EQ(car->currentGear, 0);  // brake in first: reverse
  // In reverse the throttle is positive as well. The direction comes from gear 0, not from the
  // sign of accel.
  EXPECT_FLOAT_EQ(car->accel, 1.0f);
}

TEST_F(TruckTest, FallsWithOneAndAHalfGravity) {
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 40, 0});
  ASSERT_NE(car, nullptr);
  // Starts measuring once the fall is under way. From a height of 40 the truck drops only a few
  // metres during the test, so the ground plays no part.
  steps(2);
  float v0 = car->body()->velocity().y;
  steps(25);  // 0.5 s
  float dv = car->body()->velocity().y - v0;
  // The expected change is about -7.36 m/s. Plain gravity would give about -4.9, far outside the
  // tolerance, so the test can tell the two apart.
  EXPECT_NEAR(dv, -1.5f * 9.81f * 0.5f, 0.6f);
}

TEST_F(TruckTest, AutomaticGearboxShiftsUpOnceASecondAtMostWhileDriving) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(40);  // settle on the wheels
  multitouchdemo::accelG = true;
  int gear = car->currentGear;
  // Far enough in the past for the first shift to pass the one-second check, however early it
  // comes.
  float lastShift = -10;
  int shifts = 0;
  for (int i = 0; i < 400; ++i) {
    // Has to be read before the step, because the shift happens inside it and the revs afterwards
    // may belong to the new gear.
    float rpmBefore = car->engineRPM;
    steps(1);
    if (car->currentGear != gear) {
      EXPECT_EQ(car->currentGear, gear + 1);
      EXPECT_GT(rpmBefore, car->shiftUpRPM);
      float now = sy::Time::timeSinceLevelLoad();
      // Slightly under one second, to leave room for rounding in the summed frame times.
      EXPECT_GE(now - lastShift, 0.999f);
      lastShift = now;
      gear = car->currentGear;
      ++shifts;
    }
  }
  EXPECT_GE(shifts, 1);
  EXPECT_GT(car->body()->velocity().z, 5.0f);
}

TEST_F(TruckTest, HoldingBrakeFromRestDrivesBackwards) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(40);
  multitouchdemo::deAccelG = true;
  steps(100);
  EXPECT_EQ(car->currentGear, 0);
  EXPECT_FLOAT_EQ(car->accel, 1.0f);
  EXPECT_LT(car->body()->velocity().z, -1.0f);
  // Drive again: out of reverse.
  multitouchdemo::deAccelG = false;
  multitouchdemo::accelG = true;
  steps(10);
  // The drive button alone leads from reverse into first; no shift key is needed.
  EXPECT_EQ(car->currentGear, 1);
}

TEST_F(TruckTest, KeysShiftToggleAutomaticAndCycleTheDriveMode) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(60);
  // One frame with the key down and one with it up, so the next press of the same key is a new
  // one. Each call therefore advances the game by two frames.
  auto press = [&](const char* k) {
    key(sy::InputEvent::Type::KeyDown, k);
    steps(1);
    key(sy::InputEvent::Type::KeyUp, k);
    steps(1);
  };
  // With the automatic off, the gear changes below can come only from the keys.
  press("g");
  EXPECT_FALSE(car->automatic);
  press("page up");
  EXPECT_EQ(car->currentGear, 2);
  press("page up");  // within a second of the last shift: nothing
  EXPECT_EQ(car->currentGear, 2);
  // Another 50 frames put page down 54 frames, or 1.08 s, after the shift that counted. The
  // ignored press came after only 2 frames, or 0.04 s.
  steps(50);
  press("page down");
  EXPECT_EQ(car->currentGear, 1);
  // Starting from front drive, three presses go through all, back and front again, which covers
  // the whole cycle.
  car->wheelDrive = sy::kDriveFront;
  // Drive is held so that the driven wheels carry torque before each key press. Without it the
  // zero checks below would prove nothing.
  multitouchdemo::accelG = true;
  steps(3);
  int modes[] = {sy::kDriveAll, sy::kDriveBack, sy::kDriveFront};
  for (int m : modes) {
    // The press helper won't do here: its key-up frame runs another physics step, which could put
    // torque back on the wheels before they are checked.
    key(sy::InputEvent::Type::KeyDown, "t");
    // The key is read in the frame update, after this frame's physics step:
    // right after it every wheel's torques are zero.
    steps(1);
    EXPECT_EQ(car->wheelDrive, m);
    for (auto& w : car->wheels()) {
      EXPECT_EQ(w.collider->motorTorque, 0.0f);
      EXPECT_EQ(w.collider->brakeTorque, 0.0f);
    }
    key(sy::InputEvent::Type::KeyUp, "t");
    steps(1);
  }
  press("g");
  EXPECT_TRUE(car->automatic);
}

TEST_F(TruckTest, DriveModeSendsTorqueOnlyToItsWheels) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(40);
  struct Case {
    int mode;
    bool front, back;
  } cases[] = {{sy::kDriveFront, true, false}, {sy::kDriveBack, false, true}, {sy::kDriveAll, true, true}};
  for (const Case& c : cases) {
    car->wheelDrive = c.mode;
    // Called directly, without a frame in between, so the torques read below are exactly what this
    // one call set. A positive second argument drives.
    car->motorStep(0, 1.0f);
    for (auto& w : car->wheels()) {
      // The drive mode constants also mark which axle a wheel is on, so a wheel that isn't front
      // counts as back.
      bool driven = w.type == sy::kDriveFront ? c.front : c.back;
      if (driven)
        EXPECT_GT(w.collider->motorTorque, 0.0f) << c.mode << " " << w.collider->gameObject().name();
      else
        EXPECT_EQ(w.collider->motorTorque, 0.0f) << c.mode << " " << w.collider->gameObject().name();
      EXPECT_EQ(w.collider->brakeTorque, 0.0f);
    }
  }
  // A negative value brakes: motor torque goes to zero and all wheels get the full brake torque.
  // The mode is still all-wheel drive from the last case.
  car->motorStep(0, -1.0f);
  for (auto& w : car->wheels()) {
    EXPECT_EQ(w.collider->motorTorque, 0.0f);
    EXPECT_EQ(w.collider->brakeTorque, car->brakeTorque);
  }
}

TEST_F(TruckTest, FallLimitReloadsTheCourseInTheSameStep) {
  struct Case {
    float y;
    // The two heights lie 0.01 either side of -15, which pins the limit closely.
    bool reloads;
  } cases[] = {{-15.01f, true}, {-14.99f, false}};
  for (const Case& c : cases) {
    JControlledCar* car = spawn();
    ASSERT_NE(car, nullptr);
    steps(1);
    // Held so that the height the physics step sees is the one set here, with no fall added to it.
    hold(car);
    car->transform().setPosition({0, c.y, 0});
    sy::Ref<sy::GameObject> m = marker();
    steps(1);  // this frame's physics step sees the height; the load happens at its end
    // The marker belongs to the loaded scene and dies with it, so an empty reference means a
    // reload. The scene name can't show this, because the course reloads under the same name.
    EXPECT_EQ(!m, c.reloads) << c.y;
    EXPECT_EQ(sy::Engine::get().sceneName(), "TruckYard");
  }
}

TEST_F(TruckTest, FallLimitWorksWhileTheActiveCheckObjectIsOff) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  sy::GameObject* gate = sy::Engine::get().createObject("gate");
  car->activeCheck = gate;
  gate->setActive(false);
  steps(1);
  multitouchdemo::accelG = true;
  steps(5);
  // With the gate active, the held drive button would give 0.95 here.
  EXPECT_EQ(car->accel, 0.0f);  // driving is skipped
  hold(car);
  car->transform().setPosition({0, -20, 0});
  sy::Ref<sy::GameObject> m = marker();
  steps(1);
  EXPECT_FALSE(m);
}

TEST_F(TruckTest, TiltInTheAirTurnsFasterAndPlaysTheDriverAnimations) {
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 20, 0});
  ASSERT_NE(car, nullptr);
  steps(1);
  // With the body held, gravity and contacts can't turn it, so any change in pitch is the truck's
  // own tilt.
  hold(car);
  sy::Animation* anim = car->playerAnim->getComponent<sy::Animation>();
  ASSERT_NE(anim, nullptr);
  auto pitch = [&] {
    sy::Vec3 f = car->transform().forward();
    // Level flight gives 0, and a nose 10 degrees down gives 10. This holds only while the truck
    // turns in the plane of y and z, as it does here.
    return std::atan2(-f.y, f.z) * sy::kRad2Deg;  // nose down positive
  };
  float before = pitch();
  multitouchdemo::Left = true;
  steps(1);
  // Left lifts the nose by 2.6 degrees in a single step; Right below lowers it by the same amount.
  EXPECT_NEAR(pitch() - before, -2.6f, 0.01f);
  EXPECT_EQ(anim->currentClip(), "CharAnim_Back");
  EXPECT_EQ(car->LTouchCount, 1);
  EXPECT_TRUE(car->LReleaseBool);
  steps(2);
  // Counts the frames the button is held: one above plus two here. Release puts it back to 0 and
  // starts the release count.
  EXPECT_EQ(car->LTouchCount, 3);
  multitouchdemo::Left = false;
  steps(1);
  EXPECT_EQ(anim->currentClip(), "CharAnim_Back2");
  EXPECT_EQ(car->LTouchCount, 0);
  EXPECT_EQ(car->LRelCount, 1);
  before = pitch();
  multitouchdemo::Right = true;
  steps(1);
  EXPECT_NEAR(pitch() - before, 2.6f, 0.01f);
  EXPECT_EQ(anim->currentClip(), "CharAnim_Front");
  multitouchdemo::Right = false;
  steps(1);
  EXPECT_EQ(anim->currentClip(), "CharAnim_Front2");
}

TEST_F(TruckTest, BackFlipShowsOnceLandedThenClears) {
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 20, 0});
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  // Pitch nose-up 10 degrees a frame: 34 frames are 340 degrees, no flip yet.
  for (int i = 0; i < 34; ++i) {
    car->transform().rotate(sy::Vec3::right(), -10.0f, sy::Space::Self);
    steps(1);
  }
  EXPECT_NEAR(car->totalRotation, -340.0f, 0.05f);
  car->transform().rotate(sy::Vec3::right(), -10.0f, sy::Space::Self);
  steps(2);  // the frame counts 350, the next physics step takes the flip...
  EXPECT_EQ(car->totalRotation, 0.0f);
  // The flip has been taken but waits for the landing. These frames make sure that time alone
  // doesn't bring up the text.
  steps(30);
  EXPECT_EQ(textOf("TextOnFlip")->text, "") << "...but shows nothing while the truck is in the air";
  int shownAfter = land(car);
  // The text must come on exactly this step on the ground, neither at the first touch nor later.
  EXPECT_EQ(shownAfter, truck::kLandedSteps);
  EXPECT_EQ(textOf("TextOnFlip")->text, "Back Flip");
  ASSERT_NE(fireworks(), nullptr);
  EXPECT_TRUE(fireworks()->isPlaying());
  EXPECT_TRUE(fireworks()->enableEmission);
  EXPECT_EQ(fireworks()->transform().localPosition(), Motorcycle_Controller::effectposi);
  EXPECT_EQ(sy::Tween::count(&textOf("TextOnFlip")->gameObject()), 2u);
  steps(99);  // 2 s after the flip, less a step
  EXPECT_EQ(textOf("TextOnFlip")->text, "Back Flip");
  // Makes 101 frames, or 2.02 s, since the text appeared: just past the two seconds after which
  // text and fireworks are cleared.
  steps(2);
  EXPECT_EQ(textOf("TextOnFlip")->text, "");
  EXPECT_FALSE(fireworks()->isPlaying());
  EXPECT_FALSE(fireworks()->enableEmission);
}

TEST_F(TruckTest, FrontFlipOverSeveralJumps) {
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 20, 0});
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  auto turn = [&](int frames, float deg) {
    for (int i = 0; i < frames; ++i) {
      car->transform().rotate(sy::Vec3::right(), deg, sy::Space::Self);
      steps(1);
    }
  };
  turn(20, 10.0f);  // 200 nose-down
  // The count must survive level flight: 200 before the pause and 150 after it make 350, enough
  // for a flip that neither part reaches alone.
  steps(30);        // level flight, nothing added
  EXPECT_NEAR(car->totalRotation, 200.0f, 0.05f);
  turn(15, 10.0f);  // 350 in all
  // The turn of the last frame is counted in that frame, but the flip is taken only in the next
  // physics step.
  steps(1);
  EXPECT_EQ(car->totalRotation, 0.0f);
  EXPECT_GT(land(car), 0);
  EXPECT_EQ(textOf("TextOnFlip")->text, "Front Flip");
}

TEST_F(TruckTest, AFlipEndingInACrashShowsNothing) {
  sy::log::Capture cap;
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 20, 0});
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  car->totalRotation = 341;
  steps(1);
  // The flip has already been taken here, so what follows tests whether it is shown, not whether
  // it is recognised.
  EXPECT_EQ(car->totalRotation, 0.0f);
  // The roof comes down first: the driver's part of the truck is thrown off
  // (the animated figure still hangs under it), then the wheels touch.
  sy::GameObject* thrown = sy::Engine::get().find("charwithanimray");
  ASSERT_NE(thrown, nullptr);
  thrown->transform().setParent(nullptr);
  // The result isn't needed. As no text appears, this runs all 120 frames, which gives the pending
  // flip ample time on the ground.
  land(car);
  EXPECT_EQ(textOf("TextOnFlip")->text, "");
  EXPECT_FALSE(fireworks()->isPlaying());
  EXPECT_FALSE(cap.containsSubstring("stunt "));
}

TEST_F(TruckTest, WithTheDriverOffFlipsShowNothingAndTheFinishIsIgnored) {
  sy::log::Capture cap;
  JControlledCar* car = spawn("TruckYard", "monsterbike", {0, 20, 0});
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  // Unlike in the crash test, the animated figure itself comes off, and it does so before the flip
  // is taken.
  car->playerAnim->transform().setParent(nullptr);
  car->totalRotation = -341;
  steps(1);
  EXPECT_EQ(car->totalRotation, 0.0f);
  EXPECT_EQ(textOf("TextOnFlip")->text, "");
  EXPECT_FALSE(fireworks()->isPlaying());
  car->transform().setPosition({0, 1.2f, 90});  // into DestinationPoint
  // 80 frames are 1.6 s. The finish test sees the next screen load about a second after the
  // trigger, so a finish that did count would show up here.
  steps(80);
  EXPECT_FALSE(cap.containsSubstring("TotalScore"));
  EXPECT_EQ(sy::Engine::get().sceneName(), "TruckYard");
}

TEST_F(TruckTest, SavePointSetsTheFirstFlagAndShowsItsText) {
  sy::log::Capture cap;
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  car->transform().setPosition({0, 1.2f, 30});
  steps(2);
  EXPECT_TRUE(camer::savePoint1);
  EXPECT_FALSE(camer::savePoint2);
  EXPECT_EQ(textOf("savePointText")->text, "Save Point");
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, " check point saved"));
  // The rider body trigger on the truck records where the restart will be.
  EXPECT_EQ(BodyTriggerCs::SavedPos, sy::Vec3(0, 1.5f, 30));
  // 101 frames are 2.02 s, enough for the two-second text to be gone.
  steps(101);
  EXPECT_EQ(textOf("savePointText")->text, "");
}

TEST_F(TruckTest, SecondSavePointSetsOnlyItsFlagAndAnimatesTheText) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  car->transform().setPosition({0, 1.2f, 60});
  steps(2);
  // Reaching the second point without the first must not mark the first as passed.
  EXPECT_FALSE(camer::savePoint1);
  EXPECT_TRUE(camer::savePoint2);
  sy::ScreenText* t = textOf("savePointText");
  EXPECT_EQ(t->text, "Save Point");
  EXPECT_GE(sy::Tween::count(&t->gameObject()), 4u);
  steps(205);  // every tween has ended by now: 2 s delay + 2 s on the last fade
  EXPECT_EQ(t->text, "");
  // The tweens fade and move the text, so its alpha and height have to be back at their starting
  // values for the next time it is shown.
  EXPECT_FLOAT_EQ(t->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(t->transform().position().y, 0.2f);
}

TEST_F(TruckTest, FinishCopiesTheTimerAndLoadsLevelComplete) {
  sy::log::Capture cap;
  JControlledCar* car = spawn("VelkLevel-7");
  ASSERT_NE(car, nullptr);
  steps(1);
  hold(car);
  // A negative value shows that the timer is copied with its sign and not clamped at zero.
  camer::roundedRestSeconds = -42;
  car->transform().setPosition({0, 1.2f, 90});
  steps(2);
  EXPECT_EQ(JControlledCar::totalSeconds, -42);
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "TotalScore -42"));
  // The trigger records the time at once but leaves the course loaded; the next screen comes only
  // after the delay.
  EXPECT_EQ(sy::Engine::get().sceneName(), "VelkLevel-7");
  steps(50);  // 1 s after the trigger
  EXPECT_TRUE(cap.contains(sy::log::Level::Debug, "levelNumber 7"));
  EXPECT_EQ(sy::Engine::get().sceneName(), "levelcom");
}

TEST_F(TruckTest, PauseButtonFreezesTheGameAndShowsThePanel) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(2);
  sy::Ref<sy::GameObject> panel = &car->pauseBg->gameObject();
  // On the 1280 wide screen the button covers x from 1200 to 1250 and y from 20 to 70.
  const sy::Rect button(1280 - 80, 20, 50, 50);
  tapGui(button);
  EXPECT_TRUE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 0.0f);
  EXPECT_TRUE(panel->activeSelf());
  // While paused the button is gone: another tap does nothing, even after the
  // flag is lowered by hand between the two frames.
  sy::Time::setTimeScale(0.5f);
  // Pausing again would set the time scale to 0, so the 0.5 set by hand survives only if the tap
  // is ignored.
  tapGui(button);
  EXPECT_EQ(sy::Time::timeScale(), 0.5f);
}

TEST_F(TruckTest, PauseButtonMissesOutsideItsSquare) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(2);
  // Covers x from 1140 to 1190, ending 10 pixels short of the button.
  tapGui(sy::Rect(1280 - 80 - 60, 20, 50, 50));
  EXPECT_FALSE(JControlledCar::gamePause);
  EXPECT_EQ(sy::Time::timeScale(), 1.0f);
}

TEST_F(TruckTest, DustOnlyOnTheGroundAboveWalkingPace) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(40);
  // Reads the flag anew at each call, so the same check serves standing, driving and flying.
  auto dust = [&] { return car->dustGO->getComponent<sy::ParticleSystem>()->enableEmission; };
  EXPECT_FALSE(dust());  // standing
  multitouchdemo::accelG = true;
  steps(60);
  // Makes sure the truck is really moving before dust is expected; otherwise a failure below could
  // just mean a slow start.
  ASSERT_GT(car->body()->velocity().magnitude(), 2.0f);
  EXPECT_TRUE(car->groundhit);
  EXPECT_TRUE(dust());
  for (auto* d : {&car->dustGO1, &car->dustGO2, &car->dustGO3})
    EXPECT_TRUE((*d)->getComponent<sy::ParticleSystem>()->enableEmission);
  hold(car);
  car->transform().setPosition({0, 30, 40});
  steps(3);
  EXPECT_FALSE(car->groundhit);
  EXPECT_FALSE(dust());
}

TEST_F(TruckTest, EngineSoundFollowsTheRPM) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(40);
  sy::AudioSource* s = car->engineSound.get();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  float idlePitch = s->pitch;
  multitouchdemo::accelG = true;
  steps(200);
  EXPECT_GT(car->engineRPM, car->idleRPM + 500);
  EXPECT_GT(s->pitch, idlePitch);
  // The pitch must come from this frame's revs. Were it set before the revs are updated, it would
  // lag a frame behind and differ while they change.
  EXPECT_FLOAT_EQ(s->pitch, sy::carbase::enginePitch(car->engineRPM, car->idleRPM));
}

TEST_F(TruckTest, WheelModelsFollowTheWheels) {
  JControlledCar* car = spawn();
  ASSERT_NE(car, nullptr);
  steps(40);
  for (auto& w : car->wheels()) {
    ASSERT_TRUE(w.model);
    sy::Vec3 p;
    sy::Quat q;
    // Fills both arguments with the wheel's pose as the physics has it. Only the position is
    // compared with the model.
    w.collider->getWorldPose(p, q);
    EXPECT_LT(sy::distance(w.model->transform().position(), p), 1e-4f);
  }
  // Standing on the yard, every wheel touches the ground and the base says so.
  EXPECT_TRUE(sy::CarBase::grounded);
  // The flag on the base is shared by all cars, while this one belongs to each wheel; at rest on
  // flat ground both must be set.
  for (auto& w : car->wheels()) EXPECT_TRUE(w.grounded);
}
