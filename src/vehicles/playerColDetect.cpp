/*
 * Detects a blow to the driver, throws the figure off and reloads the course after a countdown.
 * While levelnotFailed holds, update probes each frame; a hit runs driverFalls, which ends the
 * probing and starts the countdown in that same frame. start has to come first, because it fetches
 * the driver figure and the course name used by the reload.
 */
#include "vehicles/playerColDetect.h"

#include "cameras/camer.h"
#include "platform/Effects.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/ScreenText.h"
#include "vehicles/JControlledCar.h"
#include "vehicles/truckRules.h"

SY_REGISTER(playerColDetect) {
  t.field("playerAnim", &playerColDetect::playerAnim)
      .field("levelnotFailed", &playerColDetect::levelnotFailed)
      .field("tempLevelFailed", &playerColDetect::tempLevelFailed)
      .field("tempPos", &playerColDetect::tempPos)
      .field("count", &playerColDetect::count)
      .field("levelName", &playerColDetect::levelName)
      .field("showButons", &playerColDetect::showButons);
}

void playerColDetect::start() {
  playerAnim = sy::Engine::get().find("charwithanimray");
  // The missing figure is only logged; driverFalls skips it and the countdown still runs.
  if (!playerAnim) sy::log::error("playerColDetect: the truck has no driver figure 'charwithanimray'");
  levelName = camer::LevelName;
}

void playerColDetect::update() {
  if (levelnotFailed && probe()) driverFalls();
  if (tempLevelFailed) {
    // The frame of the fall already counts: at 60 frames a second count goes from 2 to about
    // 1.9833 at once.
    bool due = truck::countdownStep(count, sy::Time::deltaTime());
    sy::log::debug("count" + truck::numberText(count));
    if (due) sy::Engine::get().loadScene(levelName);
  }
}

bool playerColDetect::probe() {
  // The offset ignores the truck's heading: a detector at (5, 2, 0) casts from (4, 2, 0) by
  // default.
  sy::Vec3 origin = transform().position() - tempPos;
  sy::RaycastHit hit;
  // "At most one unit" includes one unit: cast a hair further and allow the
  // ray's rounding (a tenth of a millimetre), so an obstacle at exactly 1.0 counts.
  return sy::Physics::raycast(origin, transform().up(), hit, kRayLength + 1e-3f) &&
         hit.distance <= kRayLength + 1e-4f;
}

void playerColDetect::driverFalls() {
  if (sy::GameObject* d = playerAnim.get()) {
    sy::Rigidbody* rb = d->getComponent<sy::Rigidbody>();
    // The explosion force needs a body, so a figure without one gets it here.
    if (!rb) rb = d->addComponent<sy::Rigidbody>();
    if (auto* a = d->getComponent<sy::Animation>()) a->play("CharAnim_Falling");
    rb->addExplosionForce(10.0f, transform().position(), 10.0f);
    // Detached, so the thrown figure no longer follows the truck.
    d->transform().setParent(nullptr);
  }
  if (sy::GameObject* fxo = JControlledCar::flipEffect.get()) {
    sy::ParticleSystem* fx = fxo->getComponent<sy::ParticleSystem>();
    // The flip text is cleared only when its fireworks were still playing.
    if (fx && fx->isPlaying()) {
      fxo->setActive(false);
      fx->stop();
      if (JControlledCar::FlipText) JControlledCar::FlipText->text.clear();
    }
  }
  tempLevelFailed = true;
  levelnotFailed = false;
}

void playerColDetect::onGUI() {
  if (!showButons) return;
  const float w = static_cast<float>(sy::Screen::width()), h = static_cast<float>(sy::Screen::height());
  // The button's corner, not its middle, sits at the screen centre: on 800 by 600 it starts at
  // (400, 300).
  if (sy::Gui::button(sy::Rect(w / 2.0f, h / 2.0f, 100.0f, 50.0f), "Replay")) {
    showButons = false;
    // A replay is a new run from the start, timed on its own clock.
    camer::freshRun();
    sy::Engine::get().loadScene(levelName);
    sy::Time::setTimeScale(1);
  }
}
