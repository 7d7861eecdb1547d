/*
 * Drives the truck at two rates. update() handles pausing, keys and the running pitch total, while
 * fixedUpdate() turns the input flags into throttle, tilt and motor force, then checks the fall
 * limit and the flips. The two meet in totalRotation, which trackFlip() feeds and flipCheck()
 * hands to the truck rules. awake() has to come first, because it finds the scene objects the rest
 * works on. Trigger contacts and landed flips start timed routines that clear a message or load
 * the level-complete screen.
 */
#include "vehicles/JControlledCar.h"

#include "cameras/camer.h"
#include "core/RunRecords.h"
#include "core/courseName.h"
#include "platform/Effects.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "vehicles/Motorcycle_Controller.h"
#include "screens/pauseScreen.h"
#include "vehicles/multitouchdemo.h"

namespace {

// A missing object is logged and comes back as null, so the course still loads; code that uses the
// result has to test it.
sy::GameObject* findNeeded(const char* name) {
  sy::GameObject* o = sy::Engine::get().find(name);
  if (!o) sy::log::error(std::string("truck: the course has no object '") + name + "'");
  return o;
}

// Takes null so that it can wrap findNeeded(): a missing object is logged there, and only a
// missing component is logged here.
template <class T>
T* neededComponent(sy::GameObject* o, const char* what) {
  if (!o) return nullptr;
  T* c = o->getComponent<T>();
  if (!c) sy::log::error("truck: '" + o->name() + "' has no " + what);
  return c;
}

// Gives null both for an empty reference and for an object without particles, so callers need a
// single test.
sy::ParticleSystem* particles(const sy::Ref<sy::GameObject>& o) {
  return o ? o->getComponent<sy::ParticleSystem>() : nullptr;
}

}  // namespace

SY_REGISTER_DERIVED(JControlledCar, sy::CarBase) {
  t.field("automatic", &JControlledCar::automatic)
      .field("limitFallHeight", &JControlledCar::limitFallHeight)
      .field("shiftDownRPM", &JControlledCar::shiftDownRPM)
      .field("shiftUpRPM", &JControlledCar::shiftUpRPM)
      .field("accel", &JControlledCar::accel)
      .field("accelarate", &JControlledCar::accelarate)
      .field("deAccelarate", &JControlledCar::deAccelarate)
      .field("ltilt", &JControlledCar::ltilt)
      .field("rtilt", &JControlledCar::rtilt)
      .field("groundhit", &JControlledCar::groundhit)
      .field("LTouchCount", &JControlledCar::LTouchCount)
      .field("LRelCount", &JControlledCar::LRelCount)
      .field("RTouchCount", &JControlledCar::RTouchCount)
      .field("RRelCount", &JControlledCar::RRelCount)
      .field("LReleaseBool", &JControlledCar::LReleaseBool)
      .field("RReleaseBool", &JControlledCar::RReleaseBool)
      .field("playerAnim", &JControlledCar::playerAnim)
      .field("dustGO", &JControlledCar::dustGO)
      .field("dustGO1", &JControlledCar::dustGO1)
      .field("dustGO2", &JControlledCar::dustGO2)
      .field("dustGO3", &JControlledCar::dustGO3)
      .field("lastPoint", &JControlledCar::lastPoint)
      .field("totalRotation", &JControlledCar::totalRotation)
      .field("pauseStyle", &JControlledCar::pauseStyle)
      .opFn("FlipEffect", [](JControlledCar& c, const sy::Arg& a) {
        std::string s;
        std::string err;
        // Without an argument the text stays empty, and the effect runs with no message.
        if (a.value()) sy::valueToString(*a.value(), s, err);
        c.FlipEffect(s);
      })
      .routine("flipWait", &JControlledCar::flipWait)
      .routine("savePWait", &JControlledCar::savePWait)
      .routine("lCompleteWait", &JControlledCar::lCompleteWait);
}
SY_CLASS_FIELD(JControlledCar, levelName);
SY_CLASS_FIELD(JControlledCar, levelNumber);
SY_CLASS_FIELD(JControlledCar, totalSeconds);
SY_CLASS_FIELD(JControlledCar, gamePause);
SY_CLASS_FIELD(JControlledCar, FlipText);
SY_CLASS_FIELD(JControlledCar, flipEffect);

