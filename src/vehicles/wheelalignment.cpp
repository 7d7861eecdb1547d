/*
 * Sets a visible wheel on the ground under its collider, or at full suspension reach when the ray
 * finds nothing, then spins and steers it. isair is class-wide, so it holds the result of the
 * wheel updated last.
 */
#include "vehicles/wheelalignment.h"

#include "vehicles/Motorcycle_Controller.h"

void wheelalignment::update() {
  sy::WheelCollider* wc = corresponding.get();
  if (!wc) return;
  const sy::Transform& ct = wc->transform();
  const sy::Vec3 centre = ct.transformPoint(wc->center);
  const sy::Vec3 up = ct.up();
  sy::RaycastHit hit;
  // Past the vehicle's and the rider's own colliders, like the drive probes.
  if (sy::Physics::raycast(centre, -up, hit, wc->suspensionDistance + wc->radius, Motorcycle_Controller::probeMask()))
    transform().setPosition(hit.point + up * wc->radius);
  else
    transform().setPosition(centre - up * wc->suspensionDistance);
  // One rpm is 6 degrees a second: 100 rpm over 1/60 s adds 10 degrees.
  rotationvalue += wc->rpm() * 6.0f * sy::Time::deltaTime();
  transform().setRotation(ct.rotation() * sy::Quat::euler({0, wc->steerAngle - 90.0f, -rotationvalue}));
  isair = !wc->getGroundHit(ishit);
}

SY_REGISTER(wheelalignment) {
  t.field("corresponding", &wheelalignment::corresponding).field("rotationvalue", &wheelalignment::rotationvalue);
}
SY_CLASS_FIELD(wheelalignment, isair);
