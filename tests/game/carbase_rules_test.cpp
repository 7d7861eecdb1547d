// The car base's gearbox, engine and torque rules, without a physics world.

#include <gtest/gtest.h>

#include "platform/CarBase.h"

using namespace sy::carbase;

// Gear and stamp go in by reference. A shift moves the gear up one and sets the stamp to now plus
// 1 s, so gear 4 at 3.0 becomes gear 5 with stamp 4.0. A refused shift must leave both as they
// were.
TEST(CarBaseShift, UpWaitsForTheStampAndStopsAtTheLastGear) {
  struct Case {
    int gear;
    float stamp, now;
    bool shifts;
    int gearAfter;
    float stampAfter;
  } cases[] = {
      {1, 0.0f, 0.0f, true, 2, 1.0f},   // stamp reached exactly
      {1, 2.0f, 1.99f, false, 1, 2.0f},  // too early
      {4, 0.5f, 3.0f, true, 5, 4.0f},
      {5, 0.0f, 3.0f, false, 5, 0.0f},  // already in the last gear
      {0, 0.0f, 0.5f, true, 1, 1.5f},   // out of reverse
  };
  for (const Case& c : cases) {
    // Copies, because the call writes to both and the failure message still needs the gear the
    // case began with.
    int gear = c.gear;
    float stamp = c.stamp;
    EXPECT_EQ(shiftUp(gear, stamp, c.now, 5), c.shifts) << c.gear << " at " << c.now;
    EXPECT_EQ(gear, c.gearAfter);
    EXPECT_FLOAT_EQ(stamp, c.stampAfter);
  }
}

// A downshift blocks the next shift for only 0.1 s: gear 3 at 1.0 gives gear 2 and stamp 1.1. Gear
// 0 is reverse and the lowest, and a refusal there does not touch the stamp.
TEST(CarBaseShift, DownWaitsForTheStampAndStopsAtReverse) {
  struct Case {
    int gear;
    float stamp, now;
    bool shifts;
    int gearAfter;
    float stampAfter;
  } cases[] = {
      {3, 0.0f, 1.0f, true, 2, 1.1f},
      {1, 0.0f, 1.0f, true, 0, 1.1f},  // into reverse
      {0, 0.0f, 1.0f, false, 0, 0.0f},
      {2, 1.5f, 1.4f, false, 2, 1.5f},
  };
  for (const Case& c : cases) {
    int gear = c.gear;
    float stamp = c.stamp;
    EXPECT_EQ(shiftDown(gear, stamp, c.now), c.shifts) << c.gear << " at " << c.now;
    EXPECT_EQ(gear, c.gearAfter);
    EXPECT_FLOAT_EQ(stamp, c.stampAfter);
  }
}

// The clock runs from 0 to 2.98 s and asks for a shift on every step. Shifts come at about 0, 1
// and 2 s, taking gear 1 to 4. That is still below last gear 5, so the stamp alone sets the limit.
TEST(CarBaseShift, UpOnceASecondAtMost) {
  int gear = 1;
  float stamp = 0;
  int shifts = 0;
  for (int step = 0; step < 150; ++step)  // 3 s of 0.02 s steps
    shifts += shiftUp(gear, stamp, static_cast<float>(step) * 0.02f, 5) ? 1 : 0;
  EXPECT_EQ(shifts, 3);
  EXPECT_EQ(gear, 4);
}

TEST(CarBaseEngine, RPMFollowsTheWheelsWithinLimits) {
  struct Case {
    float current, wheelRPM, ratio, expect;
  } cases[] = {
      {1000, 200, 9, 1120},     // rises at 6000/s: +120 in 0.02 s
      {1000, 110, 9, 990},      // target 990 below: falls to it
      {3000, 100, 9, 2920},     // falls at 4000/s: -80
      {1000, -100, -10, 1000},  // reverse rolling backwards: |(-100) x (-10)| = 1000
      {850, 0, 9, 800},         // never below idle
      {6450, 1000, 9, 6500},    // never above 6500
      {6500, 300, 2.5f, 6420},
  };
  // The target is |wheel rpm x ratio|, approached by at most rate x step and then held between
  // idle and 6500. From 6450 towards 9000 the step would give 6570, which is cut to 6500; from 850
  // towards 0 it would give 770, which is lifted to 800.
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(followRPM(c.current, c.wheelRPM, c.ratio, 6000, 4000, 0.02f, 800), c.expect)
        << c.current << " " << c.wheelRPM << " " << c.ratio;
}

