/*
 * Lets a press on a garage truck choose it and start a course. onPointerDown() drops presses on
 * trucks that open() refuses and records the name before goToOtherLevel() picks and requests the
 * scene.
 */
#include "screens/Onbtnclick.h"

#include "core/Progress.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "screens/Levels.h"

bool Onbtnclick::open(const std::string& n) {
  // Only whole names match: "truck3" asks about truck 3, and a name outside the range up to
  // kTrucks counts as closed.
  for (int k = 1; k <= Progress::kTrucks; ++k)
    if (n == "truck" + std::to_string(k)) return Progress::truckUnlocked(k);
  return false;
}

void Onbtnclick::start() { Progress::writeTruckFlags(Progress::levelsUnlocked()); }

void Onbtnclick::onPointerDown() {
  if (!open(name())) return;
  selectedbike = name();
  goToOtherLevel();
}

void Onbtnclick::goToOtherLevel() {
  const int n = sy::Settings::getInt("Currentlevel");
  sy::Ads::showInterstitial("busselection");
  sy::Engine& e = sy::Engine::get();
  const std::string asked = "level" + std::to_string(n);
  if (e.sceneExists(asked)) {
    e.loadScene(asked);
    return;
  }
  // With neither scene there, nothing is requested, though the interstitial has already been asked
  // for.
  if (Levels::levelname.empty() || !e.sceneExists(Levels::levelname)) {
    sy::log::warning("truck garage: no scene '" + asked + "' nor '" + Levels::levelname + "'; staying here");
    return;
  }
  sy::log::debug("truck garage: no scene '" + asked + "'; going to " + Levels::levelname);
  e.loadScene(Levels::levelname);
}

SY_REGISTER(Onbtnclick) { t.op("goToOtherLevel", &Onbtnclick::goToOtherLevel); }
SY_CLASS_FIELD(Onbtnclick, selectedbike);
