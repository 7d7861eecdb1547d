// The Rigidbody component: its settings, forces in the four modes, and its
// scene table (properties that go through the setters, so bad values are
// refused the same way from files and from code).

#include <cmath>

#include "platform/Log.h"
#include "platform/physics/World.h"

namespace sy {

using phys::bt;
using phys::sv;
using phys::World;

namespace {

// The way to the Bullet body for most methods here. ensureBody runs before inWorld and rb are
// read, so both are seen as it leaves them. Null means unregistered or not in the world, and
// callers then use stored values or do nothing.
btRigidBody* live(Rigidbody::Impl* b) {
  if (!b->registered) return nullptr;
  World::get().ensureBody(b);
  return b->inWorld ? b->rb.get() : nullptr;
}

// A dynamic body that forces may act on.
btRigidBody* pushable(Rigidbody::Impl* b) {
  btRigidBody* rb = live(b);
  return rb && !b->kinematic ? rb : nullptr;
}

bool checkFinite(const Rigidbody& r, const Vec3& v, const char* what) {
  if (isFinite(v)) return true;
  log::error(phys::describe(r) + ": " + what + " is not finite; ignored");
  return false;
}

bool checkFinite(const Rigidbody& r, float v, const char* what) {
  if (std::isfinite(v)) return true;
  log::error(phys::describe(r) + ": " + what + " is not finite; ignored");
  return false;
}

// I * v with I the world inertia of the body (diagonal in its own axes).
btVector3 worldInertiaTimes(const Rigidbody::Impl* b, const btRigidBody* rb, const btVector3& v) {
  // Turns v into the body's axes, scales each axis by its inertia and turns it back. With inertia
  // (1, 2, 3) and a quarter turn about z, a world x vector lies along the body's y axis, so (1, 0,
  // 0) becomes (2, 0, 0).
  const btMatrix3x3& r = rb->getWorldTransform().getBasis();
  btVector3 local = r.transpose() * v;
  local = local * bt(b->inertia);
  return r * local;
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

Rigidbody::Rigidbody() : impl_(new Impl) { impl_->owner = this; }

// The world must let go of the Impl before it is deleted, or it would keep a dangling pointer.
Rigidbody::~Rigidbody() {
  if (impl_->registered) World::get().removeBody(impl_);
  delete impl_;
}

void Rigidbody::onEnable() { World::get().addBody(impl_); }
void Rigidbody::onDisable() { World::get().removeBody(impl_); }
// Disabling and destroying both end in removeBody, so it has to accept a body that is already out.
void Rigidbody::onDestroy() { World::get().removeBody(impl_); }

float Rigidbody::mass() const { return impl_->mass; }

void Rigidbody::setMass(float m) {
  // The negated test also refuses NaN, which would pass a plain m <= 0 check.
  if (!(std::isfinite(m) && m > 0)) {
    log::error(phys::describe(*this) + ": mass must be positive (got " + number(m) + "); it stays " +
               number(impl_->mass));
    return;
  }
  float old = impl_->mass;
  impl_->mass = m;
  if (impl_->rb) {
    // For a fixed shape inertia grows in step with mass, so it is scaled rather than worked out
    // again: going from 2 to 6 triples it. This needs a nonzero old mass, which the check above
    // upholds for values set here.
    impl_->inertia = impl_->inertia * (m / old);
    World::get().applyFlags(impl_);
  }
}

float Rigidbody::drag() const { return impl_->drag; }
void Rigidbody::setDrag(float d) {
  if (!(std::isfinite(d) && d >= 0)) {
    log::error(phys::describe(*this) + ": drag must be 0 or more (got " + number(d) + ")");
    return;
  }
  impl_->drag = d;
  World::get().applyDamping(impl_);
}

float Rigidbody::angularDrag() const { return impl_->angularDrag; }
void Rigidbody::setAngularDrag(float d) {
  if (!(std::isfinite(d) && d >= 0)) {
    log::error(phys::describe(*this) + ": angular drag must be 0 or more (got " + number(d) + ")");
    return;
  }
  impl_->angularDrag = d;
  World::get().applyDamping(impl_);
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* rb = live(impl_)) return sv(rb->getLinearVelocity());
  return impl_->velocity;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (!checkFinite(*this, v, "velocity")) return;
  if (btRigidBody* rb = pushable(impl_)) {
    // The linear factor is 0 on a locked axis, so a speed asked for there is dropped.
    rb->setLinearVelocity(bt(v) * rb->getLinearFactor());
    rb->activate(true);
  } else if (!impl_->rb) {
    impl_->velocity = v;
    impl_->velocitySet = true;
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* rb = live(impl_)) return sv(rb->getAngularVelocity());
  return impl_->angularVelocity;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (!checkFinite(*this, w, "angular velocity")) return;
  if (btRigidBody* rb = pushable(impl_)) {
    rb->setAngularVelocity(bt(w) * rb->getAngularFactor());
    rb->activate(true);
  } else if (!impl_->rb) {
    impl_->angularVelocity = w;
    // One flag serves both velocities, so setting either marks the pair.
    impl_->velocitySet = true;
  }
}

Vec3 Rigidbody::centerOfMass() const {
  if (impl_->comExplicit) return impl_->comLocal;
  // Called for its effect alone: comOffset is read only after ensureBody has had its turn.
  live(impl_);
  Vec3 s = transform().lossyScale();
  Vec3 d = impl_->comOffset;
  // The stored offset includes the object's scale, so it is divided out: an offset of 3 at scale 2
  // gives 1.5. An axis with scale 0 gives 0 instead of a division by zero.
  return {s.x != 0 ? d.x / std::fabs(s.x) : 0, s.y != 0 ? d.y / std::fabs(s.y) : 0, s.z != 0 ? d.z / std::fabs(s.z) : 0};
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
  if (!checkFinite(*this, local, "centre of mass")) return;
  impl_->comExplicit = true;
  impl_->comLocal = local;
  World::get().markDirty(impl_);
}

void Rigidbody::resetCenterOfMass() {
  // comLocal keeps its old value, but it is not read while comExplicit is false.
  impl_->comExplicit = false;
  World::get().markDirty(impl_);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  if (btRigidBody* rb = live(impl_)) return sv(rb->getCenterOfMassPosition());
  // Without a live body the local centre goes through the transform, which puts back the scale
  // that centerOfMass divided out.
  return transform().transformPoint(centerOfMass());
}

float Rigidbody::maxAngularVelocity() const { return impl_->maxAngularVelocity; }
void Rigidbody::setMaxAngularVelocity(float w) {
  if (!(std::isfinite(w) && w >= 0)) {
    log::error(phys::describe(*this) + ": maximum angular velocity must be 0 or more (got " + number(w) + ")");
    return;
  }
  impl_->maxAngularVelocity = w;
}

bool Rigidbody::isKinematic() const { return impl_->kinematic; }

void Rigidbody::setKinematic(bool k) {
  if (k == impl_->kinematic) return;
  impl_->kinematic = k;
  impl_->holder.moves = !k && impl_->holder.kind == phys::Kind::Body;
  btRigidBody* rb = impl_->rb.get();
  // With no Bullet body yet, the stored flag is all there is to change.
  if (!rb) return;
  if (k) {
    // From here on it follows its transform; no jump of speed at the switch.
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    // Bullet derives a kinematic body's speed from the gap between its interpolation and world
    // transforms. The line above closes that gap, and these clear the speed left from its dynamic
    // life.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  }
  World::get().applyFlags(impl_);
  if (!k) {
    // While kinematic, the body may have been given a speed from its moves. Cleared here, it does
    // not fly off with that speed when forces take over.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->activate(true);
    World::get().captureFreeze(impl_);
  }
  // Mesh colliders are allowed on kinematic bodies only.
  for (Collider::Impl* c : impl_->solids)
    if (c->shapeKind == phys::ShapeKind::Mesh) World::get().markDirty(impl_);
}

bool Rigidbody::useGravity() const { return impl_->gravity; }
void Rigidbody::setUseGravity(bool g) {
  impl_->gravity = g;
  if (impl_->rb) {
    World::get().applyFlags(impl_);
    // A sleeping body is not integrated, so without this a change of gravity would not show until
    // something else woke it.
    impl_->rb->activate(true);
  }
}

int Rigidbody::constraints() const { return impl_->constraints; }
void Rigidbody::setConstraints(int flags) {
  // Bits outside FreezeAll are dropped without an error.
  impl_->constraints = flags & FreezeAll;
  World::get().noteConstraints(impl_->constraints);
  if (btRigidBody* rb = impl_->rb.get()) {
    World::get().applyFlags(impl_);
    World::get().captureFreeze(impl_);
    // Runs after applyFlags. A factor of 0 removes speed the body already has on that axis, so a
    // newly frozen axis stops at once instead of keeping its old motion.
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
  }
}

Vec3 Rigidbody::inertiaTensor() const {
  // Gives ensureBody the chance to act before inertia is read. The result is in the body's own
  // axes.
  live(impl_);
  return impl_->inertia;
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  if (!checkFinite(*this, f, "force")) return;
  btRigidBody* rb = pushable(impl_);
  if (!rb) return;
  // Bullet's apply calls do not wake a sleeping body, so it has to be woken first.
  rb->activate(true);
  // The two force modes add to a sum that acts over the coming step; the two impulse modes change
  // the velocity at once.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(bt(f)); break;
    // Bullet divides by mass, so multiplying first makes the result independent of it: at mass 4,
    // an acceleration of 2 is applied as a force of 8. VelocityChange does the same with an
    // impulse.
    case ForceMode::Acceleration: rb->applyCentralForce(bt(f * impl_->mass)); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(bt(f)); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(bt(f * impl_->mass)); break;
  }
}

// Only the rotation is applied, so the object's scale does not change the strength.
void Rigidbody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(transform().rotation() * f, mode); }

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  if (!checkFinite(*this, t, "torque")) return;
  btRigidBody* rb = pushable(impl_);
  if (!rb) return;
  rb->activate(true);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(bt(t)); break;
    // The counterpart of multiplying by mass: Bullet applies the inverse inertia, which cancels
    // this product and leaves the angular acceleration asked for.
    case ForceMode::Acceleration: rb->applyTorque(worldInertiaTimes(impl_, rb, bt(t))); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(bt(t)); break;
    case ForceMode::VelocityChange:
      // Added straight to the spin, so inertia plays no part; the angular factor still holds back
      // locked axes.
      rb->setAngularVelocity(rb->getAngularVelocity() + bt(t) * rb->getAngularFactor());
      break;
  }
}