// Expected torque is throttle squared x torque x ratio / driven wheels: 0.5 x 0.5 x 400 x 9 / 4 =
// 225. With no driven wheels the answer has to be 0, not a division by zero.
TEST(CarBaseMotor, TorqueOnlyForPositiveThrottleScaledBySquare) {
  struct Case {
    float throttle, torque, ratio;
    int driven;
    bool grounded;
    float expect;
  } cases[] = {
      {1.0f, 400, 9, 4, true, 900},
      {0.5f, 400, 9, 4, true, 225},      // squared
      {0.95f, 400, 9, 2, true, 1624.5f},  // two driven wheels share it
      {1.0f, 400, 9, 4, false, 90},      // 10 % without ground contact
      {1.0f, 400, -10, 4, true, -1000},  // reverse turns the wheels backwards
      {0.0f, 400, 9, 4, true, 0},
      {-1.0f, 400, 9, 4, true, 0},  // braking never drives
      {1.0f, 400, 9, 0, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(wheelMotorTorque(c.throttle, c.torque, c.ratio, c.driven, c.grounded), c.expect)
        << c.throttle << " " << c.ratio << " " << c.driven;
}

// The brake is all or nothing: -0.01 already gives the full 3000, and zero throttle counts as not
// braking.
TEST(CarBaseMotor, BrakeTorqueOnlyForNegativeThrottle) {
  EXPECT_EQ(wheelBrakeTorque(-1.0f, 3000), 3000);
  EXPECT_EQ(wheelBrakeTorque(-0.01f, 3000), 3000);
  EXPECT_EQ(wheelBrakeTorque(0.0f, 3000), 0);
  EXPECT_EQ(wheelBrakeTorque(0.95f, 3000), 0);
}

TEST(CarBaseMotor, DriveModesAreBitMasks) {
  struct Case {
    int wheelType, mode;
    bool driven;
  } cases[] = {
      {sy::kDriveFront, sy::kDriveFront, true}, {sy::kDriveBack, sy::kDriveFront, false},
      {sy::kDriveFront, sy::kDriveBack, false}, {sy::kDriveBack, sy::kDriveBack, true},
      {sy::kDriveFront, sy::kDriveAll, true},   {sy::kDriveBack, sy::kDriveAll, true},
      {sy::kDriveBack, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isDriven(c.wheelType, c.mode), c.driven) << c.wheelType << " " << c.mode;
}

// Apart from the peak and the two pitch ends, only the shape is held: less torque away from the
// peak, with a floor of 0.3 far beyond it.
TEST(CarBaseEngine, TorquePeaksAtItsRPMAndSoundRisesWithRPM) {
  EXPECT_FLOAT_EQ(torqueShare(3200, 3200), 1.0f);
  EXPECT_LT(torqueShare(800, 3200), 1.0f);
  EXPECT_LT(torqueShare(6500, 3200), torqueShare(4500, 3200));
  EXPECT_GE(torqueShare(20000, 3200), 0.3f);
  EXPECT_FLOAT_EQ(enginePitch(800, 800), 0.6f);
  EXPECT_FLOAT_EQ(enginePitch(6500, 800), 2.0f);
  EXPECT_LT(enginePitch(2000, 800), enginePitch(3000, 800));
}

// The factor is 1 / (1 + drag x step), here 1 / (1 + 5 x 0.02). Zero or negative drag, or a zero
// step, must give 1, so that damping never speeds the spin up.
TEST(CarBaseEngine, DragFactorPerStep) {
  EXPECT_FLOAT_EQ(dragFactor(5, 0.02f), 1.0f / 1.1f);
  EXPECT_FLOAT_EQ(dragFactor(0, 0.02f), 1.0f);
  EXPECT_FLOAT_EQ(dragFactor(-1, 0.02f), 1.0f);
  EXPECT_FLOAT_EQ(dragFactor(5, 0), 1.0f);
}
