/*
 * Takes the bike from input to forces to the end of its run. update() turns touches, keys or a pad
 * into four control flags. fixedUpdate() packs them into a StepInput, driveStep() works out the
 * effects without touching the scene, and applyEffects() puts them on the bodies. The ground probe
 * comes after that, so a step drives on what the step before found. The crash and control flags
 * are class-wide and outlive a scene, so start() has to reset them before checkRunEnd() judges the
 * new run.
 */
#include "vehicles/Motorcycle_Controller.h"

#include "cameras/FinishMoment.h"
#include "cameras/camer.h"
#include "core/courseName.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Tween.h"

using sy::Vec3;

namespace {

constexpr const char* kBikeLayer = "Motorcycle";
constexpr const char* kRiderLayer = "Ragdoll";

// endRun() passes false, which lets the rider and his bike touch again once the run is over.
void ignoreRiderAndBike(bool ignore) {
  sy::Physics::ignoreLayerCollision(sy::layerIndex(kBikeLayer), sy::layerIndex(kRiderLayer), ignore);
}

// The rider's parts are jointed and overlap where they meet; touching
// himself is no crash.
void ignoreRiderItself() {
  const int rider = sy::layerIndex(kRiderLayer);
  sy::Physics::ignoreLayerCollision(rider, rider, true);
}

// A touch can still be listed in the frame it ends; counting it would hold the pedal a frame too
// long.
bool touchLive(const sy::Touch& t) { return t.phase != sy::TouchPhase::Ended && t.phase != sy::TouchPhase::Canceled; }

}  // namespace

int Motorcycle_Controller::probeMask() {
  // Takes the bike and rider bits out of the default mask, so a ray that starts inside a wheel
  // meets the course and not the vehicle. On layers 8 and 9, for example, the bits 256 and 512
  // would be cleared.
  return sy::kDefaultRaycastLayers & ~(1 << sy::layerIndex(kBikeLayer)) & ~(1 << sy::layerIndex(kRiderLayer));
}

void Motorcycle_Controller::awake() {
  // Ignored layer pairs go back to their defaults on every load, and a rider
  // overlapping his own chassis must not count as a crash even in the very
  // first physics step; start() sets it again once the scene is up.
  ignoreRiderAndBike(true);
  ignoreRiderItself();
}

void Motorcycle_Controller::start() {
  mee = this;
  // The flag is only switched on here, so a bike set to forMobile in its scene keeps touch control
  // on other devices.
  if (onTouchDevice) forMobile = true;
  CurrentLevel = course::courseNumber(sy::Engine::get().sceneName(), course::kBikeNumberAt);
  sy::Input::setMultiTouchEnabled(true);
  // endRun() leaves these set across the reload it asks for. Without the reset the new run would
  // begin crashed and without control.
  crash = crashed = false;
  isControllable = true;
  stopBoost = true;
  const int bike = sy::layerIndex(kBikeLayer);
  sy::Physics::ignoreLayerCollision(bike, bike, true);
  ignoreRiderAndBike(true);
  ignoreRiderItself();
  if (frontTireSpeed <= 0)
    sy::log::warning("Motorcycle_Controller on '" + gameObject().name() + "': frontTireSpeed " +
                     std::to_string(frontTireSpeed) + " is not positive; the front wheel cannot turn");
  // Drive torque is added step after step, so this cap on wheel spin is what bounds it.
  if (sy::Rigidbody* f = wheelBody(frontWheel)) f->setMaxAngularVelocity(static_cast<float>(frontTireSpeed));
  for (auto* w : {&rearWheel, &rearWheelleft})
    if (sy::Rigidbody* r = wheelBody(*w)) r->setMaxAngularVelocity(speed);
  findPedals();
  DPoint = sy::Engine::get().find("DeadPoint");
  if (!DPoint) sy::log::error("Motorcycle_Controller: the course has no \"DeadPoint\"");
  if (sy::GameObject* flip = sy::Engine::get().find("frontFlip"))
    sy::Tween::fadeTo(flip, {.value = 0.0f, .time = 0.1f, .delay = 0, .ease = "easeOutQuint"});
}

