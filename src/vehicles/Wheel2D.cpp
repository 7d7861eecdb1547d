/*
 * Handles one wheel's torque, brake, naming, removal and tuning values. The wheel finds its body,
 * collider, joint and suspension on first use and keeps the links. Position, size and rotation are
 * read from and written to the suspension's transform, since the wheel hangs beneath it, while
 * mass, friction and spin belong to the wheel itself. With a link missing, getters return a
 * default and setters do nothing.
 */
#include "vehicles/Wheel2D.h"

#include <cmath>

#include "platform/Engine.h"
#include "vehicles/Suspension2D.h"

SY_REGISTER(Wheel2D) {
  t.field("IsConnectedToEngine", &Wheel2D::IsConnectedToEngine)
      .field("_IsOnBreak", &Wheel2D::_IsOnBreak)
      .field("_physics", &Wheel2D::_physics)
      .field("_wheelCollider", &Wheel2D::_wheelCollider)
      .field("_suspension", &Wheel2D::_suspension)
      .field("_wheelJoint", &Wheel2D::_wheelJoint)
      .op("SetTorgue", &Wheel2D::SetTorgue)
      .op("Lock", &Wheel2D::Lock)
      .op("Release", &Wheel2D::Release)
      .op("SetName", &Wheel2D::SetName)
      .op("Remove", &Wheel2D::Remove)
      .op("RemoveInEditor", &Wheel2D::RemoveInEditor);
}

void Wheel2D::awake() {
  if (Suspension2D* s = suspension()) s->UpdateLimitRenderer();
}

sy::Rigidbody* Wheel2D::physics() {
  if (!_physics) _physics = gameObject().getComponent<sy::Rigidbody>();
  return _physics.get();
}

// The collider may sit on a child object, so the search goes below the wheel too.
sy::SphereCollider* Wheel2D::wheelCollider() {
  if (!_wheelCollider) _wheelCollider = gameObject().getComponentInChildren<sy::SphereCollider>(true);
  return _wheelCollider.get();
}

sy::ConfigurableJoint* Wheel2D::wheelJoint() {
  if (!_wheelJoint) _wheelJoint = gameObject().getComponent<sy::ConfigurableJoint>();
  return _wheelJoint.get();
}

// The joint's connected body is asked first, and the parent is only the fallback. A failed search
// is not remembered, so a later call can still succeed once the joint is linked.
Suspension2D* Wheel2D::suspension() {
  if (!_suspension) {
    sy::ConfigurableJoint* j = wheelJoint();
    if (j && j->connectedBody) _suspension = j->connectedBody->gameObject().getComponent<Suspension2D>();
    // Before the joint is linked (a template being assembled) the parent is the suspension.
    if (!_suspension && gameObject().parent()) _suspension = gameObject().parent()->getComponent<Suspension2D>();
  }
  return _suspension.get();
}

// The lookup may fill the cached links, hence the const_cast that lets the const getters use it.
sy::Transform* Wheel2D::suspensionTransform() const {
  auto* self = const_cast<Wheel2D*>(this);
  Suspension2D* s = self->suspension();
  return s ? &s->transform() : nullptr;
}

// A braked wheel ignores engine torque, so the vehicle can keep sending it on each physics step
// without working against the lock.
void Wheel2D::SetTorgue(float torque) {
  if (!IsConnectedToEngine || _IsOnBreak) return;
  if (sy::Rigidbody* rb = physics()) rb->addTorque(sy::Vec3(0, 0, -1) * torque, sy::ForceMode::Force);
}

// The brake holds until Release(). setConstraints() is given the complete set, so Lock() leaves
// only the Z freeze and Release() leaves no constraint at all.
void Wheel2D::Lock() {
  if (sy::Rigidbody* rb = physics()) rb->setConstraints(sy::FreezeRotationZ);
  _IsOnBreak = true;
}

void Wheel2D::Release() {
  if (sy::Rigidbody* rb = physics()) rb->setConstraints(sy::FreezeNone);
  _IsOnBreak = false;
}

void Wheel2D::SetName(const std::string& wheelName) {
  if (name() != wheelName) gameObject().setName(wheelName);
  if (Suspension2D* s = suspension()) s->SetName(wheelName);
}