void Rigidbody::addRelativeTorque(const Vec3& t, ForceMode mode) { addTorque(transform().rotation() * t, mode); }

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& p, ForceMode mode) {
  if (!checkFinite(*this, f, "force") || !checkFinite(*this, p, "force position")) return;
  btRigidBody* rb = pushable(impl_);
  if (!rb) return;
  rb->activate(true);
  // Bullet takes the point relative to the centre of mass. A force whose line passes through that
  // centre causes no spin.
  btVector3 rel = bt(p) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(bt(f), rel); break;
    // Scaling by mass cancels it for the linear part only; the spin still depends on the body's
    // inertia.
    case ForceMode::Acceleration: rb->applyForce(bt(f * impl_->mass), rel); break;
    case ForceMode::Impulse: rb->applyImpulse(bt(f), rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(bt(f * impl_->mass), rel); break;
  }
}

void Rigidbody::addExplosionForce(float strength, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!checkFinite(*this, strength, "explosion strength") || !checkFinite(*this, centre, "explosion centre") ||
      !checkFinite(*this, radius, "explosion radius") || !checkFinite(*this, upwardsModifier, "upwards modifier"))
    return;
  btRigidBody* rb = pushable(impl_);
  if (!rb) return;
  Vec3 com = sv(rb->getCenterOfMassPosition());
  // With no solid collider in the world, the centre of mass stands in for the nearest surface
  // point.
  Vec3 nearest = com;
  float best = INFINITY;
  for (Collider::Impl* c : impl_->solids) {
    if (!c->inWorld) continue;
    Vec3 q = c->owner->closestPoint(centre);
    float d = distance(q, centre);
    if (d < best) {
      best = d;
      nearest = q;
    }
  }
  float d = distance(nearest, centre);
  float r = std::fabs(radius);
  // A radius of 0 means no limit and no falloff. A negative radius counts by its size.
  if (r > 0 && d > r) return;
  // Falls off linearly from the centre to the edge: strength 100, radius 10 and distance 4 give
  // 60, and distance 10 gives 0.
  float magnitude = r > 0 ? strength * (1.0f - d / r) : strength;
  // Lowering the source tilts the push upwards without changing the falloff, which was measured
  // from the real centre. For a body 3 away at the same height, a modifier of 3 gives a push at 45
  // degrees.
  Vec3 from = centre - Vec3(0, upwardsModifier, 0);
  Vec3 dir = (com - from).normalized();
  // When the centre of mass lies on the lowered source there is no direction to take, so the push
  // goes straight up.
  if (dir.sqrMagnitude() == 0) dir = Vec3::up();
  // Applied at the nearest surface point but aimed through the centre of mass direction, so an
  // off-centre blast can also spin the body.
  addForceAtPosition(dir * magnitude, nearest, mode);
}