void Motorcycle_Controller::findPedals() {
  auto pick = [](sy::Ref<sy::ScreenImage>& slot, const char* name) {
    // A slot filled in the scene is kept; only an empty one is looked up by name.
    if (slot) return;
    if (sy::GameObject* o = sy::Engine::get().find(name)) slot = o->getComponent<sy::ScreenImage>();
  };
  pick(throttleTexture, "throttlePedal");
  pick(brakeTexture, "brakePedal");
  pick(leftTexture, "leanBackPedal");
  pick(rightTexture, "leanForwardPedal");
}

void Motorcycle_Controller::update() {
  if (isControllable && forMobile) {
    touchInput();
    // Held at the line through the intro, as the keyboard is: nothing moves before the clock starts.
    if (camer::holdsVehicle()) accelerate = brake = left = right = false;
  }
  if (isControllable && !forMobile && camer::gameActive > 0) keyboardInput();
  // Outside the control tests, so a crash or a fall ends the run even when the player has no
  // control.
  checkRunEnd();
}

void Motorcycle_Controller::controlHit(sy::Vec2 p) {
  // The pedal pictures work as the buttons they show, beside the control
  // colliders the camera's ray meets.
  if (rightTexture && rightTexture->hitTest(p)) right = true;
  if (leftTexture && leftTexture->hitTest(p)) left = true;
  if (throttleTexture && throttleTexture->hitTest(p)) accelerate = true;
  if (brakeTexture && brakeTexture->hitTest(p)) brake = true;
  sy::RaycastHit hit;
  // The flags are only set in this method, never cleared, so several fingers can hold several
  // controls at once. touchInput() clears them beforehand.
  if (!sy::Physics::raycastFromCamera(p, hit)) return;
  const std::string& name = hit.gameObject()->name();
  if (name == "forward_control") accelerate = true;
  else if (name == "back_control") brake = true;
  else if (name == "left_control") left = true;
  else if (name == "right_control") right = true;
}

void Motorcycle_Controller::touchInput() {
  // The flags are built afresh each frame, so a lifted finger lets go of its pedal without a
  // release event.
  accelerate = brake = left = right = false;
  for (const sy::Touch& t : sy::Input::touches())
    if (touchLive(t)) controlHit(t.position);
}

void Motorcycle_Controller::keyboardInput() {
  using sy::Input;
  // Past the short-string size: made once, not every frame.
  static const std::string pad2 = "joystick 1 button 2", pad1 = "joystick 1 button 1";
  // Arrow keys act on press and release and leave the flag alone in between, which is what lets
  // padInput() share the same flags.
  if (Input::getKeyDown("right")) right = true;
  else if (Input::getKeyUp("right")) right = false;
  if (Input::getKeyDown("left")) left = true;
  else if (Input::getKeyUp("left")) left = false;
  if (Input::getKeyDown("space")) turnAround();
  if (Input::getKeyDown("up") || Input::getKey(pad2)) {
    accelerate = true;
    startRoutine("speedup");
  } else if (Input::getKeyUp("up")) {
    accelerate = false;
  }
  if (Input::getKeyDown("down") || Input::getKey(pad1)) brake = true;
  else if (Input::getKeyUp("down")) brake = false;
  padInput();
}

