/*
 * Turns throttle, tilt and brake calls from outside into motion. SetTorque() nudges the collected
 * bodies at once and stores the wheel torque, which fixedUpdate() hands to the listed wheels
 * before it clamps speeds and samples the body's X velocity into _speed. That sample and the
 * ground flag from update() shape the next SetTorque() call, so the throttle works on the last
 * known state. start() must run first, since it fills the body list that both the nudges and the
 * clamp walk.
 */
#include "vehicles/Vehicle2D.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "vehicles/Vehicle2DModelStats.h"
#include "vehicles/Vehicle2DParts.h"
#include "vehicles/Wheel2D.h"

SY_REGISTER(Vehicle2D) {
  t.field("COM", &Vehicle2D::COM)
      .field("tiltPower", &Vehicle2D::tiltPower)
      .field("torque", &Vehicle2D::torque)
      .field("maxSpeed", &Vehicle2D::maxSpeed)
      .field("maxWheelsRotationSpeed", &Vehicle2D::maxWheelsRotationSpeed)
      .field("maxAngularVelocity", &Vehicle2D::maxAngularVelocity)
      .field("initialVelo", &Vehicle2D::initialVelo)
      .field("isTouchingGround", &Vehicle2D::isTouchingGround)
      .field("time", &Vehicle2D::time)
      .field("prevInput", &Vehicle2D::prevInput)
      .field("checkpoint", &Vehicle2D::checkpoint)
      .op("SetTorque", &Vehicle2D::SetTorque)
      .op("SetTilt", &Vehicle2D::SetTilt)
      .op("StepOnBrake", &Vehicle2D::StepOnBrake)
      .op("ReleaseWheels", &Vehicle2D::ReleaseWheels)
      .op("CalmSpeed", &Vehicle2D::CalmSpeed);
}
SY_CLASS_FIELD(Vehicle2D, reset);

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// Vehicle2DModelStats type to destroy it.
Vehicle2D::Vehicle2D() = default;
Vehicle2D::~Vehicle2D() = default;

sy::Rigidbody* Vehicle2D::physics() {
  if (!_physics) _physics = gameObject().getComponent<sy::Rigidbody>();
  return _physics.get();
}

Vehicle2DParts* Vehicle2D::parts() {
  if (!_parts) _parts = gameObject().getComponent<Vehicle2DParts>();
  return _parts.get();
}

sy::GameObject* Vehicle2D::serviceTransfrom() {
  if (_serviceTransfrom) return _serviceTransfrom.get();
  // A child already waiting for destruction is skipped, or the cache would hold an object about to
  // vanish.
  for (const auto& ch : gameObject().children())
    if (ch->name() == "Service" && !ch->isDestroyPending()) {
      _serviceTransfrom = ch.get();
      return ch.get();
    }
  sy::GameObject* s = sy::Engine::get().createObject("Service", &gameObject());
  // Unit scale at the body's origin lets a marker's local position serve as a point in the body's
  // frame, as ApplayLimitations() assumes for COM.
  s->transform().setLocalScale(sy::Vec3::one());
  s->transform().setLocalPosition({});
  _serviceTransfrom = s;
  return s;
}

Vehicle2DModelStats& Vehicle2D::modelStats() {
  if (!_modelStats) _modelStats = std::make_unique<Vehicle2DModelStats>(this);
  return *_modelStats;
}

// The body list is built once, so a body added later is neither nudged nor clamped until this runs
// again. Clearing reset drops a request left over in the class-wide flag.
void Vehicle2D::start() {
  checkpoint = sy::Engine::get().find("StartingPos");
  reset = false;
  rigidbodys.clear();
  for (sy::Rigidbody* rb : gameObject().getComponentsInChildren<sy::Rigidbody>())
    if (!rb->isKinematic()) rigidbodys.emplace_back(rb);
  ApplayLimitations();
}

// Values are copied into the physics bodies, so a later change to COM or to the limit fields needs
// another call. Without a body the wheel limits are not applied either.
void Vehicle2D::ApplayLimitations() {
  sy::Rigidbody* body = physics();
  if (!body) return;
  if (COM) body->setCenterOfMass(COM->transform().localPosition());
  body->setMaxAngularVelocity(maxAngularVelocity);
  if (Vehicle2DParts* p = parts())
    for (const auto& w : p->wheels)
      if (w && w->physics()) w->physics()->setMaxAngularVelocity(maxWheelsRotationSpeed);
}

void Vehicle2D::fixedUpdate() {
  if (Vehicle2DParts* p = parts())
    for (const auto& w : p->wheels)
      if (w) w->SetTorgue(_currentTorgue);
  CalmSpeed();
  if (sy::Rigidbody* body = physics()) _speed = body->velocity().x;
}

void Vehicle2D::update() {
  checkGroundCollision();
  // The flag is shared by the class, so the first vehicle to update consumes the request. Without
  // a checkpoint the body is stopped where it is.
  if (reset) {
    if (checkpoint) transform().setPosition(checkpoint->transform().position());
    if (sy::Rigidbody* body = physics()) body->setVelocity({});
    reset = false;
  }
}