void Wheel2D::Remove() {
  if (Suspension2D* s = suspension()) sy::Engine::get().destroy(&s->gameObject());
}

void Wheel2D::RemoveInEditor() {
  Suspension2D* s = suspension();
  if (!s) return;
  sy::Engine& e = sy::Engine::get();
  // Both pointers are fetched before anything is destroyed, since the marker is reached through
  // the suspension.
  sy::GameObject* marker = s->limitRendererLink.get();
  sy::GameObject* suspensionObject = &s->gameObject();
  if (e.inFrame()) {
    if (marker) e.destroy(marker);
    e.destroy(suspensionObject);
  } else {
    if (marker) e.destroyImmediate(marker);
    e.destroyImmediate(suspensionObject);
  }
}

sy::Vec3 Wheel2D::pos() const {
  sy::Transform* t = suspensionTransform();
  return t ? t->localPosition() : sy::Vec3();
}

void Wheel2D::setPos(const sy::Vec3& p) {
  if (sy::Transform* t = suspensionTransform()) t->setLocalPosition(p);
}

// Reads X alone, which is enough because setSize() writes the same scale to all three axes.
float Wheel2D::size() const {
  sy::Transform* t = suspensionTransform();
  return t ? t->localScale().x : 0;
}

void Wheel2D::setSize(float s) {
  if (sy::Transform* t = suspensionTransform()) t->setLocalScale({s, s, s});
}

float Wheel2D::mass() {
  sy::Rigidbody* rb = physics();
  return rb ? rb->mass() : 0;
}

void Wheel2D::setMass(float m) {
  if (sy::Rigidbody* rb = physics()) rb->setMass(m);
}

// Without a collider this is a default material, so tenacity() then reports that material's
// friction rather than a fixed zero.
sy::PhysicMaterial Wheel2D::wheelMaterial() {
  sy::SphereCollider* c = wheelCollider();
  return c ? c->material : sy::PhysicMaterial{};
}

float Wheel2D::tenacity() { return wheelMaterial().dynamicFriction; }

void Wheel2D::setTenacity(float t) {
  sy::SphereCollider* c = wheelCollider();
  if (!c) return;
  // The material is copied, changed and written back whole, which keeps its other properties.
  sy::PhysicMaterial m = c->material;
  m.dynamicFriction = t;
  c->material = m;
}

sy::Vec3 Wheel2D::suspensionRotation() const {
  sy::Transform* t = suspensionTransform();
  return t ? t->eulerAngles() : sy::Vec3();
}

void Wheel2D::setSuspensionRotation(const sy::Vec3& euler) {
  if (sy::Transform* t = suspensionTransform()) t->setEulerAngles(euler);
}

float Wheel2D::angularSpeed() {
  sy::Rigidbody* rb = physics();
  return rb ? rb->angularVelocity().z : 0;
}

// The stroke is twice the limit, and the marker's distance from the suspension is the part still
// extended. With a limit of 0.5 and a distance of 0.75, the compression is 1 - 0.75 = 0.25. The
// result is not clamped: a distance beyond the stroke makes it negative.
float Wheel2D::suspensionCompressionDistance() {
  Suspension2D* s = suspension();
  if (!s) return 0;
  sy::GameObject* marker = s->limitRenderer();
  if (!marker) return 0;
  return 2 * s->Limit() - sy::distance(s->transform().position(), marker->transform().position());
}

int Wheel2D::suspensionCompressionPercentage() {
  Suspension2D* s = suspension();
  if (!s) return 0;
  float stroke = 2 * s->Limit();
  // A suspension without travel has nothing to compress.
  if (!(stroke > 0)) return 0;
  // Rounds up, so the slightest compression already shows as 1: 0.25 of a stroke of 1 gives 25,
  // and 0.252 gives 26.
  float pct = std::ceil(suspensionCompressionDistance() * 100 / stroke);
  // Written as a negated test so that NaN ends up at 0 as well; it must come before the cast to
  // int.
  if (!(pct > 0)) return 0;
  return pct > 100 ? 100 : static_cast<int>(pct);
}