void Motorcycle_Controller::padInput() {
  using sy::Input;
  static const std::string a = "gamepad a", b = "gamepad b", padLeft = "gamepad dpad left",
                           padRight = "gamepad dpad right";
  // The thresholds keep a worn or resting control from acting: a stick at 0.4 does not lean, one
  // at -0.5 leans left, and a trigger has to pass 0.3.
  const float stick = Input::getAxis("Left Stick X");
  const bool drive = Input::getAxis("Right Trigger") > 0.3f || Input::getKey(a);
  const bool stop = Input::getAxis("Left Trigger") > 0.3f || Input::getKey(b);
  const bool leanLeft = stick <= -0.5f || Input::getKey(padLeft);
  const bool leanRight = stick >= 0.5f || Input::getKey(padRight);
  // A change acts as a key would; letting go leaves a held key in charge.
  if (drive != padDrive_) {
    if (drive) {
      accelerate = true;
      startRoutine("speedup");
    } else if (!Input::getKey("up")) {
      accelerate = false;
    }
  }
  // With the pad's brake and the down key both held, letting go of the pad makes stop false, but
  // the key keeps brake true.
  if (stop != padBrake_) brake = stop || Input::getKey("down");
  if (leanLeft != padLeft_) left = leanLeft || Input::getKey("left");
  if (leanRight != padRight_) right = leanRight || Input::getKey("right");
  // Stored last, because the comparisons above need the previous frame's values to notice a
  // change.
  padDrive_ = drive;
  padBrake_ = stop;
  padLeft_ = leanLeft;
  padRight_ = leanRight;
}

void Motorcycle_Controller::turnAround() {
  // Read before the turn, which swings a chassis hanging under this object to the other side of
  // it. With this object at x 0 and the chassis at 30, the turn alone would put the chassis at
  // -30; moving this object to 2 x 30 = 60 brings it back to 30.
  tempPos = body ? body->transform().position() : transform().position();
  sy::Transform& t = transform();
  t.rotate(Vec3::up(), 180.0f, sy::Space::Self);
  Vec3 p = t.position();
  if (direction == 1) {
    direction = -1;
    p.x = 2 * tempPos.x;
  } else {
    direction = 1;
    p.x = 0;
  }
  t.setPosition(p);
}

// stopBoost is true while the starting push still works. Half a second after acceleration begins
// it goes false, and only start() sets it again.
sy::Routine Motorcycle_Controller::speedup() {
  co_await sy::WaitSeconds{0.5f};
  stopBoost = false;
}

// A crash counts until endRun() has marked it handled. Height is judged apart from that: with the
// line at -10, a chassis at -12 ends the run.
bool Motorcycle_Controller::runEnds(bool crashNow, bool crashHandled, float deadLineY, float chassisY) {
  return (crashNow && !crashHandled) || deadLineY > chassisY;
}

void Motorcycle_Controller::checkRunEnd() {
  // Over the line the run has ended well; a fall while celebrating keeps it.
  if (!body || FinishMoment::running()) return;
  // Without a "DeadPoint" the line lies below every height, so only a crash can end the run.
  const float deadY = DPoint ? DPoint->transform().position().y : -INFINITY;
  if (runEnds(crash, crashed, deadY, body->transform().position().y)) endRun();
}

void Motorcycle_Controller::endRun() {
  if (camer* cam = sy::Engine::get().findComponent<camer>()) cam->player = &body->gameObject();
  ignoreRiderAndBike(false);
  isControllable = false;
  crashed = true;
  sy::Engine& e = sy::Engine::get();
  const int index = e.sceneBuildIndex();
  if (index < 0) {
    sy::log::warning("Motorcycle_Controller: \"" + e.sceneName() +
                     "\" is not in the build list; reloading it by name");
    e.loadScene(e.sceneName());
  } else {
    e.loadScene(index);
  }
}