// Gravity is one global setting, so with several vehicles the last to update decides it for all.
void Vehicle2D::checkGroundCollision() {
  isTouchingGround = sy::Physics::raycast(transform().position(), {0, -1, 0}, kGroundProbe);
  sy::Physics::setGravity(isTouchingGround ? kGroundGravity : kAirGravity);
}

// Scales the whole vector, which keeps its direction: (12, 16, 0) has length 20, and with maxSpeed
// 13 it becomes (7.8, 10.4, 0).
void Vehicle2D::CalmSpeed() {
  for (const auto& ref : rigidbodys) {
    sy::Rigidbody* rb = ref.get();
    if (!rb) continue;
    sy::Vec3 v = rb->velocity();
    float m = v.magnitude();
    if (m > maxSpeed && m > 0) rb->setVelocity(v * (maxSpeed / m));
  }
}

// A change of throttle direction sets time back to 1, opening a short window of stronger nudges.
// With maxSpeed 13 the low-speed threshold is about 2.17: at _speed 1 forward throttle adds
// initialVelo, at 5 it adds 5 while the window is open and nothing afterwards. In the air the
// nudges are skipped, but the wheel torque is still stored.
void Vehicle2D::SetTorque(float power) {
  if (isTouchingGround) {
    if (power > 0 && prevInput) {
      prevInput = false;
      time = 1;
    } else if (power < 0 && !prevInput) {
      prevInput = true;
      time = 1;
    }
    for (const auto& ref : rigidbodys) {
      sy::Rigidbody* rb = ref.get();
      if (!rb) continue;
      // The window shrinks per live body, not per call: with three bodies one call takes 0.3 from
      // it.
      if (time > 0) time -= 0.1f;
      if (power > 0) {
        float add = _speed < maxSpeed / 6 ? initialVelo : (time > 0 ? _speed : 0.0f);
        if (add != 0) {
          rb->setVelocity(rb->velocity() + sy::Vec3(add, 0, 0));
          sy::log::debug("Increasing velocity");
        }
      } else if (power < 0) {
        float add = std::fabs(_speed) < maxSpeed / 6 ? -initialVelo : (time > 0 ? -_speed : 0.0f);
        if (add != 0) {
          rb->setVelocity(rb->velocity() + sy::Vec3(add, 0, 0));
          sy::log::debug("Decreasing velocity");
        }
      } else if (!(rb->velocity() == sy::Vec3())) {
        // Coasting takes a fifteenth of the sampled speed from each moving body per call: at
        // _speed 6 that is 0.4.
        rb->setVelocity(rb->velocity() + sy::Vec3(_speed / -15, 0, 0));
      }
    }
  }
  _currentTorgue = torque * power;
}

void Vehicle2D::SetTilt(float power) {
  if (sy::Rigidbody* body = physics()) body->addTorque(sy::Vec3(0, 0, -1) * (tiltPower * power), sy::ForceMode::Force);
}

void Vehicle2D::StepOnBrake() {
  if (Vehicle2DParts* p = parts())
    for (const auto& w : p->wheels)
      if (w) w->Lock();
}

void Vehicle2D::ReleaseWheels() {
  if (Vehicle2DParts* p = parts())
    for (const auto& w : p->wheels)
      if (w) w->Release();
}

float Vehicle2D::mass() {
  sy::Rigidbody* b = physics();
  return b ? b->mass() : 0;
}
void Vehicle2D::setMass(float m) {
  if (sy::Rigidbody* b = physics()) b->setMass(m);
}
float Vehicle2D::drag() {
  sy::Rigidbody* b = physics();
  return b ? b->drag() : 0;
}
void Vehicle2D::setDrag(float d) {
  if (sy::Rigidbody* b = physics()) b->setDrag(d);
}
float Vehicle2D::angularDrag() {
  sy::Rigidbody* b = physics();
  return b ? b->angularDrag() : 0;
}
void Vehicle2D::setAngularDrag(float d) {
  if (sy::Rigidbody* b = physics()) b->setAngularDrag(d);
}

sy::Vec2 Vehicle2D::centerOfMass() const {
  if (!COM) return {};
  sy::Vec3 p = COM->transform().localPosition();
  return {p.x, p.y};
}

// Moves only the marker and keeps its Z; the rigid body takes the new centre when
// ApplayLimitations() runs.
void Vehicle2D::setCenterOfMass(const sy::Vec2& c) {
  if (!COM) return;
  sy::Vec3 p = COM->transform().localPosition();
  COM->transform().setLocalPosition({c.x, c.y, p.z});
}

bool Vehicle2D::serviceOjectRenderer() const {
  if (!COM) return false;
  auto* r = COM->getComponent<sy::MeshRenderer>();
  return r && r->enabled();
}

void Vehicle2D::setServiceOjectRenderer(bool on) {
  for (sy::MeshRenderer* r : serviceTransfrom()->getComponentsInChildren<sy::MeshRenderer>(true)) r->setEnabled(on);
}
