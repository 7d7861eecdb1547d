// Joints: fixed, hinge and configurable, on Bullet's constraints, with the
// configurable drives as implicit spring-dampers of our own (stable at any
// stiffness, with a true maximum force).

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/Log.h"
#include "platform/physics/World.h"

namespace sy {

using phys::bt;
using phys::sv;
using phys::World;

namespace {

// Gives the inverse effective mass a push along `n` meets at offset `rel` from the centre of mass:
// 1/m plus the part that goes into turning the body. A 2 kg body pushed through its centre gives
// 0.5; off centre the turning term makes it larger. A missing body or one with no inverse mass
// gives 0, so in driveJoint's sum it counts as immovable.
float invMassAt(const btRigidBody* rb, const btVector3& rel, const btVector3& n) {
  if (!rb || rb->getInvMass() == 0) return 0;
  btVector3 rn = rel.cross(n);
  return rb->getInvMass() + rn.dot(rb->getInvInertiaTensorWorld() * rn);
}

// Joint axes in the object's space: x = axis, y = secondary made orthogonal, z = x cross y.
btMatrix3x3 jointBasis(Vec3 x, Vec3 y) {
  x = x.normalized();
  // A zero axis would leave no basis to build, so it counts as right.
  if (x.sqrMagnitude() == 0) x = Vec3::right();
  y = y - x * dot(x, y);
  // A secondary that is zero or parallel to x has nothing left after the projection. World up then
  // stands in, or forward when x is within the 0.9 cut of vertical, with its part along x removed.
  // With x = y = (0,1,0) the result is y = (0,0,1) and z = (1,0,0).
  if (y.normalized().sqrMagnitude() == 0) y = std::fabs(x.y) < 0.9f ? Vec3::up() - x * x.y : Vec3::forward() - x * x.z;
  y = y.normalized();
  Vec3 z = cross(x, y);
  // The constructor takes rows, so the three axes end up as the columns; hingeFrame reads them
  // back that way.
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Bullet measures constraint frames from the centre of mass, ours are measured from the object's
// origin. Only the origin shifts: an anchor at (0, 1, 0) with the centre of mass at (0, 0.25, 0)
// becomes (0, 0.75, 0).
btTransform offsetFrame(const btTransform& objFrame, const Vec3& comOffset) {
  btTransform t = objFrame;
  t.setOrigin(objFrame.getOrigin() - bt(comOffset));
  return t;
}

// Bullet's hinge turns about its frame's z: move our x (the axis) there.
btTransform hingeFrame(const btTransform& f) {
  const btMatrix3x3& m = f.getBasis();
  btVector3 x = m.getColumn(0), y = m.getColumn(1), z = m.getColumn(2);
  // The columns go in as y, z, x. That is a cyclic shift, so the frame stays right-handed;
  // swapping just two columns would mirror it.
  btMatrix3x3 h(y.x(), z.x(), x.x(), y.y(), z.y(), x.y(), y.z(), z.z(), x.z());
  return btTransform(h, f.getOrigin());
}

float rad(float deg) { return deg * kDeg2Rad; }

// Into `v`, reusing its storage: a joint's limits are compared every step,
// and a fresh vector each time would allocate per joint per step.
void limitsOf(const Joint& j, std::vector<float>& v) {
  // A fixed joint leaves the list empty, so it never differs from what was applied. Whatever
  // applyLimits reads must be listed here too, or an edit to it would not reach a joint already
  // formed.
  v.clear();
  if (auto* h = dynamic_cast<const HingeJoint*>(&j)) {
    const float hv[] = {h->useLimits ? 1.0f : 0.0f, h->minAngle, h->maxAngle, h->useMotor ? 1.0f : 0.0f,
                        h->motorTargetVelocity, h->motorForce};
    v.assign(std::begin(hv), std::end(hv));
  } else if (auto* c = dynamic_cast<const ConfigurableJoint*>(&j)) {
    const float cv[] = {float(c->xMotion), float(c->yMotion), float(c->zMotion), float(c->angularXMotion),
                        float(c->angularYMotion), float(c->angularZMotion), c->linearLimit.limit,
                        c->linearLimit.bounciness, c->lowAngularXLimit.limit, c->highAngularXLimit.limit,
                        c->angularYLimit.limit, c->angularZLimit.limit};
    v.assign(std::begin(cv), std::end(cv));
  }
}

// Needs a formed constraint, whose Bullet type follows from the owner's class as chosen in
// formJoint. Fixed joints pass through with nothing to set.
void applyLimits(Joint::Impl* j, float dt) {
  Joint& jt = *j->owner;
  if (auto* h = dynamic_cast<HingeJoint*>(&jt)) {
    auto* c = static_cast<btHingeConstraint*>(j->constraint.get());
    // The angles are sorted, so a swapped minimum and maximum still make a valid range. To Bullet
    // a lower limit above the upper one means no limit, hence 1 and -1 for free.
    if (h->useLimits)
      c->setLimit(rad(std::min(h->minAngle, h->maxAngle)), rad(std::max(h->minAngle, h->maxAngle)));
    else
      c->setLimit(1, -1);
    // Bullet caps the motor by impulse per step, not by force: a motorForce of 50 at a step of
    // 0.02 s is an impulse of 1.
    c->enableAngularMotor(h->useMotor, rad(h->motorTargetVelocity), std::max(0.0f, h->motorForce) * dt);
  } else if (auto* cj = dynamic_cast<ConfigurableJoint*>(&jt)) {
    auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j->constraint.get());
    const JointMotion lin[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
    const JointMotion ang[3] = {cj->angularXMotion, cj->angularYMotion, cj->angularZMotion};
    float L = std::fabs(cj->linearLimit.limit);
    for (int i = 0; i < 3; ++i) {
      // Equal limits lock an axis and a lower limit above the upper frees it. The limited range is
      // symmetric about the anchor, so the sign of the limit does not matter.
      if (lin[i] == JointMotion::Locked)
        c->setLimit(i, 0, 0);
      else if (lin[i] == JointMotion::Limited)
        c->setLimit(i, -L, L);
      else
        c->setLimit(i, 1, -1);
      c->setBounce(i, std::clamp(cj->linearLimit.bounciness, 0.0f, 1.0f));
    }
    // Only the x angle may have an uneven range, built from its low and high limits in either
    // order: 30 and -10 give -10 to 30 degrees. The y and z angles run from minus to plus their
    // limit.
    float lo[3] = {rad(std::min(cj->lowAngularXLimit.limit, cj->highAngularXLimit.limit)),
                   -rad(std::fabs(cj->angularYLimit.limit)), -rad(std::fabs(cj->angularZLimit.limit))};
    float hi[3] = {rad(std::max(cj->lowAngularXLimit.limit, cj->highAngularXLimit.limit)),
                   rad(std::fabs(cj->angularYLimit.limit)), rad(std::fabs(cj->angularZLimit.limit))};
    for (int i = 0; i < 3; ++i) {
      if (ang[i] == JointMotion::Locked)
        c->setLimit(3 + i, 0, 0);
      else if (ang[i] == JointMotion::Limited)
        c->setLimit(3 + i, lo[i], hi[i]);
      else
        c->setLimit(3 + i, 1, -1);
    }
  }
  // Remembers what the constraint now holds, which refreshJoint compares with the component on
  // later steps.
  limitsOf(jt, j->limitsApplied);
}

}  // namespace

// --------------------------------------------------------------- component

Joint::Joint() : impl_(new Impl) { impl_->owner = this; }

Joint::~Joint() {
  // The world keeps raw pointers to joint Impls and walks them each step, so the Impl has to leave
  // that list before it is deleted.
  if (impl_->registered) World::get().removeJoint(impl_);
  delete impl_;
}

// Enabling does not make the Bullet constraint; formJoint does that in a later stepJoints, once
// both bodies are in the world.
void Joint::onEnable() { World::get().addJoint(impl_); }
void Joint::onDisable() { World::get().removeJoint(impl_); }

// False until a step has formed the joint, and false again after unformJoint.
bool Joint::isFormed() const { return impl_->constraint != nullptr; }

// In degrees. An unformed joint also answers 0, so use isFormed to tell that from a hinge at rest.
float HingeJoint::angle() const {
  auto* c = static_cast<btHingeConstraint*>(impl()->constraint.get());
  if (!c) return 0;
  return c->getHingeAngle() * kRad2Deg;
}

Vec3 ConfigurableJoint::currentPosition() const {
  auto* c = static_cast<btGeneric6DofSpring2Constraint*>(impl()->constraint.get());
  if (!c) return {};
  // The pivot offsets are cached in the constraint; this brings them up to date with where the
  // bodies are now. They are measured along the axes of this joint's own body, from its anchor to
  // the connected one.
  c->calculateTransforms();
  return {c->getRelativePivotPosition(0), c->getRelativePivotPosition(1), c->getRelativePivotPosition(2)};
}

// Changing any of these on a formed joint makes jointBodies drop the constraint, and formJoint
// builds a new one from the bodies' poses at that moment.
SY_REGISTER_BASE(Joint) {
  t.field("connectedBody", &Joint::connectedBody)
      .field("anchor", &Joint::anchor)
      .field("axis", &Joint::axis)
      .field("breakForce", &Joint::breakForce)
      .field("breakTorque", &Joint::breakTorque)
      .field("enableCollision", &Joint::enableCollision);
}

SY_REGISTER_DERIVED(FixedJoint, Joint) {}

// Edits to these are picked up by limitsOf and applied to the living constraint, so the hinge
// keeps its zero angle.
SY_REGISTER_DERIVED(HingeJoint, Joint) {
  t.field("useLimits", &HingeJoint::useLimits)
      .field("minAngle", &HingeJoint::minAngle)
      .field("maxAngle", &HingeJoint::maxAngle)
      .field("useMotor", &HingeJoint::useMotor)
      .field("motorTargetVelocity", &HingeJoint::motorTargetVelocity)
      .field("motorForce", &HingeJoint::motorForce);
}

// Only secondaryAxis forces the joint to be formed anew. Motions and limit values are applied in
// place by refreshJoint, while the drives and targetPosition are read afresh by driveJoint on each
// step.
SY_REGISTER_DERIVED(ConfigurableJoint, Joint) {
  t.field("xMotion", &ConfigurableJoint::xMotion)
      .field("yMotion", &ConfigurableJoint::yMotion)
      .field("zMotion", &ConfigurableJoint::zMotion)
      .field("angularXMotion", &ConfigurableJoint::angularXMotion)
      .field("angularYMotion", &ConfigurableJoint::angularYMotion)
      .field("angularZMotion", &ConfigurableJoint::angularZMotion)
      .field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
      .field("linearLimit", &ConfigurableJoint::linearLimit)
      .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
      .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
      .field("angularYLimit", &ConfigurableJoint::angularYLimit)
      .field("angularZLimit", &ConfigurableJoint::angularZLimit)
      .field("xDrive", &ConfigurableJoint::xDrive)
      .field("yDrive", &ConfigurableJoint::yDrive)
      .field("zDrive", &ConfigurableJoint::zDrive)
      .field("targetPosition", &ConfigurableJoint::targetPosition);
}

// ------------------------------------------------------------------- world

namespace phys {

namespace {

// The joint's two bodies, in the world; false (reported once) when it has none.
bool jointBodies(World& world, Joint::Impl* j, Rigidbody::Impl*& a, Rigidbody::Impl*& b) {
  Joint& jt = *j->owner;
  Rigidbody* own = jt.gameObject().getComponent<Rigidbody>();
  Rigidbody* other = jt.connectedBody.get();
  // Each flag silences its message until a step finds two usable bodies and clears both. A missing
  // connected body and a joint to its own body share one flag, so going straight from one to the
  // other logs nothing new.
  auto report = [&](bool& flag, const std::string& what) {
    if (!flag) log::error(describe(jt) + ": " + what + "; the joint does nothing");
    flag = true;
    world.unformJoint(j);
    return false;
  };
  if (!own) return report(j->reportedNoBody, "needs a Rigidbody on its object");
  if (!other) return report(j->reportedNoConnected, "has no connected body");
  if (other == own) return report(j->reportedNoConnected, "is connected to its own body");
  j->reportedNoBody = j->reportedNoConnected = false;
  world.ensureBody(own->impl());
  world.ensureBody(other->impl());
  a = own->impl();
  b = other->impl();
  // A body out of the world is not an error: the constraint goes quietly and the joint is formed
  // again when both are back.
  if (!a->inWorld || !b->inWorld) {
    world.unformJoint(j);
    return false;
  }
  // These values are fixed into the constraint when it is formed, so a change means a new one. The
  // result is still true: the caller sees no constraint and forms it in the same step.
  if (j->constraint && (j->a != a || j->b != b || !(j->anchor == jt.anchor) || !(j->axis == jt.axis) ||
                        j->enableCollision != jt.enableCollision || j->breakForce != jt.breakForce ||
                        j->breakTorque != jt.breakTorque ||
                        (dynamic_cast<ConfigurableJoint*>(&jt) &&
                         !(j->secondary == static_cast<ConfigurableJoint&>(jt).secondaryAxis))))
    world.unformJoint(j);
  return true;
}

// Formed where the bodies are now.
void formJoint(World& world, Joint::Impl* j, Rigidbody::Impl* a, Rigidbody::Impl* b, float dt) {
  // One world frame at the anchor is written in the space of each object. Both frames coincide at
  // this moment, so the joint starts without error and the present relative pose becomes its rest
  // pose.
  Joint& jt = *j->owner;
  const Transform& t = jt.transform();
  Quat orot = t.rotation();
  Vec3 anchorWorld = t.transformPoint(jt.anchor);
  Vec3 secondary = Vec3::up();
  if (auto* cj = dynamic_cast<ConfigurableJoint*>(&jt)) secondary = cj->secondaryAxis;
  btMatrix3x3 basis = jointBasis(jt.axis, secondary);
  btTransform objA(btQuaternion(orot.x, orot.y, orot.z, orot.w), bt(t.position()));
  btTransform frame(objA.getBasis() * basis, bt(anchorWorld));
  const Transform& tb = b->owner->transform();
  Quat brot = tb.rotation();
  btTransform objB(btQuaternion(brot.x, brot.y, brot.z, brot.w), bt(tb.position()));
  // Kept relative to the objects, not to the centres of mass, so that refreshJoint can derive
  // Bullet's frames again when a centre of mass moves.
  j->frameObjA = objA.inverse() * frame;
  j->frameObjB = objB.inverse() * frame;
  j->offsetA = a->comOffset;
  j->offsetB = b->comOffset;
  btTransform fa = offsetFrame(j->frameObjA, a->comOffset);
  btTransform fb = offsetFrame(j->frameObjB, b->comOffset);
  btRigidBody& ra = *a->rb;
  btRigidBody& rb = *b->rb;
  if (dynamic_cast<HingeJoint*>(&jt))
    j->constraint = std::make_unique<btHingeConstraint>(ra, rb, hingeFrame(fa), hingeFrame(fb), false);
  else if (dynamic_cast<ConfigurableJoint*>(&jt))
    j->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, fa, fb, RO_XYZ);
  else
    j->constraint = std::make_unique<btFixedConstraint>(ra, rb, fa, fb);
  // Bullet has one impulse threshold per constraint, so the smaller of the two limits decides:
  // force 500 and torque 300 at 0.02 s break at an impulse of 6. If the smaller is infinite or
  // negative no threshold is set and the joint does not break.
  float limit = std::min(jt.breakForce, jt.breakTorque);
  if (std::isfinite(limit) && limit >= 0) j->constraint->setBreakingImpulseThreshold(limit * dt);
  // The second argument turns collisions between the linked bodies off, hence the negation.
  world.dynamics()->addConstraint(j->constraint.get(), !jt.enableCollision);
  // What the joint was formed with, for jointBodies to compare on later steps.
  j->a = a;
  j->b = b;
  j->anchor = jt.anchor;
  j->axis = jt.axis;
  j->secondary = secondary;
  j->enableCollision = jt.enableCollision;
  j->breakForce = jt.breakForce;
  j->breakTorque = jt.breakTorque;
  a->joints.push_back(j);
  b->joints.push_back(j);
  applyLimits(j, dt);
  // A sleeping body would not react to the new constraint.
  ra.activate(true);
  if (!b->kinematic) rb.activate(true);
}

// A formed joint follows moved centres of mass and edited limits.
void refreshJoint(Joint::Impl* j, Rigidbody::Impl* a, Rigidbody::Impl* b, float dt) {
  Joint& jt = *j->owner;
  // When a centre of mass moves, the point Bullet measures from moves with it; without new frames
  // the anchors would shift by the same amount.
  if (!(j->offsetA == a->comOffset) || !(j->offsetB == b->comOffset)) {
    btTransform fa = offsetFrame(j->frameObjA, a->comOffset);
    btTransform fb = offsetFrame(j->frameObjB, b->comOffset);
    // Bullet's fixed constraint derives from the 6-dof spring one, so the second branch serves
    // fixed and configurable joints alike.
    if (auto* h = dynamic_cast<btHingeConstraint*>(j->constraint.get()))
      h->setFrames(hingeFrame(fa), hingeFrame(fb));
    else
      static_cast<btGeneric6DofSpring2Constraint*>(j->constraint.get())->setFrames(fa, fb);
    j->offsetA = a->comOffset;
    j->offsetB = b->comOffset;
  }
  // One scratch list shared by all joints, so joints must be refreshed on one thread.
  static std::vector<float> now;
  limitsOf(jt, now);
  if (now != j->limitsApplied) {
    applyLimits(j, dt);
    a->rb->activate(true);
  }
  // The cap is force times dt, so it is set on each step to stay right when dt changes.
  if (auto* h = dynamic_cast<HingeJoint*>(&jt); h && h->useMotor)
    static_cast<btHingeConstraint*>(j->constraint.get())->setMaxMotorImpulse(std::max(0.0f, h->motorForce) * dt);
}

// Configurable drives: pull the connected anchor toward the target.
void driveJoint(const ConfigurableJoint& cj, Joint::Impl* j, Rigidbody::Impl* a, Rigidbody::Impl* b, float dt) {
  auto* c = static_cast<btGeneric6DofSpring2Constraint*>(j->constraint.get());
  const JointDrive* drives[3] = {&cj.xDrive, &cj.yDrive, &cj.zDrive};
  const JointMotion motion[3] = {cj.xMotion, cj.yMotion, cj.zMotion};
  // The transforms are worked out at most once per joint and step, and not at all when no axis has
  // a working drive.
  bool calculated = false;
  for (int i = 0; i < 3; ++i) {
    const JointDrive& dr = *drives[i];
    float k = dr.positionSpring, damp = dr.positionDamper, maxF = dr.maximumForce;
    // A negative damper feeds energy in and blows the bodies apart; a
    // negative cap is no cap a drive can meet. Both count as 0.
    if (damp < 0 || maxF < 0) {
      if (!j->reportedNegativeDrive)
        log::warning(describe(cj) + ": a negative drive damper or maximum force counts as 0");
      j->reportedNegativeDrive = true;
      damp = std::max(damp, 0.0f);
      maxF = std::max(maxF, 0.0f);
    }
    if (maxF == 0) continue;
    // A locked axis is already held by its limits, and without a spring or damper there is nothing
    // to apply.
    if (motion[i] == JointMotion::Locked || !(k > 0 || damp > 0) || !std::isfinite(k) || !std::isfinite(damp)) continue;
    if (!calculated) {
      c->calculateTransforms();
      calculated = true;
    }
    btRigidBody* ra = a->rb.get();
    btRigidBody* rb = b->rb.get();
    // The offset p, its rate and the impulses all use this axis of a's frame. A positive force
    // moves b's anchor along it, which raises p.
    btVector3 axis = c->getCalculatedTransformA().getBasis().getColumn(i);
    btVector3 pa = c->getCalculatedTransformA().getOrigin(), pb = c->getCalculatedTransformB().getOrigin();
    btVector3 relA = pa - ra->getCenterOfMassPosition(), relB = pb - rb->getCenterOfMassPosition();
    float p = c->getRelativePivotPosition(i);
    float pdot = (rb->getVelocityInLocalPoint(relB) - ra->getVelocityInLocalPoint(relA)).dot(axis);
    // How much the anchors' relative speed changes per unit of impulse. It is 0 when neither body
    // can move, and dividing the work between them would be pointless.
    float invM = invMassAt(ra, relA, axis) + invMassAt(rb, relB, axis);
    if (!(invM > 0)) continue;
    // Implicit in the step, and started from last step's force so that the
    // loads it held then (weights hanging on either body) need no new sag.
    float target = cj.targetPosition[i];
    // F is solved against the speed the step will end with, which is why the divisor grows with
    // stiffness. With k 1000, no damper, dt 0.02 and invM 1, alpha is 0.4: an error of 0.1 at rest
    // gives 100 / 1.4, about 71. If last step's force was already 100 the result is (100 + 40) /
    // 1.4 = 100, so a steady load stays held.
    float alpha = (k * dt + damp) * dt * invM;
    float F = (k * (target - p) - (k * dt + damp) * pdot + alpha * j->driveForce[i]) / (1.0f + alpha);
    F = std::clamp(F, -maxF, maxF);
    // The clamped force is what the next step starts from. A value that is not finite is stored as
    // 0, so it cannot spread into later steps.
    j->driveForce[i] = std::isfinite(F) ? F : 0;
    float J = F * dt;
    if (!std::isfinite(J) || J == 0) continue;
    // Equal and opposite impulses at the two anchors, so the drive adds no net momentum to the
    // pair.
    rb->applyImpulse(axis * J, relB);
    ra->applyImpulse(-axis * J, relA);
    ra->activate(true);
    if (!b->kinematic) rb->activate(true);
  }
}

}  // namespace

// Undoes formJoint, and does nothing on an unformed joint, so callers need not check. Bullet holds
// a raw pointer to the constraint and must let go of it before the reset.
void World::unformJoint(Joint::Impl* j) {
  if (!j->constraint) return;
  if (dyn_) dyn_->removeConstraint(j->constraint.get());
  for (Rigidbody::Impl* b : {j->a, j->b})
    if (b) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), j), b->joints.end());
  // Bodies that slept while the joint held them have to wake to feel that it is gone.
  if (j->a && j->a->rb) j->a->rb->activate(true);
  if (j->b && j->b->rb && !j->b->kinematic) j->b->rb->activate(true);
  j->constraint.reset();
  j->a = j->b = nullptr;
  // A joint formed later must not start from the load this one carried.
  for (float& f : j->driveForce) f = 0;
}

// For each joint the bodies are checked first, which may drop an outdated constraint; then it is
// formed or refreshed, and last driven, so a new joint's drives work from its first step.
void World::stepJoints(float dt) {
  for (Joint::Impl* j : joints_) {
    if (j->broken) continue;
    Rigidbody::Impl *a = nullptr, *b = nullptr;
    if (!jointBodies(*this, j, a, b)) continue;
    if (!j->constraint)
      formJoint(*this, j, a, b, dt);
    else
      refreshJoint(j, a, b, dt);
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(j->owner)) driveJoint(*cj, j, a, b, dt);
  }
}

void World::checkBrokenJoints() {
  for (Joint::Impl* j : joints_) {
    // Bullet disables a constraint whose impulse passed its threshold; nothing here disables one
    // otherwise, so a disabled constraint is a broken joint.
    if (!j->constraint || j->constraint->isEnabled()) continue;
    log::debug(describe(*j->owner) + ": broke");
    unformJoint(j);
    // Keeps stepJoints from forming the joint again while the component still exists.
    j->broken = true;
    Engine::get().destroy(j->owner);
  }
}

}  // namespace phys
}  // namespace sy
