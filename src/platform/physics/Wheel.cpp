// Wheel colliders: suspension ray, spring-damper and tyre.
//
// The model, per physics step and wheel:
//  - A ray from the wheel centre down the object's -y axis, suspension
//    distance + radius long, finds the ground (triggers and the vehicle's own
//    colliders are not ground).
//  - Suspension: an implicit spring-damper along the wheel's up axis, so any
//    stiffness stays stable at the fixed step; it only pushes. Past its
//    travel a bump stop takes up the rest without bounce. The load it
//    carries is what the tyre may grip with.
//  - Tyre: velocity-level grip. The wheel has its own spin and inertia; motor
//    torque spins it, the brake (plus a little rolling resistance) holds it,
//    and the ground's grip makes wheel surface and ground meet: the impulse
//    that would stop all slip this step is taken as long as the grip allows
//    (extremum value x load), within a friction ellipse of the forward and
//    sideways grip. When the tyre slides, grip falls with the sliding speed
//    along the friction curve. Reactions go to a movable ground.
// Sequential impulses of this kind cannot overshoot, so a heavy truck sits
// still on its springs, climbs under power and lands without bouncing off.

#include <algorithm>
#include <cmath>

#include <LinearMath/btTransformUtil.h>

#include "platform/Log.h"
#include "platform/physics/World.h"

