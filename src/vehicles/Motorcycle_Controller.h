#pragma once
// The side-on stunt vehicle's controller: a chassis and three wheels, each a
// rigid body, balanced with lean controls. Input is read every frame (touch
// or keyboard), turned into impulses and spins about the world z axis every
// physics step, and the run ends (the course reloads) when the rider crashes
// or the chassis drops below the course's "DeadPoint".
//
// Every effect carries the riding direction as its sign, except the start
// boost, which always pushes toward +x.

#include <string>

#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ScreenImage.h"
#include "platform/TypeInfo.h"

class Motorcycle_Controller : public sy::Component {
  SY_COMPONENT(Motorcycle_Controller)
 public:
  sy::Ref<sy::Rigidbody> body;
  sy::Ref<sy::GameObject> frontWheel, rearWheel, rearWheelleft;
  // Top spin of the rear wheels, rad/s.
  float speed = 160;
  // Top spin of the front wheel, rad/s; every template sets it.
  int frontTireSpeed = 0;
  // Spin while leaning forward in the air.
  float inAirRotationSpeed = 10;
  // The on-screen pedals. A vehicle made from a template cannot point at the
  // course's images, so unset ones are taken from the course by name:
  // "throttlePedal", "brakePedal", "leanBackPedal", "leanForwardPedal".
  sy::Ref<sy::ScreenImage> throttleTexture, brakeTexture, leftTexture, rightTexture;

  bool accelerate = false, brake = false, left = false, right = false;
  bool inAir = false;
  bool forMobile = false;
  // The start boost is still on.
  bool stopBoost = true;
  sy::Ref<sy::GameObject> DPoint;
  sy::Vec3 tempPos;

  static inline sy::Ref<Motorcycle_Controller> mee;
  static inline bool crash = false;
  static inline bool crashed = false;
  static inline bool isControllable = true;
  static inline bool onGround = false;
  static inline int direction = 1;
  static inline int CurrentLevel = 0;
  // Where the flip fireworks are placed; nothing writes it.
  static inline sy::Vec3 effectposi{0, 0, 0};
  // Touch input instead of the keyboard on every course. Set on touch
  // devices; `--set Motorcycle_Controller.onTouchDevice=true` tries the
  // touch path on a desktop.
  static inline bool onTouchDevice =
#ifdef __ANDROID__
      true;
#else
      false;
#endif

  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;

  sy::Routine speedup();
  // Keyboard turn-around: faces the other way and flips the riding direction.
  void turnAround();

  // What one physics step asks of the bodies, from the flags alone.
  struct StepInput {
    bool accelerate = false, brake = false, left = false, right = false;
    bool stopBoost = false, onGround = false, inAir = false;
    bool frontProbeHit = false;
    int direction = 1;
    float dt = 0.02f;
    float inAirRotationSpeed = 10;
  };
  struct StepEffects {
    sy::Vec3 chassisForce;        // continuous, world
    bool setSpin = false;         // chassis angular velocity becomes (0, 0, spin)
    float spin = 0;
    float frontTorque = 0;        // impulses about world z
    float rearTorque = 0;         // on each rear wheel
    bool unfreezeRear = false;    // the rear wheel's rotation is let go
    bool releaseWheels = false;   // all wheels' rotation let go, front non-kinematic
  };
  static StepEffects driveStep(const StepInput& in);
  // Whether the run ends this frame.
  static bool runEnds(bool crash, bool crashed, float deadLineY, float chassisY);
  // Layers the wheel probes look through: the vehicle's own and the rider's.
  static int probeMask();

 private:
  // The pad's drive, brake and lean as last seen, so that like keys they act
  // when pressed and let go.
  bool padDrive_ = false, padBrake_ = false, padLeft_ = false, padRight_ = false;
  void touchInput();
  void keyboardInput();
  void padInput();
  void checkRunEnd();
  void endRun();
  void applyEffects(const StepEffects& fx);
  bool frontProbe() const;
  void groundProbe();
  sy::Rigidbody* wheelBody(const sy::Ref<sy::GameObject>& w) const;
  float halfHeight(const sy::Ref<sy::GameObject>& w) const;
  void controlHit(sy::Vec2 p);
  void findPedals();
};