// Forces and torques add up, while the last spin written wins, so the lean branches override the
// throttle's spin. Accelerating on the ground with the push active, leaning left, direction 1: the
// force is (1000, 100) + (100, 200) = (1100, 300), and the spin goes 0.8, then -2.8, and ends at
// 1.
Motorcycle_Controller::StepEffects Motorcycle_Controller::driveStep(const StepInput& in) {
  StepEffects fx;
  const float d = static_cast<float>(in.direction), t = in.dt;
  auto spin = [&fx](float v) {
    fx.setSpin = true;
    fx.spin = v;
  };
  if (in.accelerate) {
    fx.unfreezeRear = true;
    if (in.stopBoost) {
      fx.chassisForce += Vec3(1000, 100, 0);
      spin(0.8f * d);
    }
    if (in.onGround || in.right) {
      // Negative torque about z rolls a wheel towards +x, and d mirrors it after a turn. With a
      // step of 0.02 and d = 1 the rear wheels get -5.2 and the front about -10.
      fx.rearTorque += -260 * d * t;
      fx.frontTorque += -499.99997f * d * t;
      spin(-2.8f * d);
    } else {
      fx.frontTorque += -49.999996f * d * t;
      fx.rearTorque += -208.33333f * d * t;
    }
  }
  if (in.brake) {
    fx.frontTorque += 49.999996f * d * t;
    // Works against the drive and outweighs it at the rear: at 0.02 it gives +14, so with the
    // ground throttle's -5.2 the sum is +8.8.
    fx.rearTorque += 700 * d * t;
  } else {
    fx.releaseWheels = true;
  }
  // Left is tested first, so with both leans held the right one does nothing in this part.
  if (in.left) {
    if (in.accelerate && in.inAir) {
      fx.chassisForce += Vec3(-175 * d, 100, 0);
      spin(3 * d);
    } else if (in.accelerate) {
      fx.chassisForce += Vec3(100 * d, 200, 0);
      spin(d);
    } else if (in.inAir) {
      spin(3 * d);
    } else {
      fx.chassisForce += Vec3(5 * d, 300, 0);
      spin(0.8f * d);
    }
  } else if (in.right) {
    // With ground close under the front wheel the nose comes down gently, with a push along x;
    // otherwise inAirRotationSpeed sets the turn.
    if (in.accelerate && in.frontProbeHit) {
      spin(-d);
      fx.chassisForce += Vec3(200 * d, 0, 0);
    } else if (in.accelerate) {
      spin(-in.inAirRotationSpeed * d);
    } else {
      fx.chassisForce += Vec3(5 * d, 200, 0);
      spin(-d);
    }
  }
  return fx;
}

sy::Rigidbody* Motorcycle_Controller::wheelBody(const sy::Ref<sy::GameObject>& w) const {
  return w ? w->getComponent<sy::Rigidbody>() : nullptr;
}

float Motorcycle_Controller::halfHeight(const sy::Ref<sy::GameObject>& w) const {
  if (!w) return 0;
  // The first solid collider stands for the wheel, and triggers are passed over. Without one the
  // result is 0, so the probes reach only their fixed margin from the wheel's centre.
  for (const auto& c : w->components())
    if (auto* col = dynamic_cast<sy::Collider*>(c.get()); col && !col->isTrigger) return col->bounds().extents.y;
  return 0;
}

void Motorcycle_Controller::applyEffects(const StepEffects& fx) {
  sy::Rigidbody* front = wheelBody(frontWheel);
  sy::Rigidbody* rears[2] = {wheelBody(rearWheel), wheelBody(rearWheelleft)};
  auto letGo = [](sy::Rigidbody* r) {
    // Only the rotation bits are cleared, so frozen positions stay frozen.
    if (r && (r->constraints() & sy::FreezeRotation)) r->setConstraints(r->constraints() & ~sy::FreezeRotation);
  };
  if (fx.unfreezeRear) letGo(rears[0]);
  if (fx.releaseWheels) {
    letGo(front);
    letGo(rears[0]);
    letGo(rears[1]);
    if (front && front->isKinematic()) front->setKinematic(false);
  }
  // An impulse is not scaled by the step time, and driveStep() has already multiplied the torques
  // by it. The chassis force below is unscaled, so it uses the Force mode.
  if (front && fx.frontTorque != 0) front->addTorque({0, 0, fx.frontTorque}, sy::ForceMode::Impulse);
  for (sy::Rigidbody* r : rears)
    if (r && fx.rearTorque != 0) r->addTorque({0, 0, fx.rearTorque}, sy::ForceMode::Impulse);
  // Replaces the chassis spin outright instead of adding to it. body is not tested here, so a
  // caller must make sure of it, as fixedUpdate() does.
  if (fx.setSpin) body->setAngularVelocity({0, 0, fx.spin});
  if (fx.chassisForce != Vec3()) body->addForce(fx.chassisForce, sy::ForceMode::Force);
}