void JControlledCar::awake() {
  CarBase::awake();
  sy::Engine& e = sy::Engine::get();
  levelName = e.sceneName();
  levelNumber = course::courseNumber(levelName, course::kTruckNumberAt);
  // Every course is laid out along the world z axis.
  transform().setEulerAngles({0, 0, 0});

  playerAnim = findNeeded("charwithanim");
  dustGO = findNeeded("Particle SystemDust_F");
  dustGO1 = findNeeded("Particle SystemDust_R");
  dustGO2 = findNeeded("Particle SystemDust2_F");
  dustGO3 = findNeeded("Particle SystemDust2_R");

  // Read after the rotation is reset, so the first step in trackFlip() is measured from the level
  // pose and not from the one stored in the scene.
  sy::Vec3 f = transform().forward();
  lastPoint = {f.x, 0, f.z};

  FlipText = neededComponent<sy::ScreenText>(findNeeded("TextOnFlip"), "screen text");
  if (FlipText) FlipText->color = sy::Color(1.0f, 0.92f, 0.016f, 1.0f);
  flipEffect = findNeeded("FireWorks");
  savePointText = neededComponent<sy::ScreenText>(findNeeded("savePointText"), "screen text");

  pauseBg = neededComponent<sy::ScreenImage>(findNeeded("pauseScreen"), "screen image");
  if (pauseBg) {
    // The size is worked out once, here: a 1920 x 1080 screen gives about 1010 x 540.
    pauseBg->pixelInset = {0, 0, static_cast<float>(sy::Screen::width()) / 1.9f,
                           static_cast<float>(sy::Screen::height()) * 0.5f};
    pauseBg->gameObject().setActive(false);
  }
}

void JControlledCar::update() {
  // Escape (or the pause key) opens the pause panel and closes it again.
  if (multitouchdemo::pressed(multitouchdemo::Action::Pause)) {
    if (gamePause)
      resume();
    else
      pause();
  } else if (!gamePause && pauseScreen::keysAsked()) {
    // The key list lives on the pause panel: open it there, the run held meanwhile.
    pause();
    // showKeys() comes after pause(), which has just made the panel's object active.
    if (pauseScreen* panel = pauseBg ? pauseBg->gameObject().getComponent<pauseScreen>() : nullptr)
      panel->showKeys(true);
  }
  keyboard();
  trackFlip();
}

void JControlledCar::pause() {
  // The flag and the time scale both reach beyond this object, so they have to change together,
  // here and in resume().
  gamePause = true;
  sy::Time::setTimeScale(0);
  if (pauseBg) pauseBg->gameObject().setActive(true);
}

void JControlledCar::resume() {
  if (pauseBg) pauseBg->gameObject().setActive(false);
  gamePause = false;
  sy::Time::setTimeScale(1);
}

void JControlledCar::keyboard() {
  if (sy::Input::getKeyDown("page up")) shiftUp();
  if (sy::Input::getKeyDown("page down")) shiftDown();
  // With this on, the gearbox rule in drivingStep() runs on every driving step, after a manual
  // shift too.
  if (sy::Input::getKeyDown("g")) automatic = !automatic;
  if (sy::Input::getKeyDown("t")) {
    wheelDrive = truck::nextDriveMode(wheelDrive);
    for (Wheel& w : wheels())
      if (sy::WheelCollider* wc = w.collider.get()) {
        // Torque is cleared on each wheel because one that the new mode does not drive could
        // otherwise keep the last value it was given.
        wc->motorTorque = 0;
        wc->brakeTorque = 0;
      }
  }
}

void JControlledCar::trackFlip() {
  sy::Vec3 f = transform().forward();
  // Dropping x leaves the pitch alone, so a sideways swing does not count towards a flip. From
  // level {0, 0, 1} to nose straight up {0, 1, 0} is a quarter turn. Moving lastPoint along every
  // frame keeps the steps small, which lets the total grow past a half turn.
  sy::Vec3 c{0, f.y, f.z};
  totalRotation += truck::pitchStep(lastPoint, c);
  lastPoint = c;
}

void JControlledCar::fixedUpdate() {
  drivingStep();
  // The result is not used: flipCheck() still runs in a step that has asked for a reload.
  fallLimit();
  flipCheck();
}

