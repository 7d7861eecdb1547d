#pragma once
// A side-view vehicle moving in the X-Y plane: the body rigid body with any
// number of suspended wheels (Wheel2D under Suspension2D). Throttle turns the
// engine wheels and, on the ground, nudges every part's X velocity so the
// vehicle starts and turns round briskly; every part's speed is clamped; the
// ground probe below the body switches the global gravity (light near the
// ground, five times heavier in the air, for short snappy jumps). The drive
// inputs come from outside (a control component, a touch layer).

#include <memory>
#include <string>
#include <vector>

#include "platform/Physics.h"
#include "platform/TypeInfo.h"

class Vehicle2DParts;
class Vehicle2DModelStats;

class Vehicle2D : public sy::Component {
  SY_COMPONENT(Vehicle2D)
 public:
  Vehicle2D();
  ~Vehicle2D() override;

  sy::Ref<sy::GameObject> COM;
  sy::Ref<sy::Rigidbody> _physics;
  float tiltPower = 0;
  float torque = 0;
  float maxSpeed = 13;
  float maxWheelsRotationSpeed = 40;
  float maxAngularVelocity = 2;
  float initialVelo = 1;
  bool isTouchingGround = true;
  float _currentTorgue = 0;
  float _speed = 0;
  sy::Ref<Vehicle2DParts> _parts;
  std::vector<sy::Ref<sy::Rigidbody>> rigidbodys;
  sy::Ref<sy::GameObject> _serviceTransfrom;
  float time = 1;
  bool prevInput = false;  // true: the last throttle was reverse
  sy::Ref<sy::GameObject> checkpoint;

  // A request to put the vehicle back at "StartingPos".
  static inline bool reset = false;

  static constexpr float kGroundProbe = 5.0f;
  static inline const sy::Vec3 kGroundGravity{0, -10, 0};
  static inline const sy::Vec3 kAirGravity{0, -50, 0};

  void awake() override {}
  void start() override;
  void fixedUpdate() override;
  void update() override;
  virtual void ApplayLimitations();
  virtual void checkGroundCollision();

  void SetTorque(float power);
  void SetTilt(float power);
  void StepOnBrake();
  void ReleaseWheels();
  void CalmSpeed();

  sy::Rigidbody* physics();
  Vehicle2DParts* parts();
  sy::GameObject* serviceTransfrom();
  Vehicle2DModelStats& modelStats();

  float mass();
  void setMass(float m);
  float drag();
  void setDrag(float d);
  float angularDrag();
  void setAngularDrag(float d);
  sy::Vec2 centerOfMass() const;
  void setCenterOfMass(const sy::Vec2& c);
  bool serviceOjectRenderer() const;
  void setServiceOjectRenderer(bool on);
  float currentTorgue() const { return _currentTorgue; }
  float speed() const { return _speed; }

 private:
  std::unique_ptr<Vehicle2DModelStats> _modelStats;
};
