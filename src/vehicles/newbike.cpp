/*
 * Drives a two-wheeled bike through its wheel colliders and rigid body. Each frame update adds
 * gravity, chooses a gear and then sets motor and brake torque from the flags onGUI raised; the
 * gear comes first because the torque depends on it. The physics step applies key-driven torques
 * in the air and lays the wheel meshes on their colliders. The formulas are in bikerules, while
 * this class keeps the state between calls.
 */
#include "vehicles/newbike.h"

#include "cameras/FinishMoment.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "vehicles/bikemoveRules.h"

SY_REGISTER(newbike) {
  t.field("CoM", &newbike::CoM)
      .field("WheelF", &newbike::WheelF)
      .field("WheelR", &newbike::WheelR)
      .field("WFmesh", &newbike::WFmesh)
      .field("WRmesh", &newbike::WRmesh)
      .field("Gears", &newbike::Gears)
      .field("currentgear", &newbike::currentgear)
      .field("appropriategear", &newbike::appropriategear)
      .field("engtorque", &newbike::engtorque)
      .field("MaxTorque", &newbike::MaxTorque)
      .field("Torque", &newbike::Torque)
      .field("engrpm", &newbike::engrpm)
      .field("mass", &newbike::mass)
      .field("RotVal1", &newbike::RotVal1)
      .field("RotVal2", &newbike::RotVal2)
      .field("accelarate", &newbike::accelarate)
      .field("brake", &newbike::brake);
}

sy::Rigidbody* newbike::body() { return gameObject().getComponent<sy::Rigidbody>(); }

void newbike::start() {
  // Without a CoM object the body keeps the centre of mass it had.
  if (sy::Rigidbody* rb = body(); rb && CoM) rb->setCenterOfMass(CoM->transform().localPosition());
}

void newbike::update() {
  // This uses the mass field, not the body's own mass: 1600 under a gravity of 9.81 gives a force
  // of 15696.
  if (sy::Rigidbody* rb = body()) rb->addForce(sy::Physics::gravity() * mass, sy::ForceMode::Force);
  // A missing wheel counts as standing still, at 0 rpm.
  gearStep(WheelF ? WheelF->rpm() : 0.0f, WheelR ? WheelR->rpm() : 0.0f);
  driveStep();
}

void newbike::gearStep(float frontRpm, float rearRpm) {
  bikerules::GearChoice c = bikerules::selectGear(Gears, currentgear, engrpm, MaxTorque, Torque, frontRpm, rearRpm);
  // The chosen gear is stored because the next frame's choice starts from it.
  currentgear = c.gear;
  appropriategear = c.remembered;
}

void newbike::driveStep() {
  sy::WheelCollider* f = WheelF.get();
  sy::WheelCollider* r = WheelR.get();
  auto motor = [&](float m) {
    if (f) f->motorTorque = m;
    if (r) r->motorTorque = m;
  };
  // Over the line the rider brakes through the celebration, so the bike is
  // not frozen in the air past the end of the track when it is over.
  if (brake || FinishMoment::running()) {
    // Braking is tested first, so it wins over a latched accelarate. Both motors stop but only the
    // rear wheel brakes, with half of mass: 1600 gives 800. That torque stays set until the
    // accelerate branch puts it back to 0.
    motor(0);
    if (r) r->brakeTorque = mass * 0.5f;
    brake = false;
    return;
  }
  if (accelarate) {
    motor(bikerules::motorTorque(Gears, currentgear, engtorque, typeName().c_str(), ratioErrorLogged_));
    if (r) r->brakeTorque = 0;
  } else {
    motor(0);
  }
}

void newbike::fixedUpdate() {
  airControl();
  bikerules::placeWheelMesh(WheelF.get(), WFmesh.get(), RotVal1);
  bikerules::placeWheelMesh(WheelR.get(), WRmesh.get(), RotVal2);
}

void newbike::airControl() {
  // One wheel off the ground is enough, so a wheelie counts as airborne; a missing wheel does not.
  bool airborne = (WheelF && !WheelF->isGrounded()) || (WheelR && !WheelR->isGrounded());
  sy::Rigidbody* rb = body();
  if (!airborne || !rb) return;
  // The keys only gate the torque, and the axis gives its size and sign: W with V at 0.5 adds 50
  // about x.
  const float V = sy::Input::getAxis("Vertical"), Hz = sy::Input::getAxis("Horizontal");
  // W and S share one expression: the axis' sign turns the bike one way or the other.
  if (sy::Input::getKey("w")) rb->addRelativeTorque(sy::Vec3{100, 0, 0} * V, sy::ForceMode::Force);
  if (sy::Input::getKey("s")) rb->addRelativeTorque(sy::Vec3{100, 0, 0} * V, sy::ForceMode::Force);
  if (sy::Input::getKey("d")) rb->addRelativeTorque(sy::Vec3{0, 0, -550} * Hz, sy::ForceMode::Force);
  if (sy::Input::getKey("a")) rb->addRelativeTorque(sy::Vec3{0, 0, -550} * Hz, sy::ForceMode::Force);
}

void newbike::onGUI() {
  const int W = sy::Screen::width(), H = sy::Screen::height();
  // Integer division comes before the casts. On a 1200 by 600 screen this button spans x 800 to
  // 920 and the brake starts at 960, so they do not overlap.
  const sy::Rect acc{static_cast<float>(W - W / 3), static_cast<float>(H - H / 6), static_cast<float>(W / 10),
                     static_cast<float>(H / 10)};
  const sy::Rect brk{static_cast<float>(W - W / 5), static_cast<float>(H - H / 6), static_cast<float>(W / 10),
                     static_cast<float>(H / 10)};
  const sy::GuiStyle look = bikerules::buttonStyle(H);
  if (sy::Gui::button(acc, "Accelarate", look)) accelarate = true;
  if (sy::Gui::button(brk, "Brake", look)) brake = true;
}