void JControlledCar::drivingStep() {
  sy::Rigidbody* rb = body();
  // Half the weight again on top of normal gravity makes the 1.5 x: at 9.81 a mass of 1000 gets
  // 4905 more, 14715 in all. It stands before the activeCheck return, so the truck is just as
  // heavy while its driving is switched off.
  if (rb) rb->addForce(sy::Physics::gravity() * rb->mass() / 2.0f, sy::ForceMode::Force);

  // Nothing moves the truck before the course clock starts.
  const bool live = !camer::holdsVehicle();
  // The flags are masked instead of the step being skipped, so the throttle and the tilt counters
  // go on stepping as if nothing were pressed.
  accelarate = live && multitouchdemo::accelG;
  deAccelarate = live && multitouchdemo::deAccelG;
  ltilt = live && multitouchdemo::Left;
  rtilt = live && multitouchdemo::Right;
  groundhit = grounded;

  // An unset activeCheck does not block driving. An inactive one stops the throttle, dust, tilt
  // and motor for this step.
  if (activeCheck && !activeCheck->activeInHierarchy()) return;

  // This is a fixed degree per physics step, not scaled by time as the tilt below is, so changing
  // the step rate changes how fast the truck pitches. Holding both controls cancels out.
  if (accelarate && grounded) transform().rotate(sy::Vec3::right(), -1.0f, sy::Space::Self);
  if (deAccelarate && grounded) transform().rotate(sy::Vec3::right(), 1.0f, sy::Space::Self);
  accel = truck::throttleStep(accel, accelarate, deAccelarate);

  // Without a body the speed counts as 0 for the dust rule.
  const float speed = rb ? rb->velocity().magnitude() : 0.0f;
  setDust(truck::dustEmits(groundhit, speed));

  const float dt = sy::Time::fixedDeltaTime();
  if (ltilt) transform().rotate(sy::Vec3::right(), truck::tiltDegrees(dt, grounded, -1), sy::Space::Self);
  {
    // The rule works on a Tilt, while the counters live in separate registered fields, so they are
    // copied in and back out. It is called with the control up as well, because it has to see the
    // release.
    truck::Tilt t{LTouchCount, LRelCount, LReleaseBool};
    playDriver(truck::tiltStep(t, ltilt, "CharAnim_Back", "CharAnim_Back2"));
    LTouchCount = t.touchCount;
    LRelCount = t.relCount;
    LReleaseBool = t.releaseDue;
  }
  if (rtilt) transform().rotate(sy::Vec3::right(), truck::tiltDegrees(dt, grounded, 1), sy::Space::Self);
  {
    // The right side has its own counters, so tilting one way does not disturb the count of the
    // other.
    truck::Tilt t{RTouchCount, RRelCount, RReleaseBool};
    playDriver(truck::tiltStep(t, rtilt, "CharAnim_Front", "CharAnim_Front2"));
    RTouchCount = t.touchCount;
    RRelCount = t.relCount;
    RReleaseBool = t.releaseDue;
  }

  // Stands between the throttle step and motorStep(), because the gearbox can replace accel and
  // the motor must get the final value.
  if (automatic) accel = truck::automaticGearbox(*this, accel, shiftUpRPM, shiftDownRPM);
  motorStep(0.0f, accel);
}

bool JControlledCar::fallLimit() {
  if (!truck::belowFallLimit(transform().position().y, limitFallHeight)) return false;
  sy::Engine::get().loadScene(levelName);
  return true;
}

void JControlledCar::flipCheck() {
  // A flip is not rewarded when it is turned. stunt_ carries it from that step until stuntStep()
  // reports it landed, given the ground contact and whether the driver is still aboard; until then
  // nothing is recorded or shown.
  truck::Flip f = truck::checkFlip(totalRotation);
  if (f != truck::Flip::None) sy::log::debug(std::string("flip ") + truck::flipText(f) + ", shown once landed");
  truck::stuntDone(stunt_, f);
  truck::Flip landed = truck::stuntStep(stunt_, grounded, driverSeated());
  if (landed == truck::Flip::None) return;
  sy::log::debug(std::string("stunt ") + truck::flipText(landed));
  records::recordStunt();
  FlipEffect(truck::flipText(landed));
}

// A missing figure counts as no driver, so flip messages and the finish need playerAnim to be
// found.
bool JControlledCar::driverSeated() const {
  if (!playerAnim) return false;
  // The figure hangs under the thrown-off part of the driver, so having a
  // parent is not enough: it must still hang in this truck.
  for (const sy::Transform* t = playerAnim->transform().parent(); t; t = t->parent())
    if (t == &transform()) return true;
  return false;
}

void JControlledCar::playDriver(const char* clip) {
  // A null clip means that the tilt rule has nothing new to play in this step.
  if (!clip || !playerAnim) return;
  if (auto* a = playerAnim->getComponent<sy::Animation>()) a->play(clip);
}

void JControlledCar::setDust(bool emit) {
  for (sy::Ref<sy::GameObject>* d : {&dustGO, &dustGO1, &dustGO2, &dustGO3})
    if (sy::ParticleSystem* p = particles(*d)) p->setEnableEmission(emit);
}