bool Motorcycle_Controller::frontProbe() const {
  if (!frontWheel) return false;
  const Vec3 down = -body->transform().up();
  // Reaches 2 beyond the tyre: a wheel with half height 0.5 is probed 2.5 from its centre. The ray
  // follows the chassis's own down, so a bike on its back probes the sky.
  return sy::Physics::raycast(frontWheel->transform().position(), down, halfHeight(frontWheel) + 2, probeMask());
}

void Motorcycle_Controller::groundProbe() {
  if (!rearWheel) return;
  sy::RaycastHit hit;
  const Vec3 down = -body->transform().up();
  if (sy::Physics::raycast(rearWheel->transform().position(), down, hit, halfHeight(rearWheel) + 0.2f,
                           probeMask())) {
    // Standing on something without the "Ground" tag leaves both flags false: the bike is not in
    // the air, yet the full ground drive is not given either.
    onGround = hit.gameObject()->compareTag("Ground");
    inAir = false;
  } else {
    onGround = false;
    inAir = true;
  }
}

void Motorcycle_Controller::fixedUpdate() {
  if (!isControllable || !body) return;
  StepInput in;
  in.accelerate = accelerate;
  in.brake = brake;
  in.left = left;
  in.right = right;
  in.stopBoost = stopBoost;
  in.onGround = onGround;
  in.inAir = inAir;
  in.direction = direction;
  in.dt = sy::Time::deltaTime();
  in.inAirRotationSpeed = inAirRotationSpeed;
  // The ray is cast only when driveStep() will read the answer: leaning right, not left, with the
  // throttle on.
  in.frontProbeHit = right && !left && accelerate && frontProbe();
  applyEffects(driveStep(in));
  groundProbe();
}

// keyboardInput() and padInput() start the "speedup" routine by the name registered here, so the
// strings have to stay the same.
SY_REGISTER(Motorcycle_Controller) {
  t.field("body", &Motorcycle_Controller::body)
      .field("frontWheel", &Motorcycle_Controller::frontWheel)
      .field("rearWheel", &Motorcycle_Controller::rearWheel)
      .field("rearWheelleft", &Motorcycle_Controller::rearWheelleft)
      .field("speed", &Motorcycle_Controller::speed)
      .field("frontTireSpeed", &Motorcycle_Controller::frontTireSpeed)
      .field("inAirRotationSpeed", &Motorcycle_Controller::inAirRotationSpeed)
      .field("throttleTexture", &Motorcycle_Controller::throttleTexture)
      .field("brakeTexture", &Motorcycle_Controller::brakeTexture)
      .field("leftTexture", &Motorcycle_Controller::leftTexture)
      .field("rightTexture", &Motorcycle_Controller::rightTexture)
      .field("accelerate", &Motorcycle_Controller::accelerate)
      .field("brake", &Motorcycle_Controller::brake)
      .field("left", &Motorcycle_Controller::left)
      .field("right", &Motorcycle_Controller::right)
      .field("inAir", &Motorcycle_Controller::inAir)
      .field("forMobile", &Motorcycle_Controller::forMobile)
      .field("stopBoost", &Motorcycle_Controller::stopBoost)
      .field("DPoint", &Motorcycle_Controller::DPoint)
      .field("tempPos", &Motorcycle_Controller::tempPos)
      .op("turnAround", &Motorcycle_Controller::turnAround)
      .routine("speedup", &Motorcycle_Controller::speedup);
}
SY_CLASS_FIELD(Motorcycle_Controller, CurrentLevel);
SY_CLASS_FIELD(Motorcycle_Controller, mee);
SY_CLASS_FIELD(Motorcycle_Controller, crash);
SY_CLASS_FIELD(Motorcycle_Controller, crashed);
SY_CLASS_FIELD(Motorcycle_Controller, isControllable);
SY_CLASS_FIELD(Motorcycle_Controller, onGround);
SY_CLASS_FIELD(Motorcycle_Controller, direction);
SY_CLASS_FIELD(Motorcycle_Controller, effectposi);
SY_CLASS_FIELD(Motorcycle_Controller, onTouchDevice);
