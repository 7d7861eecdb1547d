/*
 * Runs a motorbike through one course, from throttle and tilt to finish or fall. Each update()
 * advances the clock, picks a gear from the front wheel's rpm, then sets motor and brake torque
 * and applies the tilt. Input arrives through the class-wide accelarate and brake flags and the
 * two tilt flags it copies. A fall or a crossed line sets a flag, which later stops time and makes
 * onGUI() offer the course buttons.
 */
#include "vehicles/bikemove.h"

#include "cameras/FinishMoment.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "vehicles/bikemoveRules.h"
#include "vehicles/tiltleft.h"
#include "vehicles/tiltrigth.h"

SY_REGISTER(bikemove) {
  t.field("frontwheel", &bikemove::frontwheel)
      .field("rearwheel", &bikemove::rearwheel)
      .field("gearratio", &bikemove::gearratio)
      .field("currentgear", &bikemove::currentgear)
      .field("appropriategear", &bikemove::appropriategear)
      .field("engtorque", &bikemove::engtorque)
      .field("maxengrpm", &bikemove::maxengrpm)
      .field("minengrpm", &bikemove::minengrpm)
      .field("engrpm", &bikemove::engrpm)
      .field("mass", &bikemove::mass)
      .field("tiltvalue", &bikemove::tiltvalue)
      .field("rrvalue", &bikemove::rrvalue)
      .field("Lrvalue", &bikemove::Lrvalue)
      .field("timer", &bikemove::timer)
      .field("tex", &bikemove::tex)
      .field("speedtext", &bikemove::speedtext)
      .field("levelfail", &bikemove::levelfail)
      .field("isfinish", &bikemove::isfinish)
      .field("nextlevel", &bikemove::nextlevel);
}
SY_CLASS_FIELD(bikemove, accelarate);
SY_CLASS_FIELD(bikemove, brake);
// Unlike accelarate and brake, this is not cleared by start(), so the count carries over from
// course to course.
SY_CLASS_FIELD(bikemove, levecompletecheck);

namespace {
sy::ScreenText* textOf(const char* name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  return o ? o->getComponent<sy::ScreenText>() : nullptr;
}
}  // namespace

sy::Rigidbody* bikemove::body() { return gameObject().getComponent<sy::Rigidbody>(); }

void bikemove::start() {
  // Lowers the centre of mass by 1 relative to its current place, so running start() twice would
  // lower it twice.
  if (sy::Rigidbody* rb = body()) rb->setCenterOfMass(rb->centerOfMass() + sy::Vec3{0, -1, 0});
  accelarate = false;
  brake = false;
  // Undoes the zero time scale that a fall or a finished course leaves behind.
  sy::Time::setTimeScale(1);
  if (!tex) tex = textOf("Time");
}

void bikemove::update() {
  showTime();
  if (!speedtext) speedtext = textOf("speed");
  rrvalue = tiltrigth::rightrot;
  Lrvalue = tiltleft::leftrot;
  sy::Rigidbody* rb = body();
  // Gravity times mass is a full extra weight: a mass of 200 under gravity -10 gets -2000 on Y
  // from this call.
  if (rb) rb->addForce(sy::Physics::gravity() * rb->mass(), sy::ForceMode::Force);
  // The gear is chosen before driveStep(), so the motor torque uses this frame's gear.
  gearStep(frontwheel ? frontwheel->rpm() : 0.0f);
  driveStep();
  tilt();
  // The flag guard logs the fall once, and a bike that has already finished can no longer fail.
  if (transform().position().y < -15 && !levelfail && !isfinish) {
    levelfail = true;
    sy::log::debug("bikemove: fell below -15 at x " + bikerules::oneDecimal(transform().position().x));
  }
  // Frozen once the celebration at the line is over.
  if (isfinish && !FinishMoment::celebrating()) {
    sy::Time::setTimeScale(0);
    nextlevel = true;
  }
}

void bikemove::showTime() {
  if (!isfinish) timer += sy::Time::deltaTime();  // stopped at the line
  if (tex) bikerules::writeTimeText(tex->text, timer);
}

void bikemove::gearStep(float frontRpm) {
  // Computed with the gear held so far; after a shift, engrpm reflects the new ratio only in the
  // next frame.
  engrpm = frontRpm * bikerules::usableRatio(gearratio, currentgear);
  bikerules::GearChoice c =
      bikerules::selectGear(gearratio, currentgear, engrpm, maxengrpm, minengrpm, frontRpm, frontRpm);
  currentgear = c.gear;
  appropriategear = c.remembered;
}

void bikemove::driveStep() {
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
    // The rear brake torque stays set until a throttle frame clears it. Returning here also leaves
    // the speed readout at its last value while braking.
    if (r) r->brakeTorque = mass * 0.5f;
    brake = false;  // each raise brakes for one frame
    return;
  }
  if (accelarate) {
    motor(bikerules::motorTorque(gearratio, currentgear, engtorque, "bikemove", ratioErrorLogged_));
    if (r) r->brakeTorque = 0;
  } else {
    motor(0);
  }
  // The readout says km/h, so the body's m/s is turned into that.
  if (speedtext) {
    sy::Rigidbody* rb = body();
    // Multiplying by 3.6 turns 10 m/s into 36 km/h.
    float speed = rb ? rb->velocity().magnitude() * 3.6f : 0.0f;
    bikerules::writeSpeedText(speedtext->text, speed);
  }
}

void bikemove::tilt() {
  float a = sy::Input::acceleration().z;
  sy::Rigidbody* rb = body();
  // The limit applies to positive spin only; above 50 the sensor adds no more torque.
  if (rb && rb->angularVelocity().z <= 50) rb->addRelativeTorque({0, 0, a * tiltvalue}, sy::ForceMode::Force);
  float dt = sy::Time::deltaTime();
  // Turning scales with frame time: a step of 0.02 s rotates by 2, and both flags together cancel
  // out.
  if (rrvalue) transform().rotate(sy::Vec3::forward(), 100 * dt, sy::Space::Self);
  if (Lrvalue) transform().rotate(sy::Vec3::forward(), -100 * dt, sy::Space::Self);
}

void bikemove::onTriggerEnter(sy::Collider& other) {
  // A bike is several colliders; each enters the trigger on its own, and only
  // the first may count the finish.
  if (isfinish || other.gameObject().name() != "Finish") return;
  // Set before anything else so that the bike's next collider is turned away, and showTime() stops
  // adding to the timer.
  isfinish = true;
  FinishMoment::atClassicLine(gameObject(), bikerules::oneDecimal(timer));
  levecompletecheck += 1;
  sy::log::debug("bikemove: finish after " + bikerules::oneDecimal(timer) + " s; next course " +
                 std::to_string(levecompletecheck));
}

void bikemove::onGUI() {
  // Time stops here for a fall; for a finish, update() stops it once the celebration ends.
  if (levelfail) sy::Time::setTimeScale(0);
  bikerules::courseButtons(levelfail, nextlevel, levecompletecheck);
}