void JControlledCar::FlipEffect(const std::string& str) {
  sy::ParticleSystem* fx = particles(flipEffect);
  if (fx) fx->setEnableEmission(true);
  // The burst and the text need the driver aboard, but the fades and flipWait() run either way.
  if (driverSeated()) {
    if (fx) {
      fx->play();
      flipEffect->transform().setLocalPosition(Motorcycle_Controller::effectposi);
    }
    if (FlipText) FlipText->text = str;
  }
  if (FlipText) {
    sy::GameObject* o = &FlipText->gameObject();
    // The text fades out from 0.5 to 1.5 seconds and flipWait() empties it at 2. The second fade,
    // from 2 to 4 seconds, brings the empty text back to full strength, ready for the next
    // message.
    sy::Tween::fadeTo(o, {.value = 0.0f, .time = 1.0f, .delay = 0.5f, .ease = "easeincubic"});
    sy::Tween::fadeTo(o, {.value = 1.0f, .time = 2.0f, .delay = 2.0f, .ease = "easeincubic"});
  }
  startRoutine(flipWait());
}

sy::Routine JControlledCar::flipWait() {
  co_await sy::WaitSeconds{2.0f};
  // The references are tested after the wait, since what they point to may have gone in those two
  // seconds.
  if (FlipText) FlipText->text.clear();
  if (sy::ParticleSystem* fx = particles(flipEffect)) {
    fx->setEnableEmission(false);
    fx->stop();
  }
}

void JControlledCar::onTriggerEnter(sy::Collider& other) {
  const std::string& n = other.gameObject().name();
  if (n == "SavePoint") {
    camer::savePoint1 = true;
    if (savePointText) savePointText->text = "Save Point";
    sy::log::debug(" check point saved");
    startRoutine(savePWait());
  } else if (n == "SavePoint2") {
    camer::savePoint2 = true;
    if (savePointText) {
      savePointText->text = "Save Point";
      sy::GameObject* o = &savePointText->gameObject();
      // The fade out ends at 2 seconds, when savePWait() empties the text. The fade back in then
      // works on an empty text, so the next save point's message can be seen.
      sy::Tween::fadeTo(o, {.value = 0.0f, .time = 1.0f, .delay = 1.0f, .ease = "easeOutQuint"});
      sy::Tween::fadeTo(o, {.value = 1.0f, .time = 2.0f, .delay = 2.0f, .ease = "easeincubic"});
      sy::Tween::moveTo(o, {.axis = sy::TweenAxis::Y, .value = 0.6f, .time = 1.0f, .delay = 0.5f,
                            .ease = "easeOutQuint"});
      sy::Tween::moveTo(o, {.axis = sy::TweenAxis::Y, .value = 0.2f, .time = 2.0f, .delay = 1.0f,
                            .ease = "easeincubic"});
    }
    startRoutine(savePWait());
  } else if (n == "DestinationPoint") {
    // A truck that arrives without its driver does not finish the course.
    if (!driverSeated()) return;
    // The clock is stopped before its seconds are copied, so the total does not run on during
    // lCompleteWait().
    finishMoment();
    startRoutine(lCompleteWait());
    totalSeconds = camer::roundedRestSeconds;
    sy::log::debug("TotalScore " + std::to_string(totalSeconds));
  }
}

void JControlledCar::finishMoment() {
  if (camer::timerStopped()) return;  // every part of the truck enters the line
  camer::StopTimer();
  // Drops a flip still waiting for its landing, so it is neither recorded nor shown over the
  // finish fireworks.
  stunt_ = {};
  sy::ParticleSystem* fx = particles(flipEffect);
  if (!fx) return;
  fx->setEnableEmission(true);
  fx->play();
  flipEffect->transform().setLocalPosition(Motorcycle_Controller::effectposi);
}

sy::Routine JControlledCar::savePWait() {
  co_await sy::WaitSeconds{2.0f};
  if (savePointText) savePointText->text.clear();
}

sy::Routine JControlledCar::lCompleteWait() {
  // The wait leaves the fireworks a second on screen before the scene changes.
  co_await sy::WaitSeconds{1.0f};
  sy::log::debug("levelNumber " + std::to_string(levelNumber));
  sy::Engine::get().loadScene("levelcom");
}

void JControlledCar::onGUI() {
  if (gamePause) return;
  const float w = static_cast<float>(sy::Screen::width());
  // On a screen 1920 wide the button spans x 1840 to 1890, which leaves 30 pixels to the right
  // edge.
  if (sy::Gui::button(sy::Rect(w - 80.0f, 20.0f, 50.0f, 50.0f), "", pauseStyle)) pause();
}
