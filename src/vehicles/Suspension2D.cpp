/*
 * Keeps a suspension's joint, wheel and limit marker in step with the settings stored on the
 * component. Joint and wheel are looked up on first use and remembered, and the marker is created
 * the same way, so each accessor can return null. Drive setters store one value and hand the joint
 * the whole drive, while a new limit also moves the marker.
 */
#include "vehicles/Suspension2D.h"

#include "platform/Engine.h"
#include "platform/Render.h"
#include "vehicles/Vehicle2D.h"
#include "vehicles/Vehicle2DConctructor.h"
#include "vehicles/Wheel2D.h"

SY_REGISTER(Suspension2D) {
  t.field("_suspensionJoint", &Suspension2D::_suspensionJoint)
      .field("_connectedWheel", &Suspension2D::_connectedWheel)
      .field("suspensionLimit", &Suspension2D::suspensionLimit)
      .field("suspensionDrive", &Suspension2D::suspensionDrive)
      .field("limitRendererLink", &Suspension2D::limitRendererLink)
      .op("UpdateLimitRenderer", &Suspension2D::UpdateLimitRenderer)
      .op("UpdateVars", &Suspension2D::UpdateVars)
      .op("SetName", &Suspension2D::SetName);
}

sy::ConfigurableJoint* Suspension2D::suspensionJoint() {
  if (!_suspensionJoint) _suspensionJoint = gameObject().getComponent<sy::ConfigurableJoint>();
  return _suspensionJoint.get();
}

// Goes through the direct children in order and keeps the first wheel found under one of them;
// while there is none, the search runs again on each call.
Wheel2D* Suspension2D::connectedWheel() {
  if (!_connectedWheel) {
    for (const auto& ch : gameObject().children())
      if (Wheel2D* w = ch->getComponentInChildren<Wheel2D>(true)) {
        _connectedWheel = w;
        break;
      }
  }
  return _connectedWheel.get();
}

Vehicle2D* Suspension2D::vechicle() {
  sy::ConfigurableJoint* j = suspensionJoint();
  if (!j || !j->connectedBody) return nullptr;
  return j->connectedBody->gameObject().getComponent<Vehicle2D>();
}

sy::GameObject* Suspension2D::limitRenderer() {
  if (!limitRendererLink) {
    sy::GameObject* m = Vehicle2DConctructor::CreateSuspensionLimitRenderer();
    if (!m) return nullptr;
    m->setName(name() + "_Limit");
    if (auto* r = m->getComponentInChildren<sy::MeshRenderer>(true)) r->setEnabled(false);
    // The link must be set before the update: UpdateLimitRenderer calls back here while it is
    // empty, so the other order would recurse without end.
    limitRendererLink = m;
    UpdateLimitRenderer();
  }
  return limitRendererLink.get();
}

void Suspension2D::SetConnectedBody(sy::Rigidbody* parent) {
  if (sy::ConfigurableJoint* j = suspensionJoint()) j->connectedBody = parent;
}

void Suspension2D::SetName(const std::string& n) {
  gameObject().setName(n + "_Suspension");
  if (sy::GameObject* m = limitRenderer()) m->setName(n + "_Limit");
  UpdateLimitRenderer();
}

void Suspension2D::UpdateLimitRenderer() {
  sy::GameObject* m = limitRendererLink.get();
  if (!m) {
    limitRenderer();  // positions the new marker itself
    return;
  }
  if (Vehicle2D* v = vechicle())
    if (sy::GameObject* service = v->serviceTransfrom()) m->transform().setParent(&service->transform());
  m->transform().setLocalScale({0.05f, 0.05f, 0.05f});
  // Starting again from the suspension's position keeps repeated calls from stacking one offset on
  // another.
  m->transform().setPosition(transform().position());
  m->transform().translate(transform().up() * Limit(), sy::Space::Self);
}

void Suspension2D::pushDrive() {
  if (sy::ConfigurableJoint* j = suspensionJoint()) j->yDrive = suspensionDrive;
}

void Suspension2D::setSpring(float v) {
  suspensionDrive.positionSpring = v;
  pushDrive();
}

void Suspension2D::setDamper(float v) {
  suspensionDrive.positionDamper = v;
  pushDrive();
}

void Suspension2D::setMaximumForce(float v) {
  suspensionDrive.maximumForce = v;
  pushDrive();
}

// The joint's target follows the limit along Y: 0.3 gives a target of (0, 0.3, 0) and a Stroke()
// of 0.6. The marker is updated even without a joint.
void Suspension2D::setLimit(float v) {
  suspensionLimit.limit = v;
  if (sy::ConfigurableJoint* j = suspensionJoint()) {
    j->targetPosition = {0, v, 0};
    j->linearLimit = suspensionLimit;
  }
  UpdateLimitRenderer();
}
