/*
 * Computes the truck's step rules on values the caller owns, keeping no state here. A flip passes
 * through several functions: pitchStep gives signed angles, checkFlip tests their sum, stuntDone
 * stores the result and stuntStep releases it after landing.
 */
#include "vehicles/truckRules.h"

#include <charconv>

namespace truck {

namespace {
constexpr float kCountdownSlack = 1e-4f;
}

float throttleStep(float accel, bool drive, bool brake) {
  if (drive) accel = 1.0f;
  // Brake wins when both are held. After drive is released the throttle goes 0.95, 0.9025 and so
  // on.
  if (brake)
    accel = -1.0f;
  else if (accel > 0)
    accel = accel - accel / 20.0f;
  return accel;
}

int nextDriveMode(int mode) {
  static constexpr int kNext[3] = {3, 1, 2};
  return mode >= 1 && mode <= 3 ? kNext[mode - 1] : mode;
}

float pitchStep(const sy::Vec3& last, const sy::Vec3& now) {
  // The angle has no sign, so the cross product supplies it: (0, 0, 1) to (0, -1, 0) has x = 1 and
  // gives +90.
  float a = sy::angle(last, now);
  return sy::cross(last, now).x < 0 ? -a : a;
}

Flip checkFlip(float& totalRotation) {
  if (totalRotation / 340.0f < -1.0f) {
    totalRotation = 0;
    return Flip::Back;
  }
  // A total of 345 counts as a front flip and the extra 5 degrees are dropped; exactly 340 does
  // not count.
  if (totalRotation / 340.0f > 1.0f) {
    totalRotation = 0;
    return Flip::Front;
  }
  return Flip::None;
}

const char* flipText(Flip f) {
  switch (f) {
    case Flip::Back:
      return "Back Flip";
    case Flip::Front:
      return "Front Flip";
    default:
      return "";
  }
}

void stuntDone(PendingStunt& p, Flip f) {
  if (f == Flip::None) return;
  p.flip = f;
  // A replacing flip must wait out the full landing again.
  p.groundedSteps = 0;
}

Flip stuntStep(PendingStunt& p, bool onGround, bool driverSeated) {
  if (p.flip == Flip::None) return Flip::None;
  if (!driverSeated) {
    p = {};
    return Flip::None;
  }
  // Any step in the air restarts the count, so a bounce after 14 grounded steps begins again from
  // 0.
  p.groundedSteps = onGround ? p.groundedSteps + 1 : 0;
  if (p.groundedSteps < kLandedSteps) return Flip::None;
  Flip f = p.flip;
  p = {};
  return f;
}

const char* tiltStep(Tilt& t, bool pressed, const char* pressClip, const char* releaseClip) {
  if (pressed) {
    t.relCount = 0;
    bool first = t.touchCount == 0;
    ++t.touchCount;
    if (first) {
      t.releaseDue = true;
      return pressClip;
    }
    return nullptr;
  }
  // releaseDue stays set, so relCount is what limits the release clip to one step until the next
  // press.
  if (t.releaseDue) {
    t.touchCount = 0;
    bool first = t.relCount == 0;
    ++t.relCount;
    if (first) return releaseClip;
  }
  return nullptr;
}

// A 0.02 s step gives 0.6 degrees on the ground and 2.6 in the air.
float tiltDegrees(float dt, bool onGround, float sign) { return dt * (onGround ? 30.0f : 130.0f) * sign; }

bool countdownStep(float& count, float dt) {
  count = count - dt;
  // Frame times such as 1/60 are not exact in float; a count within a
  // rounding error of zero is done, so 2 s at 60 frames a second is 120 frames.
  return count <= kCountdownSlack;
}

std::string numberText(float v) {
  char buf[32];
  // to_chars writes no terminating zero, so the string is cut at end.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

}  // namespace truck
