// The truck's driving rules: throttle, automatic gearbox with reverse, drive
// modes, flip counting, tilt bookkeeping and the driver-fall countdown.

#include <gtest/gtest.h>

#include <vector>

#include <cmath>

#include "platform/CarBase.h"
#include "vehicles/truckRules.h"

namespace {

// Just enough of a car base for the gearbox: the real shift rules on a clock
// the test moves.
struct GearboxCar {
  int currentGear = 1;
  float shiftTime = 0;
  float engineRPM = 800;
  float now = 0;
  int last = 5;
  void shiftUp() { sy::carbase::shiftUp(currentGear, shiftTime, now, last); }
  void shiftDown() { sy::carbase::shiftDown(currentGear, shiftTime, now); }
};

sy::Vec3 pitched(float degrees) {
  // Forward direction pitched nose-down by `degrees`, on the y-z plane.
  float r = degrees * sy::kDeg2Rad;
  return {0, -std::sin(r), std::cos(r)};
}

}  // namespace

TEST(TruckThrottle, DriveBrakeAndDecay) {
  struct Case {
    float accel;
    bool drive, brake;
    float expect;
  } cases[] = {
      {0.0f, true, false, 0.95f},   // holding drive passes 0.95
      {0.95f, true, false, 0.95f},  // and keeps it there
      {0.0f, false, true, -1.0f},
      {0.95f, true, true, -1.0f},  // brake wins
      {1.0f, false, false, 0.95f},
      {0.5f, false, false, 0.475f},
      {-1.0f, false, false, -1.0f},  // a negative throttle does not decay
      {0.0f, false, false, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(truck::throttleStep(c.accel, c.drive, c.brake), c.expect)
        << c.accel << " " << c.drive << " " << c.brake;
}

TEST(TruckThrottle, ReleasedThrottleLosesFivePercentPerStep) {
  float accel = truck::throttleStep(0, true, false);
  for (int i = 0; i < 20; ++i) accel = truck::throttleStep(accel, false, false);
  EXPECT_NEAR(accel, 0.95f * std::pow(0.95f, 20.0f), 1e-6f);
  EXPECT_GT(accel, 0.0f);
}

TEST(TruckGearbox, OneStepDecisions) {
  struct Case {
    int gear;
    float rpm, accel, now, stamp;
    int gearAfter;
    float throttleOut;
  } cases[] = {
      {1, 2800, 0.95f, 5, 0, 2, 0.95f},  // above 2700 with throttle: up
      {1, 2700, 0.95f, 5, 0, 1, 0.95f},  // not above
      {2, 2800, 0.0f, 5, 0, 2, 0.0f},    // no throttle, no shift up
      {3, 1400, 0.0f, 5, 0, 2, 0.0f},    // below 1500 in gear 3: down
      {2, 1400, 0.5f, 5, 0, 1, 0.5f},    // down to first, not further
      {1, 800, 0.0f, 5, 0, 1, 0.0f},     // first stays first on its own
      {1, 800, -1.0f, 5, 0, 0, 1.0f},    // brake in first: reverse, brake drives back
      {0, 800, -1.0f, 5, 0, 0, 1.0f},    // stays in reverse
      {0, 800, 0.95f, 5, 0, 1, 0.95f},   // drive in reverse: first
      {0, 800, 0.95f, 5, 6, 0, -0.95f},  // shift not due yet: still reverse, throttle negated
      {1, 2800, 0.95f, 5, 6, 1, 0.95f},  // shift not due yet
      {3, 1400, -1.0f, 5, 0, 2, -1.0f},  // braking in a high gear only shifts down by RPM
  };
  for (const Case& c : cases) {
    GearboxCar car;
    car.currentGear = c.gear;
    car.engineRPM = c.rpm;
    car.now = c.now;
    car.shiftTime = c.stamp;
    float out = truck::automaticGearbox(car, c.accel, 2700, 1500);
    EXPECT_EQ(car.currentGear, c.gearAfter) << "gear " << c.gear << " rpm " << c.rpm << " accel " << c.accel;
    EXPECT_FLOAT_EQ(out, c.throttleOut) << "gear " << c.gear << " rpm " << c.rpm << " accel " << c.accel;
  }
}

TEST(TruckGearbox, HoldingBrakeFromFirstDrivesBackwardsWithFullThrottle) {
  GearboxCar car;
  car.now = 3;
  float accel = 0;
  float out = 0;
  for (int step = 0; step < 10; ++step) {
    accel = truck::throttleStep(accel, false, true);
    out = truck::automaticGearbox(car, accel, 2700, 1500);
    accel = out;  // the truck keeps the negated throttle
    car.now += 0.02f;
  }
  EXPECT_EQ(car.currentGear, 0);
  EXPECT_FLOAT_EQ(out, 1.0f);
}

TEST(TruckGearbox, HighRPMShiftsUpAtMostOnceASecond) {
  GearboxCar car;
  car.engineRPM = 3000;
  int shifts = 0;
  for (int step = 0; step < 100; ++step) {  // 2 s
    int before = car.currentGear;
    truck::automaticGearbox(car, 0.95f, 2700, 1500);
    shifts += car.currentGear != before;
    car.now += 0.02f;
  }
  EXPECT_EQ(shifts, 2);
  EXPECT_EQ(car.currentGear, 3);
}

TEST(TruckDriveMode, CyclesFrontAllBack) {
  struct Case {
    int mode, next;
  } cases[] = {{1, 3}, {3, 2}, {2, 1}, {0, 0}, {4, 4}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(truck::nextDriveMode(c.mode), c.next) << c.mode;
  // front, then all, then back, then front again
  int m = sy::kDriveFront;
  m = truck::nextDriveMode(m);
  EXPECT_EQ(m, sy::kDriveAll);
  m = truck::nextDriveMode(m);
  EXPECT_EQ(m, sy::kDriveBack);
  m = truck::nextDriveMode(m);
  EXPECT_EQ(m, sy::kDriveFront);
}

TEST(TruckFlip, PitchStepSign) {
  EXPECT_NEAR(truck::pitchStep(pitched(0), pitched(10)), 10.0f, 1e-3f);    // nose down: positive
  EXPECT_NEAR(truck::pitchStep(pitched(0), pitched(-10)), -10.0f, 1e-3f);  // nose up: negative
  EXPECT_NEAR(truck::pitchStep(pitched(170), pitched(190)), 20.0f, 1e-3f);  // over the top
  EXPECT_FLOAT_EQ(truck::pitchStep(pitched(5), pitched(5)), 0.0f);
}

TEST(TruckFlip, ShownOnlyAfterLandingWithTheDriverAboard) {
  using truck::Flip;
  // Each row: a sequence of physics steps after a back flip was counted.
  struct Step {
    bool onGround, seated;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int shownAtStep;  // 1-based; 0 never
  };
  const Step air{false, true}, ground{true, true}, thrown{true, false};
  auto repeat = [](Step s, int n) { return std::vector<Step>(static_cast<size_t>(n), s); };
  auto join = [](std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const int n = truck::kLandedSteps;
  const Case cases[] = {
      {"landed at once", repeat(ground, n + 5), n},
      {"air first, then landed", join(repeat(air, 10), repeat(ground, n)), 10 + n},
      {"a bounce restarts the count", join(join(repeat(ground, n - 1), {air}), repeat(ground, n)), 2 * n},
      {"driver thrown off", join(repeat(air, 3), repeat(thrown, n + 5)), 0},
      {"thrown off while landing", join(repeat(ground, n - 1), repeat(thrown, 5)), 0},
      {"never lands", repeat(air, 200), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    truck::PendingStunt p;
    truck::stuntDone(p, Flip::Back);
    int shownAt = 0, shows = 0;
    for (size_t i = 0; i < c.steps.size(); ++i)
      if (truck::stuntStep(p, c.steps[i].onGround, c.steps[i].seated) == Flip::Back) {
        ++shows;
        if (!shownAt) shownAt = static_cast<int>(i) + 1;
      }
    EXPECT_EQ(shownAt, c.shownAtStep);
    EXPECT_LE(shows, 1) << "a flip is shown once";
  }
  // Nothing waiting: nothing shown; a later flip replaces one still waiting.
  truck::PendingStunt idle;
  for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(truck::stuntStep(idle, true, true), Flip::None);
  truck::PendingStunt both;
  truck::stuntDone(both, Flip::Back);
  truck::stuntDone(both, Flip::None);
  EXPECT_EQ(both.flip, Flip::Back) << "no flip this step keeps the waiting one";
  truck::stuntDone(both, Flip::Front);
  Flip shown = Flip::None;
  for (int i = 0; i < n; ++i) shown = truck::stuntStep(both, true, true);
  EXPECT_EQ(shown, Flip::Front);
}

TEST(TruckFlip, ThresholdIsMoreThan340) {
  struct Case {
    float total;
    truck::Flip flip;
    float after;
  } cases[] = {
      {340.0f, truck::Flip::None, 340.0f},   {341.0f, truck::Flip::Front, 0.0f},
      {-340.0f, truck::Flip::None, -340.0f}, {-341.0f, truck::Flip::Back, 0.0f},
      {0.0f, truck::Flip::None, 0.0f},       {720.0f, truck::Flip::Front, 0.0f},
  };
  for (const Case& c : cases) {
    float total = c.total;
    EXPECT_EQ(truck::checkFlip(total), c.flip) << c.total;
    EXPECT_FLOAT_EQ(total, c.after) << c.total;
  }
  EXPECT_STREQ(truck::flipText(truck::Flip::Back), "Back Flip");
  EXPECT_STREQ(truck::flipText(truck::Flip::Front), "Front Flip");
}

TEST(TruckFlip, PartialRotationsOfSeveralJumpsAddUp) {
  // 200 degrees nose-up on one jump in 5-degree frames, back to level on the
  // ground is not counted (the truck lands rotated), then 150 more.
  float total = 0;
  sy::Vec3 last = pitched(0);
  auto turnTo = [&](float deg) {
    sy::Vec3 c = pitched(deg);
    total += truck::pitchStep(last, c);
    last = c;
  };
  for (int d = -5; d >= -200; d -= 5) turnTo(static_cast<float>(d));
  EXPECT_EQ(truck::checkFlip(total), truck::Flip::None);
  EXPECT_NEAR(total, -200.0f, 0.01f);
  for (int d = -205; d >= -350; d -= 5) turnTo(static_cast<float>(d));
  EXPECT_EQ(truck::checkFlip(total), truck::Flip::Back);
  EXPECT_EQ(total, 0.0f);
}

TEST(TruckFlip, ForthAndBackCancels) {
  float total = 0;
  sy::Vec3 last = pitched(0);
  for (int i = 0; i < 4; ++i) {
    for (int d : {90, 180, 90, 0}) {
      sy::Vec3 c = pitched(static_cast<float>(d));
      total += truck::pitchStep(last, c);
      last = c;
    }
    for (int d : {-90, -180, -90, 0}) {
      sy::Vec3 c = pitched(static_cast<float>(d));
      total += truck::pitchStep(last, c);
      last = c;
    }
  }
  EXPECT_EQ(truck::checkFlip(total), truck::Flip::None);
  EXPECT_NEAR(total, 0.0f, 0.01f);
}

TEST(TruckTilt, PressAndReleaseAnimationsOncePerChange) {
  truck::Tilt t;
  struct Step {
    bool pressed;
    const char* clip;
    int touch, rel;
  } steps[] = {
      {false, nullptr, 0, 0},  // never pressed: nothing due
      {true, "P", 1, 0},       {true, nullptr, 2, 0}, {false, "R", 0, 1},
      {false, nullptr, 0, 2},  {true, "P", 1, 0},     {false, "R", 0, 1},
  };
  int i = 0;
  for (const Step& s : steps) {
    const char* clip = truck::tiltStep(t, s.pressed, "P", "R");
    if (s.clip)
      EXPECT_STREQ(clip, s.clip) << "step " << i;
    else
      EXPECT_EQ(clip, nullptr) << "step " << i;
    EXPECT_EQ(t.touchCount, s.touch) << "step " << i;
    EXPECT_EQ(t.relCount, s.rel) << "step " << i;
    ++i;
  }
  EXPECT_TRUE(t.releaseDue);
}

TEST(TruckTilt, DegreesPerStep) {
  EXPECT_FLOAT_EQ(truck::tiltDegrees(0.02f, true, -1), -0.6f);
  EXPECT_FLOAT_EQ(truck::tiltDegrees(0.02f, false, -1), -2.6f);
  EXPECT_FLOAT_EQ(truck::tiltDegrees(0.02f, true, 1), 0.6f);
  EXPECT_FLOAT_EQ(truck::tiltDegrees(0.02f, false, 1), 2.6f);
}

TEST(TruckRules, DustAndFallLimit) {
  EXPECT_TRUE(truck::dustEmits(true, 2.01f));
  EXPECT_FALSE(truck::dustEmits(true, 2.0f));
  EXPECT_FALSE(truck::dustEmits(false, 10.0f));
  EXPECT_TRUE(truck::belowFallLimit(-15.01f, -15.0f));
  EXPECT_FALSE(truck::belowFallLimit(-15.0f, -15.0f));
  EXPECT_FALSE(truck::belowFallLimit(3.0f, -15.0f));
}

TEST(DriverFallCountdown, ReloadsInThe120thFrameAtSixtyFrames) {
  const float dt = 1.0f / 60.0f;
  float count = 2;
  int frame = 0;
  bool reload = false;
  while (!reload && frame < 1000) {
    ++frame;  // the frame of the hit counts as the first
    reload = truck::countdownStep(count, dt);
  }
  EXPECT_EQ(frame, 120);
  EXPECT_LT(std::fabs(count), 1e-4f);
}

TEST(DriverFallCountdown, OtherFrameRates) {
  struct Case {
    float dt;
    int frames;
  } cases[] = {{0.02f, 100}, {0.5f, 4}, {0.7f, 3}, {2.0f, 1}, {0.1f, 20}, {1.0f / 30.0f, 60}};
  for (const Case& c : cases) {
    float count = 2;
    int frame = 0;
    while (!truck::countdownStep(count, c.dt)) ++frame;
    EXPECT_EQ(frame + 1, c.frames) << c.dt;
  }
}

TEST(TruckRules, NumberText) {
  EXPECT_EQ(truck::numberText(2.0f), "2");
  EXPECT_EQ(truck::numberText(1.5f), "1.5");
  EXPECT_EQ(truck::numberText(-0.25f), "-0.25");
}
