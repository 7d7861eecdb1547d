#pragma once
// The car base: a car-physics component that owns a vehicle's wheel colliders,
// its gearbox and its engine. Game controllers (the monster truck) derive from
// it and decide when to shift and how much throttle to give; the base turns
// that into wheel torques, keeps the engine RPM and plays the engine sound.
//
// Gears: index 0 is reverse (negative ratio), 1 is first; the default ratios
// are -10, 9, 6, 4.5, 3, 2.5. Shifting waits for a time stamp in "time since
// the scene loaded": shifting up sets it 1.0 s ahead, shifting down 0.1 s.
//
// Wheels are found among the object's descendants on creation: every
// WheelCollider becomes a wheel. A wheel whose object name starts with
// "front" is a front wheel, "rear" or "back" a back wheel; any other name
// is decided by which side of the body's centre it sits on (local z >= 0 is
// front). The wheel object's first child, when there is one, is its visible
// model and follows the wheel's pose after every frame.
//
// The rules themselves are free functions in sy::carbase so they can be
// checked without a physics world.

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/TypeInfo.h"

namespace sy {

class AudioSource;

// Wheel-drive modes, matched as bit masks against a wheel's own type.
enum WheelDrive : int { kDriveFront = 1, kDriveBack = 2, kDriveAll = 3 };

namespace carbase {

constexpr float kShiftUpDelay = 1.0f;
constexpr float kShiftDownDelay = 0.1f;
constexpr float kMaxEngineRPM = 6500.0f;
constexpr float kAirborneTorqueShare = 0.1f;

// Shift up one gear when `now` has reached the stamp and the gear is below
// `lastGear`; the stamp then moves 1.0 s ahead. Returns whether it shifted.
bool shiftUp(int& gear, float& stamp, float now, int lastGear);
// Shift down one gear when `now` has reached the stamp and the gear is above
// 0 (reverse); the stamp then moves 0.1 s ahead.
bool shiftDown(int& gear, float& stamp, float now);

// Engine RPM one step later: heads for |wheelRPM x ratio|, moving at most
// rise x dt up or fall x dt down, then kept within [idle, 6500].
float followRPM(float current, float wheelRPM, float ratio, float rise, float fall, float dt, float idle);

// Engine torque at an RPM, as a share (0..1] of the peak: a broad hump that
// is 1 at `peakRPM`, gentler at idle and near the limit.
float torqueShare(float rpm, float peakRPM);

// Torque for one driven wheel. Nothing unless the throttle is positive; then
// throttle^2 x engine torque x gear ratio, shared among `driven` wheels and
// cut to 10 % when the wheel has no ground contact.
float wheelMotorTorque(float throttle, float engineTorque, float ratio, int driven, bool grounded);

// What a drag of `drag` per second leaves of a speed after one step of `dt`.
float dragFactor(float drag, float dt);

// Brake torque of any wheel: the base's brake torque for a negative throttle, else 0.
float wheelBrakeTorque(float throttle, float brakeTorque);

// Whether a wheel of `wheelType` (front 1, back 2) is driven in `driveMode`.
inline bool isDriven(int wheelType, int driveMode) { return (wheelType & driveMode) != 0; }

// Pitch of the engine sound for an RPM: 0.6 at idle up to 2.0 at the limit.
float enginePitch(float rpm, float idle);
// Its volume: `base` x (0.55 at idle rising to 1 with RPM and throttle).
float engineLoudness(float rpm, float idle, float throttle, float base);

}  // namespace carbase

class CarBase : public Component {
  SY_COMPONENT(CarBase)
 public:
  struct Wheel {
    Ref<WheelCollider> collider;
    Ref<GameObject> model;  // visible wheel, may be empty
    int type = kDriveBack;  // kDriveFront or kDriveBack
    float maxSteer = 0;     // degrees
    bool grounded = false;
  };

  // --- tuning (scene and template fields) ---
  std::vector<float> gearRatios{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};
  int wheelDrive = kDriveAll;
  float engineTorque = 400.0f;  // peak, N m at the engine
  float peakTorqueRPM = 3200.0f;
  float idleRPM = 800.0f;
  float rpmRise = 6000.0f;  // RPM per second
  float rpmFall = 4000.0f;
  float brakeTorque = 3000.0f;  // per wheel, N m
  float maxSteerAngle = 30.0f;  // front wheels
  // Slows the body's own spin while no wheel touches the ground (per second,
  // as rigid-body drag): after a take-off the truck keeps the attitude the
  // player gives it instead of tumbling on. 0 leaves the spin alone.
  float airAngularDrag = 0.0f;
  // Applied to the rigid body on creation when `useCenterOfMass` is set.
  bool useCenterOfMass = false;
  Vec3 centerOfMass;
  // Driving happens only while this object (when set) is active.
  Ref<GameObject> activeCheck;
  // Engine sound whose pitch follows the RPM; the object's own audio source
  // when none is given. Optional.
  Ref<AudioSource> engineSound;
  float engineVolume = 0.5f;

  // --- state ---
  int currentGear = 1;
  float shiftTime = 0;  // time since the scene loaded before which no shift happens
  float engineRPM = 0;

  // Ground contact of the last wheel in the list after the latest motor step.
  static inline bool grounded = false;

  void awake() override;
  void start() override;
  void lateUpdate() override;

  void shiftUp();
  void shiftDown();
  // Applies steer (-1..1) and throttle (-1..1) to the wheel colliders.
  void motorStep(float steer, float throttle);

  int lastGear() const { return static_cast<int>(gearRatios.size()) - 1; }
  float gearRatio() const;
  std::vector<Wheel>& wheels() { return wheels_; }
  const std::vector<Wheel>& wheels() const { return wheels_; }
  Rigidbody* body() const { return body_.get(); }
  // Finds the wheels again (templates built at run time, tests).
  void collectWheels();

 private:
  void updateEngineSound();
  float lastThrottle_ = 0;
  std::vector<Wheel> wheels_;
  Ref<Rigidbody> body_;
};

}  // namespace sy