Vec3 Rigidbody::getPointVelocity(const Vec3& p) const {
  if (btRigidBody* rb = live(impl_)) return sv(rb->getVelocityInLocalPoint(bt(p) - rb->getCenterOfMassPosition()));
  // The same sum as Bullet's, linear velocity plus spin cross offset, made from the stored values.
  return impl_->velocity + cross(impl_->angularVelocity, p - worldCenterOfMass());
}

void Rigidbody::movePosition(const Vec3& p) {
  if (checkFinite(*this, p, "position")) transform().setPosition(p);
}

void Rigidbody::moveRotation(const Quat& q) {
  if (isFinite(q)) transform().setRotation(q);
}

void Rigidbody::wakeUp() {
  if (btRigidBody* rb = pushable(impl_)) rb->activate(true);
}

void Rigidbody::sleep() {
  if (btRigidBody* rb = pushable(impl_)) {
    // Cleared before sleeping so that the body does not carry on with its old motion when it
    // wakes.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
  }
}

bool Rigidbody::isSleeping() const {
  btRigidBody* rb = live(impl_);
  // A body outside the world counts as not sleeping.
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

// ------------------------------------------------------------- scene table

namespace {

struct FlagName {
  const char* name;
  int value;
};
constexpr FlagName kFlags[] = {
    {"None", FreezeNone},
    {"FreezePositionX", FreezePositionX},
    {"FreezePositionY", FreezePositionY},
    {"FreezePositionZ", FreezePositionZ},
    {"FreezeRotationX", FreezeRotationX},
    {"FreezeRotationY", FreezeRotationY},
    {"FreezeRotationZ", FreezeRotationZ},
    {"FreezePosition", FreezePosition},
    {"FreezeRotation", FreezeRotation},
    {"FreezeAll", FreezeAll},
};

bool flagByName(const std::string& s, int& out, std::string& e) {
  for (const auto& f : kFlags)
    if (s == f.name) {
      // Flags are added rather than assigned, so the names in a list combine.
      out |= f.value;
      return true;
    }
  e = "unknown constraint '" + s + "'";
  return false;
}

bool constraintsFrom(const Value& v, int& out, std::string& e) {
  out = 0;
  if (v.isInt()) {
    out = static_cast<int>(v.asInt());
    // Stricter than setConstraints, which would drop the extra bits silently: a number from a
    // scene is refused instead.
    if (out & ~FreezeAll) {
      e = "constraint flags outside FreezeAll";
      return false;
    }
    return true;
  }
  if (v.isString()) return flagByName(v.asString(), out, e);
  if (v.isArray()) {
    // An empty list is valid and leaves the flags at 0. After a bad entry, out may hold the names
    // before it, so callers must not use it on failure.
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].isString()) {
        e = "constraints must be names";
        return false;
      }
      if (!flagByName(v[i].asString(), out, e)) return false;
    }
    return true;
  }
  e = std::string("expected a constraint name, a list of names or a number, got ") + v.kindName();
  return false;
}

}  // namespace

SY_REGISTER(Rigidbody) {
  t.property("mass", &Rigidbody::mass, &Rigidbody::setMass)
      .property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
      .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
      .property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
      .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setKinematic)
      .property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
      .property("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::setMaxAngularVelocity)
      .property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
      .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)
      .custom(
          "constraints", "a constraint name, a list of names or flags",
          [](Rigidbody& r, const Value& v, std::string& e) {
            // Parsed into a local first, so a bad value leaves the body's constraints as they
            // were.
            int flags = 0;
            if (!constraintsFrom(v, flags, e)) return false;
            r.setConstraints(flags);
            return true;
          },
          [](const Rigidbody& r) { return r.constraints(); });
}

}  // namespace sy
