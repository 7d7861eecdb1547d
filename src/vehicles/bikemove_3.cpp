/*
 * Runs one bike frame by frame: update reads the space bar, adds extra gravity, picks a gear, then
 * sets the wheel torques and pitches the body. That order matters, as driveStep uses the gear
 * gearStep has just chosen. Touching the finish sets isfinish, which stops the timer and starts
 * the celebration; when that ends, update freezes time and onGUI offers the next course.
 */
#include "vehicles/bikemove_3.h"

#include "cameras/FinishMoment.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "vehicles/bikemoveRules.h"

SY_REGISTER(bikemove_3) {
  t.field("frontwheel", &bikemove_3::frontwheel)
      .field("rearwheel", &bikemove_3::rearwheel)
      .field("gearratio", &bikemove_3::gearratio)
      .field("currentgear", &bikemove_3::currentgear)
      .field("appropriategear", &bikemove_3::appropriategear)
      .field("engtorque", &bikemove_3::engtorque)
      .field("maxengrpm", &bikemove_3::maxengrpm)
      .field("minengrpm", &bikemove_3::minengrpm)
      .field("engrpm", &bikemove_3::engrpm)
      .field("mass", &bikemove_3::mass)
      .field("tiltvalue", &bikemove_3::tiltvalue)
      .field("timer", &bikemove_3::timer)
      .field("levelfail", &bikemove_3::levelfail)
      .field("isfinish", &bikemove_3::isfinish)
      .field("nextlevel", &bikemove_3::nextlevel);
}
SY_CLASS_FIELD(bikemove_3, accelarate);
SY_CLASS_FIELD(bikemove_3, brake);
SY_CLASS_FIELD(bikemove_3, levecompletecheck);

sy::Rigidbody* bikemove_3::body() { return gameObject().getComponent<sy::Rigidbody>(); }

void bikemove_3::start() {
  // Shifts the centre of mass down by 1 from where it stands, so a second call would lower it
  // again.
  if (sy::Rigidbody* rb = body()) rb->setCenterOfMass(rb->centerOfMass() + sy::Vec3{0, -1, 0});
  // The flags are class-wide and outlive the scene, so a throttle held during a reload would
  // otherwise still be on.
  accelarate = false;
  brake = false;
  sy::Time::setTimeScale(1);
  for (sy::WheelCollider* w : {frontwheel.get(), rearwheel.get()})
    if (w) w->brakeTorque = w->motorTorque = 0;
}

void bikemove_3::update() {
  if (!isfinish) timer += sy::Time::deltaTime();  // stopped at the line
  if (sy::Input::getKeyDown("space")) accelarate = true;
  if (sy::Input::getKeyUp("space")) accelarate = false;
  sy::Rigidbody* rb = body();
  if (rb) rb->addForce(sy::Physics::gravity() * rb->mass() * 4.0f, sy::ForceMode::Force);
  gearStep(frontwheel ? frontwheel->rpm() : 0.0f);
  driveStep();
  tilt();
  // Frozen once the celebration at the line is over.
  if (isfinish && !FinishMoment::celebrating()) {
    sy::Time::setTimeScale(0);
    nextlevel = true;
  }
}

void bikemove_3::gearStep(float frontRpm) {
  // Uses the gear from before the scan. An unusable gear gives 0, which falls into the downshift
  // scan and can recover: gear 7 of ratios 3, 2, 1 at 1200 rpm ends up as gear 2 with the default
  // limits.
  engrpm = frontRpm * bikerules::usableRatio(gearratio, currentgear);
  bikerules::GearChoice c =
      bikerules::selectGear(gearratio, currentgear, engrpm, maxengrpm, minengrpm, frontRpm, frontRpm);
  currentgear = c.gear;
  appropriategear = c.remembered;
}

void bikemove_3::driveStep() {
  sy::WheelCollider* f = frontwheel.get();
  sy::WheelCollider* r = rearwheel.get();
  auto motor = [&](float m) {
    if (f) f->motorTorque = m;
    if (r) r->motorTorque = m;
  };
  // Over the line the rider brakes through the celebration, so the bike is
  // not frozen in the air past the end of the track when it is over.
  if (brake || FinishMoment::running()) {
    motor(0);
    // With the default mass this is 5000, on the rear wheel only. It stays on the wheel until the
    // throttle branch zeroes it.
    if (r) r->brakeTorque = mass * 0.5f;
    brake = false;
    return;
  }
  if (accelarate) {
    motor(bikerules::motorTorque(gearratio, currentgear, engtorque, "bikemove_3", ratioErrorLogged_));
    if (f) f->brakeTorque = 0;
    if (r) r->brakeTorque = 0;
  } else {
    // Coasting drags on harder every frame until the throttle comes back.
    motor(0);
    // Added per frame, not per second: 60 coasting frames put on 6, whatever time they took.
    if (f) f->brakeTorque += 0.1f;
    if (r) r->brakeTorque += 0.1f;
  }
}

void bikemove_3::tilt() {
  float a = sy::Input::acceleration().x;
  sy::Rigidbody* rb = body();
  if (rb && rb->angularVelocity().x <= 50) rb->addRelativeTorque({a * tiltvalue, 0, 0}, sy::ForceMode::Force);
  // Turns the body directly, on top of the torque: a reading of 0.5 pitches it 25 degrees per
  // second. Frozen time makes deltaTime 0 and stops it.
  if (a != 0) transform().rotate(sy::Vec3::right(), a * 50 * sy::Time::deltaTime(), sy::Space::Self);
}

void bikemove_3::onTriggerEnter(sy::Collider& other) {
  if (isfinish || other.gameObject().name() != "Finish") return;  // once per passage, not per collider
  isfinish = true;
  FinishMoment::atClassicLine(gameObject(), bikerules::oneDecimal(timer));
  // Starts at 1, so the first finish makes it 2 and the button loads LEVEL2 if that scene exists.
  levecompletecheck += 1;
  sy::log::debug("bikemove_3: finish; next course " + std::to_string(levecompletecheck));
}

void bikemove_3::onGUI() { bikerules::courseButtons(true, nextlevel, levecompletecheck); }
