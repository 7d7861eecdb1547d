/*
 * Runs a bike from touch flags that another class holds. Each frame update copies those flags,
 * picks a gear, derives the speed from the rear wheel, sets the motor torque and finally tilts the
 * bike. The order matters, since the torque depends on both the copied throttle and the new gear.
 * The throttle flag is shared by all instances, while the tilt flags belong to each bike.
 */
#include "vehicles/newbike1.h"

#include "vehicles/bikemoveRules.h"
#include "vehicles/multipletouch.h"

SY_REGISTER(newbike1) {
  t.field("CoM", &newbike1::CoM)
      .field("WheelF", &newbike1::WheelF)
      .field("WheelR", &newbike1::WheelR)
      .field("WFmesh", &newbike1::WFmesh)
      .field("WRmesh", &newbike1::WRmesh)
      .field("Gears", &newbike1::Gears)
      .field("currentgear", &newbike1::currentgear)
      .field("appropriategear", &newbike1::appropriategear)
      .field("engtorque", &newbike1::engtorque)
      .field("MaxTorque", &newbike1::MaxTorque)
      .field("Torque", &newbike1::Torque)
      .field("engrpm", &newbike1::engrpm)
      .field("mass", &newbike1::mass)
      .field("RotVal1", &newbike1::RotVal1)
      .field("RotVal2", &newbike1::RotVal2)
      .field("currentSpeed", &newbike1::currentSpeed)
      .field("MaxSpeed", &newbike1::MaxSpeed)
      .field("maxReverseSpeed", &newbike1::maxReverseSpeed)
      .field("deacclerationSpeed", &newbike1::deacclerationSpeed)
      .field("inputValue", &newbike1::inputValue)
      .field("tiltvalue", &newbike1::tiltvalue)
      .field("tiltLeft", &newbike1::tiltLeft)
      .field("tiltRight", &newbike1::tiltRight);
}
// A static member, so it is registered apart from the instance fields above.
SY_CLASS_FIELD(newbike1, accelarate);

sy::Rigidbody* newbike1::body() { return gameObject().getComponent<sy::Rigidbody>(); }

void newbike1::start() {
  if (sy::Rigidbody* rb = body(); rb && CoM) rb->setCenterOfMass(CoM->transform().localPosition());
}

void newbike1::update() {
  accelarate = multipletouch::acc;
  tiltRight = multipletouch::right;
  tiltLeft = multipletouch::left;
  // Read once, so the gear choice and the speed work from the same value.
  const float rear = WheelR ? WheelR->rpm() : 0.0f;
  gearStep(WheelF ? WheelF->rpm() : 0.0f, rear);
  driveStep(rear);
  const float dt = sy::Time::deltaTime();
  // Tilt turns the transform directly, without a torque. At the default tiltvalue a 0.02 s frame
  // turns 0.2 degrees, and holding both sides cancels out.
  if (tiltLeft) transform().rotate(sy::Vec3::right(), -tiltvalue * dt, sy::Space::Self);
  if (tiltRight) transform().rotate(sy::Vec3::right(), tiltvalue * dt, sy::Space::Self);
}

void newbike1::gearStep(float frontRpm, float rearRpm) {
  bikerules::GearChoice c = bikerules::selectGear(Gears, currentgear, engrpm, MaxTorque, Torque, frontRpm, rearRpm);
  currentgear = c.gear;
  appropriategear = c.remembered;
}

void newbike1::driveStep(float rearRpm) {
  sy::WheelCollider* f = WheelF.get();
  sy::WheelCollider* r = WheelR.get();
  // Must be set before the tests below, which compare this frame's speed with the limits.
  currentSpeed = bikerules::rimSpeed(r ? r->radius : 0.0f, rearRpm);
  float drive = 0;
  // At exactly MaxSpeed the drive already stays 0. The other branch records a fifth of the speed,
  // so 100 gives 20.
  if (accelarate && currentSpeed < MaxSpeed)
    drive = bikerules::motorTorque(Gears, currentgear, engtorque, "newbike1", ratioErrorLogged_) * inputValue;
  else
    deacclerationSpeed = currentSpeed / 5.0f;
  const float m = bikerules::newbike1Motor(accelarate, currentSpeed, MaxSpeed, drive);
  if (f) f->motorTorque = m;
  if (r) r->motorTorque = m;
  // Rolling backwards gives a negative speed: with the default limit -31 brakes both wheels and
  // -30 does not.
  if (currentSpeed < -maxReverseSpeed)
    for (sy::WheelCollider* w : {f, r})
      if (w) w->brakeTorque = 2;
}

void newbike1::fixedUpdate() {
  bikerules::placeWheelMesh(WheelF.get(), WFmesh.get(), RotVal1);
  bikerules::placeWheelMesh(WheelR.get(), WRmesh.get(), RotVal2);
}
