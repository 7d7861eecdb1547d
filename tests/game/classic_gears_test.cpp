// The simple bikes' gearbox and motor rules: the gear scans (front wheel up,
// front or rear wheel down), the torque lookup that refuses unusable gear
// lists with one error, and newbike1's speed-held drive.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "classic_support.h"
#include "vehicles/bikemove.h"
#include "vehicles/bikemoveRules.h"
#include "vehicles/newbike.h"
#include "vehicles/newbike1.h"

namespace {

struct GearCase {
  const char* name;
  std::vector<float> ratios;
  int current;
  float frontRpm, rearRpm;
  int expected;
};

// bikemove's thresholds: up 3000, down 1000; e = front rpm x current ratio.
const GearCase kGearCases[] = {
    {"upshift_takes_first_gear_below_the_threshold", {3, 2, 1}, 0, 1200, 0, 1},
    {"downshift_finds_nothing_and_keeps_the_gear", {3, 2, 1}, 2, 300, 0, 2},
    {"downshift_takes_the_highest_gear_above_the_threshold", {3, 2, 1}, 2, 400, 0, 0},
    {"between_the_thresholds_nothing_changes", {3, 2, 1}, 1, 800, 0, 1},
    {"upshift_with_no_gear_below_the_threshold_stays", {3, 2, 1}, 0, 3500, 0, 0},
    {"empty_list_stays", {}, 0, 1200, 0, 0},
};

TEST(ClassicGears, BikemoveScansByTheFrontWheel) {
  for (const GearCase& c : kGearCases) {
    SCOPED_TRACE(c.name);
    const float e = c.frontRpm * bikerules::usableRatio(c.ratios, c.current);
    bikerules::GearChoice g = bikerules::selectGear(c.ratios, c.current, e, 3000, 1000, c.frontRpm, c.frontRpm);
    EXPECT_EQ(g.gear, c.expected);
  }
}

TEST(ClassicGears, ComponentGearStepKeepsEngineRpmAndRememberedGear) {
  bikemove b;
  b.gearratio = {3, 2, 1};
  b.currentgear = 0;
  b.gearStep(1200);
  EXPECT_FLOAT_EQ(b.engrpm, 3600);
  EXPECT_EQ(b.currentgear, 1);
  b.currentgear = 2;
  b.gearStep(400);
  EXPECT_FLOAT_EQ(b.engrpm, 400);
  EXPECT_EQ(b.appropriategear, 2);  // noted before the downshift scan
  EXPECT_EQ(b.currentgear, 0);
}

TEST(ClassicGears, NewbikeDownshiftsByTheRearWheel) {
  // engrpm is never updated on this kind: at its default 0 every frame runs
  // the downshift scan (0 <= Torque 30), which looks at the rear wheel only.
  newbike n;
  ASSERT_EQ(n.Gears.size(), 7u);
  struct Case {
    const char* name;
    float front, rear;
    int expected;
  } cases[] = {
      {"rear_spinning_front_still_takes_top_gear", 0, 100, 6},     // 100 x 0.63 > 30
      {"front_spinning_rear_still_keeps_the_gear", 100, 0, 2},     // nothing above 30
      {"slow_rear_takes_the_last_gear_above_threshold", 0, 14, 2},  // 14 x 2.2 = 30.8; 14 x 1.44 < 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n.currentgear = 2;
    n.gearStep(c.front, c.rear);
    EXPECT_EQ(n.currentgear, c.expected);
  }
}

TEST(ClassicGears, UnusableGearListsDoNotDriveAndLogOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> ratios;
    int gear;
  } cases[] = {
      {"empty", {}, 0}, {"short", {3, 2}, 3}, {"negative_index", {3, 2}, -1},
      {"zero_ratio", {3, 0, 1}, 1}, {"not_a_number", {nan}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sy::log::setConsole(false);
    sy::log::Capture cap;
    bool logged = false;
    for (int frame = 0; frame < 3; ++frame) {
      float t = bikerules::motorTorque(c.ratios, c.gear, 600, "bikemove", logged);
      EXPECT_EQ(t, 0.0f);
    }
    EXPECT_EQ(cap.count(sy::log::Level::Error), 1u);
    EXPECT_TRUE(cap.containsSubstring("bikemove: "));
  }
  bool logged = false;
  EXPECT_FLOAT_EQ(bikerules::motorTorque({3, 2, 1}, 1, 600, "bikemove", logged), 300);
  EXPECT_FALSE(logged);
}

TEST(ClassicGears, NewbikeOneSpeedAndMotor) {
  // radius x 6 x rpm x 60 / 1000, to the nearest whole number, halves to even.
  EXPECT_EQ(bikerules::rimSpeed(0.5f, 1000), 180);
  EXPECT_EQ(bikerules::rimSpeed(0.5f, 25), 4);   // exactly 4.5
  EXPECT_EQ(bikerules::rimSpeed(0.5f, 75), 14);  // exactly 13.5
  EXPECT_EQ(bikerules::rimSpeed(0.5f, 26), 5);   // 4.68
  EXPECT_EQ(bikerules::rimSpeed(1.0f, -100), -36);
  struct Case {
    const char* name;
    bool accelerate;
    float speed;
    float expected;
  } cases[] = {
      {"throttle_below_top_speed_drives", true, 199, 25},
      {"throttle_at_top_speed_pulls_back", true, 200, -40},
      {"coasting_forward_pulls_back", false, 50, -10},
      {"coasting_backward_has_no_motor", false, -20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(bikerules::newbike1Motor(c.accelerate, c.speed, 200, 25), c.expected);
  }
}

class ClassicNewbikeOne : public classictest::ClassicTest {};

TEST_F(ClassicNewbikeOne, AtTwoHundredTheWheelsGetMinusForty) {
  sy::GameObject* bike = spawn("TouchBike", 0, true);
  ASSERT_NE(bike, nullptr);
  newbike1* n = bike->getComponent<newbike1>();
  ASSERT_NE(n, nullptr);
  frames(1);
  newbike1::accelarate = true;
  const float radius = wheel(bike, "rear wheel")->radius;
  n->driveStep(200.0f * 1000.0f / (radius * 6.0f * 60.0f));
  EXPECT_EQ(n->currentSpeed, 200);
  EXPECT_FLOAT_EQ(n->deacclerationSpeed, 40);
  EXPECT_FLOAT_EQ(wheel(bike, "front wheel")->motorTorque, -40);
  EXPECT_FLOAT_EQ(wheel(bike, "rear wheel")->motorTorque, -40);
  // Rolling backwards past the reverse limit drags both wheels a little.
  n->driveStep(-31.0f * 1000.0f / (radius * 6.0f * 60.0f));
  EXPECT_FLOAT_EQ(wheel(bike, "front wheel")->brakeTorque, 2);
  EXPECT_FLOAT_EQ(wheel(bike, "rear wheel")->brakeTorque, 2);
}

}  // namespace