namespace sy {

using phys::bt;
using phys::Holder;
using phys::Kind;
using phys::sv;
using phys::World;

namespace {

constexpr float kMaxSpin = 1000.0f;  // rad/s

float invMassAt(const btRigidBody* rb, const btVector3& rel, const btVector3& n) {
  if (!rb || rb->getInvMass() == 0) return 0;
  btVector3 rn = rel.cross(n);
  return rb->getInvMass() + rn.dot(rb->getInvInertiaTensorWorld() * rn);
}

btRigidBody* movableGround(Holder* h) {
  if (!h) return nullptr;
  btRigidBody* g = btRigidBody::upcast(h->obj);
  return g && g->getInvMass() > 0 ? g : nullptr;
}

btVector3 groundVelocity(Holder* h, const btVector3& p, float dt) {
  btRigidBody* g = h ? btRigidBody::upcast(h->obj) : nullptr;
  if (!g || g->isStaticObject()) return btVector3(0, 0, 0);
  if (g->isKinematicObject()) {
    // Moved by code this step: the velocity of that move (Bullet works it out only during the step).
    btVector3 lin, ang;
    btTransformUtil::calculateVelocity(g->getInterpolationWorldTransform(), g->getWorldTransform(), dt, lin, ang);
    return lin + ang.cross(p - g->getWorldTransform().getOrigin());
  }
  return g->getVelocityInLocalPoint(p - g->getCenterOfMassPosition());
}

bool groundMoves(Holder* h) {
  btRigidBody* g = h ? btRigidBody::upcast(h->obj) : nullptr;
  if (!g || g->isStaticObject()) return false;
  if (g->isKinematicObject()) return !(g->getInterpolationWorldTransform() == g->getWorldTransform());
  return g->isActive();
}

bool finiteF(float v) { return std::isfinite(v); }

std::string checkParams(const WheelCollider& w) {
  if (!(finiteF(w.radius) && w.radius > 0)) return "radius must be positive";
  if (!(finiteF(w.suspensionDistance) && w.suspensionDistance >= 0)) return "suspension distance must be 0 or more";
  if (!(finiteF(w.mass) && w.mass > 0)) return "mass must be positive";
  const JointSpring& s = w.suspensionSpring;
  if (!(finiteF(s.spring) && s.spring >= 0 && finiteF(s.damper) && s.damper >= 0 && finiteF(s.targetPosition)))
    return "suspension spring and damper must be 0 or more";
  if (!finiteF(w.motorTorque) || !(finiteF(w.brakeTorque) && w.brakeTorque >= 0) || !finiteF(w.steerAngle))
    return "motor torque and steer angle must be finite, brake torque 0 or more";
  if (!(finiteF(w.rollingResistance) && w.rollingResistance >= 0)) return "rolling resistance must be 0 or more";
  for (const WheelFrictionCurve* c : {&w.forwardFriction, &w.sidewaysFriction})
    if (!(finiteF(c->extremumSlip) && finiteF(c->extremumValue) && finiteF(c->asymptoteSlip) &&
          finiteF(c->asymptoteValue) && finiteF(c->stiffness) && c->extremumValue >= 0 && c->asymptoteValue >= 0 &&
          c->stiffness >= 0))
      return "friction curves must be finite and not negative";
  return {};
}

// Per-step working values of one wheel.
struct Work {
  bool grounded = false;  // the ray found ground
  bool active = false;    // and the wheel pushes on a dynamic body
  bool springy = false, tyre = false;
  btVector3 rel, relG, ax, f, s, groundVel;
  btRigidBody* ground = nullptr;  // a movable ground takes the reactions
  Holder* holder = nullptr;
  float invM = 0, invF = 0, invS = 0;
  float excess = 0, sag = 0, bias = 0, gamma = 0;
  float inertia = 1, omega0 = 0;
  // Impulses so far this step: spring, bump stop, forward, sideways, brake.
  float spring = 0, stop = 0, J = 0, Js = 0, B = 0;
};

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const {
  slip = std::fabs(slip);
  if (slip <= extremumSlip) return extremumValue;
  if (slip >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
  float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
  return extremumValue + (asymptoteValue - extremumValue) * t;
}

// --------------------------------------------------------------- component

WheelCollider::WheelCollider() : wheel_(new Impl) { wheel_->owner = this; }

WheelCollider::~WheelCollider() {
  if (wheel_->registered) World::get().removeWheel(wheel_);
  delete wheel_;
}

void WheelCollider::onEnable() {
  impl_->shapeKind = phys::ShapeKind::Wheel;
  World::get().addWheel(wheel_);
}

void WheelCollider::onDisable() { World::get().removeWheel(wheel_); }

float WheelCollider::rpm() const { return wheel_->omega * 60.0f / (2.0f * kPi); }

bool WheelCollider::isGrounded() const { return wheel_->registered && wheel_->grounded; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!isGrounded()) return false;
  hit = wheel_->hit;
  hit.collider = wheel_->ground.get();
  return true;
}

float WheelCollider::compression() const {
  if (!isGrounded()) return 0;
  return std::clamp(suspensionDistance + radius - wheel_->hitDistance, 0.0f, suspensionDistance);
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  const Transform& t = transform();
  Quat rot = t.rotation();
  Vec3 up = rot * Vec3::up();
  float d = std::max(0.0f, suspensionDistance);
  float ext = isGrounded() ? std::clamp(wheel_->hitDistance - radius, 0.0f, d) : d;
  position = t.transformPoint(center) - up * ext;
  rotation = rot * Quat::angleAxis(steerAngle, Vec3::up()) * Quat::angleAxis(wheel_->spin * kRad2Deg, Vec3::right());
}

SY_REGISTER_DERIVED(WheelCollider, Collider) {
  t.field("center", &WheelCollider::center)
      .field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("mass", &WheelCollider::mass)
      .field("suspensionSpring", &WheelCollider::suspensionSpring)
      .field("forwardFriction", &WheelCollider::forwardFriction)
      .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .field("rollingResistance", &WheelCollider::rollingResistance)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle);
}

// ------------------------------------------------------------------- world

namespace {

// Bad settings are reported once; such a wheel does nothing.
bool wheelUsable(WheelCollider::Impl* w) {
  WheelCollider& wc = *w->owner;
  std::string bad = checkParams(wc);
  if (!bad.empty()) {
    std::string msg = phys::describe(wc) + ": " + bad + "; the wheel does nothing";
    if (w->reported != msg) {
      log::error(msg);
      w->reported = msg;
    }
    w->valid = false;
    w->grounded = false;
    return false;
  }
  if (!w->valid && w->reported.find("no Rigidbody") == std::string::npos) w->reported.clear();
  w->valid = true;
  if (!w->body || !w->body->inWorld) {
    w->grounded = false;
    return false;
  }
  return true;
}

// The suspension ray and the ground's bookkeeping. False when the wheel has
// nothing more to do this step (asleep and undisturbed, or in the air).
bool findGround(World& world, WheelCollider::Impl* w, float dt, RaycastHit& hit, Holder*& gh) {
  WheelCollider& wc = *w->owner;
  Rigidbody::Impl* b = w->body;
  btRigidBody* rb = b->rb.get();
  const Transform& t = wc.transform();
  Vec3 up = t.rotation() * Vec3::up();
  Vec3 centre = t.transformPoint(wc.center);
  float r = wc.radius, len = wc.suspensionDistance + r;
  World::RayFilter f;
  f.layerMask = kAllLayers;
  f.triggers = false;
  f.skipBody = b;
  f.layerOf = wc.gameObject().layer();
  // From a radius above the centre, so a wheel pushed into the ground still finds it.
  bool onGround = world.raycast(centre + up * r, -up, len + r, f, hit, &gh);
  if (onGround) hit.distance -= r;
  uint32_t groundSerial = onGround && hit.collider ? hit.collider->impl()->serial : 0;

  bool inputChanged = wc.brakeTorque != w->lastBrake || wc.steerAngle != w->lastSteer;
  w->lastBrake = wc.brakeTorque;
  w->lastSteer = wc.steerAngle;
  if (!rb->isActive()) {
    // Asleep: nothing to do unless asked to drive or the ground changed.
    bool wake = wc.motorTorque != 0 || inputChanged || onGround != w->grounded || groundSerial != w->groundSerial ||
                (onGround && std::fabs(hit.distance - w->hitDistance) > 1e-3f) || (onGround && groundMoves(gh));
    if (!wake) return false;
    rb->activate(true);
  }

  // Ground contacts as the wheel's collisions.
  long steps = world.steps();
  if (groundSerial && groundSerial != w->groundSerial && !(groundSerial == w->lostSerial && steps - w->lostAt <= 2)) {
    w->touched = true;
    w->touchPoint = hit.point;
    w->touchNormal = hit.normal;
    Vec3 rel = hit.point - sv(rb->getCenterOfMassPosition());
    w->touchVelocity = b->linearBefore(steps + 1) + cross(b->angularBefore(steps + 1), rel);
    w->touchGroundVelocity = sv(groundVelocity(gh, bt(hit.point), dt));
  }
  if (w->groundSerial && groundSerial != w->groundSerial) {
    w->lostSerial = w->groundSerial;
    w->lostAt = steps;
  }
  w->groundSerial = groundSerial;
  w->ground = onGround ? hit.collider : nullptr;
  w->groundHolder = onGround ? gh : nullptr;
  w->grounded = onGround;
  w->hitDistance = onGround ? hit.distance : len;
  w->hit = WheelHit{};
  if (!onGround) return false;
  w->hit.point = hit.point;
  w->hit.normal = hit.normal;
  return true;
}

// The rows of a grounded wheel: suspension spring, bump stop and tyre directions.
void setUpRows(const World& world, WheelCollider::Impl* w, const RaycastHit& hit, Holder* gh, float dt, Work& k) {
  WheelCollider& wc = *w->owner;
  Rigidbody::Impl* b = w->body;
  btRigidBody* rb = b->rb.get();
  k.grounded = true;
  k.holder = gh;
  k.ground = movableGround(gh);
  btVector3 p = bt(hit.point);
  k.rel = p - rb->getCenterOfMassPosition();
  if (k.ground) k.relG = p - k.ground->getCenterOfMassPosition();
  if (b->kinematic) return;
  k.active = true;
  Quat rot = wc.transform().rotation();
  k.ax = bt(rot * Vec3::up());
  float r = wc.radius, d = wc.suspensionDistance, len = d + r;
  float c = len - hit.distance;
  float travel = std::min(c, d);
  k.excess = std::max(0.0f, c - d);
  k.invM = invMassAt(rb, k.rel, k.ax) + (k.ground ? invMassAt(k.ground, k.relG, k.ax) : 0);
  k.groundVel = (k.ground || !gh) ? btVector3(0, 0, 0) : groundVelocity(gh, p, dt);
  // What the step will add to the compression on its own: the body's
  // gravity and the forces already on it (relative to a movable ground).
  btVector3 acc = rb->getTotalForce() * rb->getInvMass();
  if (b->gravity) acc += bt(world.gravity());
  if (k.ground) acc -= k.ground->getGravity() + k.ground->getTotalForce() * k.ground->getInvMass();
  k.sag = -acc.dot(k.ax) * dt;
  const JointSpring& s = wc.suspensionSpring;
  float soft = s.spring * dt + s.damper;
  k.springy = soft > 0;
  if (k.springy) {
    k.bias = -s.spring * (travel - s.targetPosition * d) / soft;
    k.gamma = 1.0f / (dt * soft);
  }
  // Tyre directions.
  Vec3 n = hit.normal;
  Vec3 fwd = rot * (Quat::angleAxis(wc.steerAngle, Vec3::up()) * Vec3::forward());
  Vec3 fd = (fwd - n * dot(n, fwd)).normalized();
  Vec3 sd = cross(n, fd).normalized();
  k.tyre = fd.sqrMagnitude() > 0 && sd.sqrMagnitude() > 0;
  k.f = bt(fd);
  k.s = bt(sd);
  w->hit.forwardDir = fd;
  w->hit.sidewaysDir = sd;
  k.invF = invMassAt(rb, k.rel, k.f) + (k.ground ? invMassAt(k.ground, k.relG, k.f) : 0);
  k.invS = invMassAt(rb, k.rel, k.s) + (k.ground ? invMassAt(k.ground, k.relG, k.s) : 0);
  k.tyre = k.tyre && k.invF > 0 && k.invS > 0;
  float inertia = 0.5f * wc.mass * r * r;
  k.inertia = inertia;
  k.omega0 = w->omega + wc.motorTorque / inertia * dt;
}

btVector3 pointVelocity(btRigidBody* rb, const Work& k) {
  btVector3 v = rb->getVelocityInLocalPoint(k.rel);
  if (k.ground) v -= k.ground->getVelocityInLocalPoint(k.relG);
  return v - k.groundVel;
}

void push(btRigidBody* rb, const Work& k, const btVector3& impulse) {
  rb->applyImpulse(impulse, k.rel);
  if (k.ground) k.ground->applyImpulse(-impulse, k.relG);
}

void solveSuspension(btRigidBody* rb, Work& k, float dt) {
  // Spring-damper as a soft constraint on the extension speed after the step.
  if (k.springy) {
    float vn = pointVelocity(rb, k).dot(k.ax) - k.sag;
    float next = std::max(0.0f, k.spring - (vn + k.bias + k.gamma * k.spring) / (k.invM + k.gamma));
    if (std::isfinite(next) && next != k.spring) {
      push(rb, k, k.ax * (next - k.spring));
      k.spring = next;
    }
  }
  // Past the travel: a bump stop pushes the excess out without bounce.
  if (k.excess > 0) {
    float vn = pointVelocity(rb, k).dot(k.ax) - k.sag;
    float want = 0.2f * k.excess / dt;
    float next = std::max(0.0f, k.stop + (want - vn) / k.invM);
    if (std::isfinite(next) && next != k.stop) {
      push(rb, k, k.ax * (next - k.stop));
      k.stop = next;
    }
  }
}

// Forward grip and brake solved together for this wheel, then sideways grip.
void solveTyre(const WheelCollider& wc, btRigidBody* rb, Work& k, float dt) {
  float N = (k.spring + k.stop) / dt;
  float r = wc.radius, I = k.inertia, omega = k.omega0;
  const WheelFrictionCurve& ff = wc.forwardFriction;
  const WheelFrictionCurve& sf = wc.sidewaysFriction;
  float capF = N * dt * ff.extremumValue * ff.stiffness;
  float capS = N * dt * sf.extremumValue * sf.stiffness;
  float capB = (wc.brakeTorque + wc.rollingResistance * N * r) * dt;
  btVector3 v = pointVelocity(rb, k);
  float vf = v.dot(k.f) - k.J * k.invF;  // as if this wheel had not pushed yet
  float vs = v.dot(k.s) - k.Js * k.invS;
  auto brakeFor = [&](float J) { return std::clamp(J * r - omega * I, -capB, capB); };
  float J = -vf / k.invF;
  float B = J * r - omega * I;
  if (std::fabs(B) > capB) {
    B = std::copysign(capB, B);
    J = ((omega + B / I) * r - vf) / (r * r / I + k.invF);
  }
  if (std::fabs(J) > capF) {
    J = std::copysign(capF, J);
    B = brakeFor(J);
  }
  float Js = std::clamp(-vs / k.invS, -capS, capS);
  if (capF > 0 && capS > 0) {
    float e = (J / capF) * (J / capF) + (Js / capS) * (Js / capS);
    if (e > 1) {
      float q = 1.0f / std::sqrt(e);
      J *= q;
      Js *= q;
      B = brakeFor(J);
    }
  } else {
    if (!(capF > 0)) {
      J = 0;
      B = brakeFor(0);
    }
    if (!(capS > 0)) Js = 0;
  }
  // A sliding tyre grips less the faster it slides.
  float slipF = (omega + (B - J * r) / I) * r - (vf + J * k.invF);
  if (std::fabs(slipF) > 1e-3f) {
    float cap = N * dt * ff.evaluate(slipF) * ff.stiffness;
    if (std::fabs(J) > cap) {
      J = std::copysign(cap, J);
      B = brakeFor(J);
    }
  }
  float slipS = vs + Js * k.invS;
  if (std::fabs(slipS) > 1e-3f) {
    float cap = N * dt * sf.evaluate(slipS) * sf.stiffness;
    if (std::fabs(Js) > cap) Js = std::copysign(cap, Js);
  }
  btVector3 delta = k.f * (J - k.J) + k.s * (Js - k.Js);
  if (phys::finite(delta) && std::isfinite(B)) {
    push(rb, k, delta);
    k.J = J;
    k.Js = Js;
    k.B = B;
  }
}

// Spin of the wheel, and what its ground hit reports.
void updateSpin(WheelCollider::Impl* w, const Work& k, float dt) {
  WheelCollider& wc = *w->owner;
  Rigidbody::Impl* b = w->body;
  if (!w->valid || !b || !b->inWorld) return;
  btRigidBody* rb = b->rb.get();
  if (!rb->isActive()) return;
  float r = wc.radius;
  float I = 0.5f * wc.mass * r * r;
  float omega = w->omega + wc.motorTorque / I * dt;
  if (k.active && k.tyre) {
    omega = k.omega0 + (k.B - k.J * r) / I;
    btVector3 v = pointVelocity(rb, k);
    w->hit.forwardSlip = omega * r - v.dot(k.f);
    w->hit.sidewaysSlip = v.dot(k.s);
  } else if (k.grounded && b->kinematic) {
    omega = sv(rb->getVelocityInLocalPoint(k.rel)).magnitude() > 0
                ? dot(sv(rb->getVelocityInLocalPoint(k.rel)), wc.transform().forward()) / r
                : 0;
  } else {
    // In the air (or without grip) the brake alone acts on the spin.
    float hold = wc.brakeTorque * dt;
    if (std::fabs(omega) * I <= hold)
      omega = 0;
    else
      omega -= std::copysign(hold / I, omega);
  }
  if (k.grounded) w->hit.force = (k.spring + k.stop) / dt;
  if (std::isfinite(omega)) w->omega = std::clamp(omega, -kMaxSpin, kMaxSpin);
  w->spin = std::fmod(w->spin + w->omega * dt, 2.0f * kPi);
}

}  // namespace

namespace phys {

void World::stepWheels(float dt) {
  if (wheels_.empty()) return;
  // One buffer for every step: the engine steps on one thread, never re-entrantly.
  static std::vector<Work> work;
  work.assign(wheels_.size(), Work{});
  constexpr int kIterations = 8;
  for (size_t i = 0; i < wheels_.size(); ++i) {
    WheelCollider::Impl* w = wheels_[i];
    w->touched = false;
    if (!wheelUsable(w)) continue;
    RaycastHit hit;
    Holder* gh = nullptr;
    if (findGround(*this, w, dt, hit, gh)) setUpRows(*this, w, hit, gh, dt, work[i]);
  }
  // Suspension and tyres of all wheels together, a few passes so that
  // wheels on one body share the load evenly.
  for (int it = 0; it < kIterations; ++it) {
    for (size_t i = 0; i < wheels_.size(); ++i) {
      Work& k = work[i];
      if (!k.active || !(k.invM > 0)) continue;
      btRigidBody* rb = wheels_[i]->body->rb.get();
      solveSuspension(rb, k, dt);
      if (k.tyre) solveTyre(*wheels_[i]->owner, rb, k, dt);
    }
  }
  for (size_t i = 0; i < wheels_.size(); ++i) updateSpin(wheels_[i], work[i], dt);
}

void World::wheelEvents(std::vector<ContactEvent>& out) {
  for (WheelCollider::Impl* w : wheels_) {
    if (!w->touched || !w->body || w->body->kinematic) continue;
    Collider* ground = w->ground.get();
    if (!ground) continue;
    Collider::Impl* wi = w->owner->impl();
    Collider::Impl* gi = ground->impl();
    ContactEvent e;
    bool wheelFirst = wi->serial < gi->serial;
    e.key = (static_cast<uint64_t>(std::min(wi->serial, gi->serial)) << 32) | std::max(wi->serial, gi->serial);
    e.trigger = false;
    e.a = wheelFirst ? static_cast<Collider*>(w->owner) : ground;
    e.b = wheelFirst ? ground : static_cast<Collider*>(w->owner);
    e.point = w->touchPoint;
    e.normalOnA = wheelFirst ? w->touchNormal : -w->touchNormal;
    e.velocityA = wheelFirst ? w->touchVelocity : w->touchGroundVelocity;
    e.velocityB = wheelFirst ? w->touchGroundVelocity : w->touchVelocity;
    out.push_back(e);
    w->touched = false;
  }
}

void World::placeProbes() {
  // Probes only look for triggers: none while the world has no trigger.
  bool triggers = anyTrigger();
  for (WheelCollider::Impl* w : wheels_) {
    WheelCollider& wc = *w->owner;
    bool want = triggers && w->valid && w->body && w->body->inWorld;
    if (!want) {
      if (w->probe && w->probeInWorld) {
        removeObject(w->probe.get(), false);
        w->probeInWorld = false;
      }
      continue;
    }
    if (!w->probeShape || w->probeRadius != wc.radius) {
      if (w->probe && w->probeInWorld) {
        removeObject(w->probe.get(), false);
        w->probeInWorld = false;
      }
      w->probeShape = std::make_unique<btSphereShape>(wc.radius);
      w->probeRadius = wc.radius;
      w->probeShape->setUserPointer(wc.impl());
      w->probe = std::make_unique<btCollisionObject>();
      w->probe->setCollisionShape(w->probeShape.get());
      w->probe->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      w->probe->setUserPointer(&w->probeHolder);
    }
    w->probeHolder.kind = Kind::Probe;
    w->probeHolder.obj = w->probe.get();
    w->probeHolder.body = w->body;
    w->probeHolder.collider = wc.impl();
    w->probeHolder.layers = 1u << wc.gameObject().layer();
    wc.impl()->layer = wc.gameObject().layer();
    Vec3 pos;
    Quat rot;
    wc.getWorldPose(pos, rot);
    btTransform xf(btQuaternion::getIdentity(), bt(pos));
    w->probe->setWorldTransform(xf);
    w->probe->setInterpolationWorldTransform(xf);
    if (!w->probeInWorld) {
      addObject(w->probe.get(), false);
      w->probe->forceActivationState(DISABLE_DEACTIVATION);
      w->probeInWorld = true;
    }
  }
}

}  // namespace phys
}  // namespace sy
