/*
 * Turns steering and throttle into wheel torques and a simulated engine speed. awake gathers the
 * wheels, motorStep then drives them and leaves engineRPM and the last throttle behind, and
 * lateUpdate reads both for the sound after it has moved the visible wheels. The gear and its time
 * stamp are shared by both shift directions, so a shift one way also delays the next one the other
 * way.
 */
#include "platform/CarBase.h"
#include "platform/Audio.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>


namespace sy {

namespace carbase {

// Gear and stamp change together or not at all. A shift at 5.0 s moves the stamp to 6.0, and until
// then shiftDown refuses as well.
bool shiftUp(int& gear, float& stamp, float now, int lastGear) {
  if (now < stamp || gear >= lastGear) return false;
  ++gear;
  stamp = now + kShiftUpDelay;
  return true;
}

bool shiftDown(int& gear, float& stamp, float now) {
  if (now < stamp || gear <= 0) return false;
  --gear;
  stamp = now + kShiftDownDelay;
  return true;
}

// The min and max stop the step from overshooting the target. From 3000 RPM, with wheels at 500,
// ratio 9, rise 6000 and dt 0.02, the target is 4500 and the result 3120. idle must not exceed
// kMaxEngineRPM, because std::clamp needs ordered bounds.
float followRPM(float current, float wheelRPM, float ratio, float rise, float fall, float dt, float idle) {
  float target = std::fabs(wheelRPM * ratio);
  float next = current;
  if (target > current)
    next = std::min(target, current + rise * dt);
  else
    next = std::max(target, current - fall * dt);
  return std::clamp(next, idle, kMaxEngineRPM);
}

// With the peak at 3200, 800 RPM gives d = -0.75 and a share of about 0.72. The floor of 0.3 keeps
// some pull far from the peak, and a peak of 0 or less switches the curve off.
float torqueShare(float rpm, float peakRPM) {
  if (peakRPM <= 0) return 1.0f;
  float d = (rpm - peakRPM) / peakRPM;
  return std::clamp(1.0f - 0.5f * d * d, 0.3f, 1.0f);
}

// The sign of the ratio sets the direction, so reverse gives negative torque. Throttle 0.5, torque
// 400, ratio 9 and four driven wheels give 0.25 * 400 * 9 / 4 = 225 per wheel.
float wheelMotorTorque(float throttle, float engineTorque, float ratio, int driven, bool grounded) {
  if (throttle <= 0 || driven <= 0) return 0.0f;
  float t = throttle * throttle * engineTorque * ratio / static_cast<float>(driven);
  return grounded ? t : t * kAirborneTorqueShare;
}

// Dividing keeps the factor above 0 however large the drag or the step, so a speed shrinks but
// does not change sign, as 1 - drag * dt could make it do.
float dragFactor(float drag, float dt) { return drag > 0 && dt > 0 ? 1.0f / (1.0f + drag * dt) : 1.0f; }

float wheelBrakeTorque(float throttle, float brakeTorque) { return throttle < 0 ? brakeTorque : 0.0f; }

float enginePitch(float rpm, float idle) {
  float span = kMaxEngineRPM - idle;
  float k = span > 0 ? std::clamp((rpm - idle) / span, 0.0f, 1.0f) : 0.0f;
  return 0.6f + 1.4f * k;
}

// RPM and throttle together can reach 1.1, so the sum is capped at 1; full throttle at idle gives
// 0.8 of base.
float engineLoudness(float rpm, float idle, float throttle, float base) {
  float span = kMaxEngineRPM - idle;
  float k = span > 0 ? std::clamp((rpm - idle) / span, 0.0f, 1.0f) : 0.0f;
  float t = std::clamp(std::fabs(throttle), 0.0f, 1.0f);
  return base * std::min(1.0f, 0.55f + 0.3f * k + 0.25f * t);
}

}  // namespace carbase
SY_REGISTER(CarBase) {
  t.field("gearRatios", &CarBase::gearRatios)
      .field("wheelDrive", &CarBase::wheelDrive)
      .field("engineTorque", &CarBase::engineTorque)
      .field("peakTorqueRPM", &CarBase::peakTorqueRPM)
      .field("idleRPM", &CarBase::idleRPM)
      .field("rpmRise", &CarBase::rpmRise)
      .field("rpmFall", &CarBase::rpmFall)
      .field("brakeTorque", &CarBase::brakeTorque)
      .field("maxSteerAngle", &CarBase::maxSteerAngle)
      .field("airAngularDrag", &CarBase::airAngularDrag)
      .field("useCenterOfMass", &CarBase::useCenterOfMass)
      .field("centerOfMass", &CarBase::centerOfMass)
      .field("activeCheck", &CarBase::activeCheck)
      .field("engineSound", &CarBase::engineSound)
      .field("engineVolume", &CarBase::engineVolume)
      .field("currentGear", &CarBase::currentGear)
      .field("shiftTime", &CarBase::shiftTime)
      .field("engineRPM", &CarBase::engineRPM)
      .op("ShiftUp", &CarBase::shiftUp)
      .op("ShiftDown", &CarBase::shiftDown);
}
SY_CLASS_FIELD(CarBase, grounded);

// A gear outside the list yields 0, which means no motor torque and an engine that falls back to
// idle.
float CarBase::gearRatio() const {
  if (currentGear < 0 || currentGear >= static_cast<int>(gearRatios.size())) return 0.0f;
  return gearRatios[static_cast<size_t>(currentGear)];
}

static bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Starts from an empty list, so references into wheels() do not survive a call. maxSteer is copied
// here; a later change of maxSteerAngle needs another call to take effect.
void CarBase::collectWheels() {
  wheels_.clear();
  for (WheelCollider* wc : gameObject().getComponentsInChildren<WheelCollider>(true)) {
    Wheel w;
    w.collider = wc;
    GameObject& o = wc->gameObject();
    const std::string& n = o.name();
    if (startsWith(n, "front"))
      w.type = kDriveFront;
    else if (startsWith(n, "rear") || startsWith(n, "back"))
      w.type = kDriveBack;
    else
      w.type = transform().inverseTransformPoint(o.transform().position()).z >= 0 ? kDriveFront : kDriveBack;
    w.maxSteer = w.type == kDriveFront ? maxSteerAngle : 0.0f;
    if (!o.children().empty()) w.model = o.children().front().get();
    wheels_.push_back(w);
  }
}

void CarBase::awake() {
  body_ = gameObject().getComponent<Rigidbody>();
  if (!engineSound) engineSound = gameObject().getComponent<AudioSource>();
  collectWheels();
  if (wheels_.empty()) log::warning("car '" + name() + "' has no wheel colliders");
  if (engineRPM < idleRPM) engineRPM = idleRPM;
  // Class-wide, so it may still hold the last car of the run before.
  grounded = false;
}

void CarBase::start() {
  if (useCenterOfMass && body_) body_->setCenterOfMass(centerOfMass);
}

void CarBase::shiftUp() { carbase::shiftUp(currentGear, shiftTime, Time::timeSinceLevelLoad(), lastGear()); }

void CarBase::shiftDown() { carbase::shiftDown(currentGear, shiftTime, Time::timeSinceLevelLoad()); }

// Needs two passes: the torque share of a wheel depends on the number of driven wheels and their
// mean RPM, known only after the first.
void CarBase::motorStep(float steer, float throttle) {
  lastThrottle_ = throttle;
  int driven = 0;
  float wheelRPM = 0;
  for (Wheel& w : wheels_) {
    WheelCollider* wc = w.collider.get();
    w.grounded = wc && wc->isGrounded();
    if (wc && carbase::isDriven(w.type, wheelDrive)) {
      ++driven;
      wheelRPM += wc->rpm();
    }
  }
  if (driven > 0) wheelRPM /= static_cast<float>(driven);
  const float ratio = gearRatio();
  // Past the limit the engine has nothing more to give.
  const float target = std::fabs(wheelRPM * ratio);
  // Full torque up to 6000 RPM, half at 6250, none from 6500. It uses the speed the wheels ask
  // for, since engineRPM lags behind it.
  const float limiter = std::clamp((carbase::kMaxEngineRPM - target) / 500.0f, 0.0f, 1.0f);
  const float torque = engineTorque * carbase::torqueShare(engineRPM, peakTorqueRPM) * limiter;
  for (Wheel& w : wheels_) {
    WheelCollider* wc = w.collider.get();
    if (!wc) continue;
    wc->steerAngle = w.maxSteer * steer;
    wc->motorTorque = carbase::isDriven(w.type, wheelDrive)
                          ? carbase::wheelMotorTorque(throttle, torque, ratio, driven, w.grounded)
                          : 0.0f;
    wc->brakeTorque = carbase::wheelBrakeTorque(throttle, brakeTorque);
  }
  // Updated after the torques, which therefore used the engine speed of the step before.
  engineRPM = carbase::followRPM(engineRPM, wheelRPM, ratio, rpmRise, rpmFall, Time::fixedDeltaTime(), idleRPM);
  if (!wheels_.empty()) grounded = wheels_.back().grounded;
  bool anyGrounded = false;
  for (const Wheel& w : wheels_) anyGrounded = anyGrounded || w.grounded;
  // Looks at all wheels, unlike grounded, which follows the last one.
  if (!anyGrounded && airAngularDrag > 0 && body_) {
    float keep = carbase::dragFactor(airAngularDrag, Time::fixedDeltaTime());
    body_->setAngularVelocity(body_->angularVelocity() * keep);
  }
}

void CarBase::lateUpdate() {
  for (Wheel& w : wheels_) {
    WheelCollider* wc = w.collider.get();
    GameObject* m = w.model.get();
    if (!wc || !m) continue;
    Vec3 p;
    Quat q;
    wc->getWorldPose(p, q);
    m->transform().setPosition(p);
    m->transform().setRotation(q);
  }
  updateEngineSound();
}

void CarBase::updateEngineSound() {
  AudioSource* s = engineSound.get();
  if (!s) return;
  s->pitch = carbase::enginePitch(engineRPM, idleRPM);
  s->volume = carbase::engineLoudness(engineRPM, idleRPM, lastThrottle_, engineVolume);
}

}  // namespace sy
