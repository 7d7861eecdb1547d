#pragma once
// The monster truck's driving rules as plain functions, so the throttle, the
// automatic gearbox, the flip counter and the tilt bookkeeping can be checked
// without a physics world. JControlledCar strings them together.

#include <string>

#include "platform/Math.h"

namespace truck {

// Throttle after this step's buttons: drive sets 1, brake sets -1; with brake
// released a positive throttle loses 1/20 of itself. Drive held alone thus
// gives 0.95, and a negative throttle never decays.
float throttleStep(float accel, bool drive, bool brake);

// The automatic gearbox, one physics step. `shiftUp` / `shiftDown` are the
// car base's own shifts (which keep their time stamp). Returns the throttle
// to hand to the motor: in reverse (gear 0) the throttle is negated, so the
// brake button drives backwards.
template <class Car>
float automaticGearbox(Car& car, float accel, float shiftUpRPM, float shiftDownRPM) {
  if (car.currentGear == 0 && accel > 0) {
    car.shiftUp();
  } else if (car.currentGear == 1 && accel < 0) {
    car.shiftDown();
  } else if (car.engineRPM > shiftUpRPM && accel > 0) {
    car.shiftUp();
  } else if (car.engineRPM < shiftDownRPM && car.currentGear >= 2) {
    car.shiftDown();
  }
  return car.currentGear == 0 ? -accel : accel;
}

// "t": front (1) -> all (3), back (2) -> front (1), all (3) -> back (2); any
// other value stays.
int nextDriveMode(int mode);

// Flip counting. `last` and `now` are forward directions projected on the
// world y-z plane; the step is their angle in degrees, negative when the x of
// last x now is negative (nose-down pitching counts positive).
float pitchStep(const sy::Vec3& last, const sy::Vec3& now);

enum class Flip { None, Back, Front };
// More than 340 degrees of net pitch one way is a flip; the count then starts
// again from 0. Back flips are tested first.
Flip checkFlip(float& totalRotation);
const char* flipText(Flip f);  // "Back Flip", "Front Flip", ""

// A flip is only shown once the truck has come down on its wheels and the
// run goes on: it waits while the truck is in the air, counts physics steps
// on the ground, and is dropped when the driver is thrown off.
inline constexpr int kLandedSteps = 15;  // 0.3 s on the wheels
struct PendingStunt {
  Flip flip = Flip::None;
  int groundedSteps = 0;
};
// A new flip replaces one still waiting (the later text wins).
void stuntDone(PendingStunt& p, Flip f);
// One physics step; returns the flip to show now, or None.
Flip stuntStep(PendingStunt& p, bool onGround, bool driverSeated);

// Tilt button bookkeeping (per physics step). While pressed the release count
// is 0 and the press count grows; the first pressed step asks for the press
// animation. Once pressed at least once, released steps grow the release
// count and the first one asks for the release animation.
struct Tilt {
  int touchCount = 0;
  int relCount = 0;
  bool releaseDue = false;
};
// Returns the animation to play this step: `pressClip`, `releaseClip` or null.
const char* tiltStep(Tilt& t, bool pressed, const char* pressClip, const char* releaseClip);

// Degrees to pitch about the truck's own x axis for a held tilt button over
// a step of `dt` seconds: 30 deg/s on the ground, 130 in the air; `sign` is
// -1 for tilt back, +1 for tilt forward.
float tiltDegrees(float dt, bool onGround, float sign);

// Dust emits only on the ground and faster than 2 units/s.
inline bool dustEmits(bool onGround, float speed) { return onGround && speed > 2.0f; }

// The fall limit: below it the course restarts.
inline bool belowFallLimit(float height, float limit) { return height < limit; }

// The driver-fall countdown, one frame: takes `dt` off and says whether the
// course should reload now (at zero, give or take float rounding).
bool countdownStep(float& count, float dt);

// Number text as the debug lines write it: the shortest decimal that reads
// back as the same float ("1.9833333", "2", "-0.016666668").
std::string numberText(float v);

}  // namespace truck
