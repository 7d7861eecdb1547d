/*
 * Runs a garage screen on scene objects found by name. The check started from start() swaps the
 * lock of each opened bike for its play mark, reading the stored progress. From then on a lock's
 * active state decides what a tap may do: update() passes the tapped object's name to tapped(),
 * which records the chosen bike and leaves for the course list.
 */
#include "screens/selectedBikeData.h"

#include "core/Progress.h"
#include "core/TapPicker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/SceneLink.h"

namespace {
constexpr float kReach = 100;

// The null is returned in both cases; `required` just decides whether it is logged. Callers pass
// the result through show() or test it themselves.
sy::GameObject* named(const std::string& n, bool required) {
  sy::GameObject* o = sy::Engine::get().find(n);
  if (!o && required) sy::log::error("bike garage: no object '" + n + "'");
  return o;
}
void show(sy::GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void selectedBikeData::start() {
  mee.reset(this);
  // Must come before checkBikesLockStatus(), which opens bike 2 only when this button has been
  // found.
  fbShareButton.reset(named("FbSharetoUnlock", false));
  checkBikesLockStatus();
}

void selectedBikeData::checkBikesLockStatus() {
  fiveUnlock.reset(named("5Unlock", true));
  sevenUnlock.reset(named("7Unlock", true));
  eightUnlock.reset(named("8Unlock", true));
  nineUnlock.reset(named("9Unlock", true));
  lockTex2.reset(named("lock2", false));
  playBtn2.reset(named("play2", true));
  playBtn3.reset(named("play3", true));
  playBtn4.reset(named("play4", true));
  playBtn5.reset(named("play5", true));
  playBtn6.reset(named("play6", true));
  // Hidden first, so that only bikes opened below show a play mark. Bike 6 has no row there, so
  // its mark stays hidden.
  for (auto* p : {&playBtn2, &playBtn3, &playBtn4, &playBtn5, &playBtn6}) show(p->get(), false);
  if (Progress::truckUnlocked(2) && lockTex2 && fbShareButton) {
    show(lockTex2.get(), false);
    show(playBtn2.get(), true);
    show(fbShareButton.get(), false);
  }
  // The rows point at the members instead of copying them, so the lock bound inside the loop is
  // the one tapped() reads later.
  struct Row {
    int bike;
    sy::Ref<sy::GameObject>* lock;
    sy::Ref<sy::GameObject>* play;
    sy::Ref<sy::GameObject>* caption;
  } rows[] = {{3, &lockTex3, &playBtn3, &fiveUnlock}, {4, &lockTex4, &playBtn4, &sevenUnlock},
              {5, &lockTex5, &playBtn5, &eightUnlock}};
  for (const Row& r : rows) {
    r.lock->reset(named("lock" + std::to_string(r.bike), true));
    // A closed bike keeps its lock and caption as the scene set them.
    if (!Progress::truckUnlocked(r.bike) || !*r.lock) continue;
    show(r.lock->get(), false);
    show(r.play->get(), true);
    show(r.caption->get(), false);
  }
}

void selectedBikeData::update() {
  const std::string hit = TapPicker::tapped(kReach);
  if (!hit.empty()) tapped(hit);
}

void selectedBikeData::tapped(const std::string& name) {
  auto choose = [&](int bike) {
    selectedbike = "Playerbike" + std::to_string(bike);
    goToOtherLevel();
  };
  if (name == "bike1") choose(1);
  // Without a lock object bike 2 counts as open, the opposite of the rule for bikes 3 to 6.
  if (name == "bike2" && !(lockTex2 && lockTex2->activeInHierarchy())) choose(2);
  // Index 0 belongs to bike 3, so "bike5" reads locks[2], which is lockTex5.
  sy::Ref<sy::GameObject>* locks[] = {&lockTex3, &lockTex4, &lockTex5, &lockTex6};
  for (int bike = 3; bike <= 6; ++bike) {
    if (name != "bike" + std::to_string(bike)) continue;
    // A lock the scene lacks keeps its bike closed.
    sy::GameObject* lock = locks[bike - 3]->get();
    if (lock && !lock->activeInHierarchy()) choose(bike);
  }
}

void selectedBikeData::goToOtherLevel() { SceneLink::go("StuntLevelselection", "", "bike garage"); }

// Static, so it has no instance to take lockTex2 from: it finds the lock by name and uses the two
// static references. Hiding the lock is what makes tapped() accept bike 2.
void selectedBikeData::unlockShareBike() {
  show(named("lock2", false), false);
  show(playBtn2.get(), true);
  show(fbShareButton.get(), false);
}

SY_REGISTER(selectedBikeData) {
  t.field("lockTex6", &selectedBikeData::lockTex6)
      .op("checkBikesLockStatus", &selectedBikeData::checkBikesLockStatus)
      .op("tapped", &selectedBikeData::tapped)
      .opFn("unlockShareBike", [](selectedBikeData&) { selectedBikeData::unlockShareBike(); });
}
SY_CLASS_FIELD(selectedBikeData, selectedbike);
